// The UTF-16 decoder as a control's text is read, and the encoder that sends text back.
// The input's bytes are taken twice: as UTF-16 units (pairs of bytes, little end first) for
// the decoder, and as they are for the encoder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utf.h"
#include "fuzz/check.h"

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vornhalt::core::utf16FromUtf8;
    using vornhalt::core::utf8FromUtf16;
    using vornhalt::fuzz::isValidUtf8;

    // Exactly as many units as the bytes hold, in a buffer of their own, so that a read past
    // the last unit is caught.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    const std::string utf8 = utf8FromUtf16(units);
    FUZZ_CHECK(isValidUtf8(utf8), "the decoder writes valid UTF-8");

    // The rule, unit by unit: up to the first NUL, a high surrogate directly followed by a low
    // one is one code point, any other surrogate is U+FFFD on its own.
    std::string want;
    std::u16string repaired;  // the units as they are once each unpaired surrogate is U+FFFD
    bool paired = true;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        const char16_t u = units[i];
        if (isHigh(u) && i + 1 < units.size() && isLow(units[i + 1])) {
            appendUtf8(want, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            repaired += u;
            repaired += units[++i];
        } else if (isHigh(u) || isLow(u)) {
            appendUtf8(want, 0xFFFD);
            repaired += u'\xFFFD';
            paired = false;
        } else {
            appendUtf8(want, u);
            repaired += u;
        }
    }
    FUZZ_CHECK(utf8 == want, "U+FFFD exactly where a surrogate is unpaired, every other code point kept");

    // Back again: the repaired units, which for text without unpaired surrogates are the units
    // up to the first NUL, unchanged.
    const std::u16string back = utf16FromUtf8(utf8);
    FUZZ_CHECK(back == repaired, "decoded text converts back to the same units");
    if (paired) {
        const std::u16string_view beforeNul = std::u16string_view(units).substr(0, units.find(u'\0'));
        FUZZ_CHECK(back == beforeNul, "valid text round-trips unchanged");
    }

    // The encoder is only ever given valid UTF-8, but no bytes may make it misbehave; valid
    // bytes without NUL must come back unchanged through both conversions.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string encoded = utf16FromUtf8(bytes);
    if (isValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos)
        FUZZ_CHECK(utf8FromUtf16(encoded) == bytes, "valid UTF-8 round-trips unchanged");
    return 0;
}
