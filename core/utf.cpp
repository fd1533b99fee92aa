#include "core/utf.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VORNHALT_UTF_SSE2 1
#endif

// Both conversions count the exact result size and allocate once before they fill; only the
// decoding of text that starts with ASCII converts that start before it measures the rest.
// Blocks of ASCII, the bulk of source code, go 8 or 16 units at a time; everything else goes
// through the scalar step, which is the definition of the conversion.

namespace vornhalt::core {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// ---- UTF-16 to UTF-8 ----

// One code point starting at units[i] (i < n, units[i] != 0): its UTF-8 length, and the
// units it takes (2 for a pair, else 1).
struct Utf16Step {
    std::size_t bytes;
    std::size_t units;
};

inline Utf16Step measureUtf16(const char16_t* units, std::size_t i, std::size_t n) {
    const char16_t u = units[i];
    if (u < 0x80) return {1, 1};
    if (u < 0x800) return {2, 1};
    if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) return {4, 2};
    return {3, 1};  // the rest of the BMP, and U+FFFD for a surrogate without its partner
}

inline char* putUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Encodes the code point at units[i] (i < n) and returns the index after it.
inline std::size_t encodeUtf16Step(const char16_t* units, std::size_t i, std::size_t n, char*& out) {
    const char16_t u = units[i];
    if (u < 0x80) {
        *out++ = static_cast<char>(u);
        return i + 1;
    }
    if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) {
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
        out = putUtf8(out, cp);
        return i + 2;
    }
    const bool lone = u >= 0xD800 && u <= 0xDFFF;
    out = putUtf8(out, lone ? replacementCharacter : static_cast<char32_t>(u));
    return i + 1;
}

#ifdef VORNHALT_UTF_SSE2
// Whether sixteen units are all ASCII and none is NUL.
inline bool isAscii(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    // Packing is exact for ASCII, so a zero byte is a NUL unit.
    const __m128i nul = _mm_cmpeq_epi8(_mm_packus_epi16(a, b), zero);
    return _mm_movemask_epi8(_mm_andnot_si128(nul, ascii)) == 0xFFFF;
}

inline bool isAsciiBlock(const char16_t* units) {
    return isAscii(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)));
}
#endif

// The text's length in units (up to the first NUL) and its UTF-8 size.
struct Utf16Extent {
    std::size_t units;
    std::size_t bytes;
};

Utf16Extent measureUtf16Text(const char16_t* units, std::size_t n) {
    std::size_t i = 0;
    std::size_t bytes = 0;
#ifdef VORNHALT_UTF_SSE2
    // Lanes count, per unit, whether it is below 0x80 and below 0x800; a unit free of NUL and
    // surrogates takes 3 bytes less those. 16383 blocks keep a lane within int16.
    const __m128i zero = _mm_setzero_si128();
    const __m128i nonAsciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogateHighBits = _mm_set1_epi16(static_cast<short>(0xD800));
    __m128i lanes = zero;
    std::size_t laneUnits = 0;  // units whose size is waiting in lanes
    int blocks = 0;
    auto flush = [&] {
        const __m128i pairs = _mm_madd_epi16(lanes, _mm_set1_epi16(1));
        const __m128i halves = _mm_add_epi32(pairs, _mm_unpackhi_epi64(pairs, pairs));
        const __m128i sum = _mm_add_epi32(halves, _mm_srli_epi64(halves, 32));
        bytes += 3 * laneUnits - static_cast<std::size_t>(_mm_cvtsi128_si32(sum));
        lanes = zero;
        laneUnits = 0;
        blocks = 0;
    };
    while (n - i >= 8) {
        if (n - i >= 16) {
            // Sixteen units at once while they are ASCII without NUL, the bulk of source code.
            if (isAsciiBlock(units + i)) {
                bytes += 16;
                i += 16;
                continue;
            }
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i high = _mm_and_si128(v, highBits);
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_cmpeq_epi16(high, surrogateHighBits));
        if (_mm_movemask_epi8(stop) != 0) {
            // A NUL or a surrogate: this block goes unit by unit.
            const std::size_t blockEnd = i + 8;
            while (i < blockEnd) {
                if (units[i] == 0) {
                    flush();
                    return {i, bytes};
                }
                const Utf16Step step = measureUtf16(units, i, n);
                bytes += step.bytes;
                i += step.units;
            }
            continue;
        }
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, nonAsciiBits), zero);
        if (_mm_movemask_epi8(ascii) == 0xFFFF) {
            bytes += 8;
            i += 8;
            continue;
        }
        const __m128i belowHigh = _mm_cmpeq_epi16(high, zero);
        lanes = _mm_sub_epi16(lanes, _mm_add_epi16(ascii, belowHigh));
        laneUnits += 8;
        i += 8;
        if (++blocks == 16383) flush();
    }
    flush();
#endif
    while (i < n && units[i] != 0) {
        const Utf16Step step = measureUtf16(units, i, n);
        bytes += step.bytes;
        i += step.units;
    }
    return {i, bytes};
}

// ---- UTF-8 to UTF-16 ----

inline std::size_t utf16UnitsOfByte(unsigned char b) {
    return static_cast<std::size_t>(!isContinuation(b)) + static_cast<std::size_t>(b >= 0xF0);
}

// Decodes the sequence led by bytes[i] and returns the index after it. A lead byte takes the
// continuation bytes that follow it, and a stray continuation byte gives nothing, so the units
// written always match utf16UnitsOfByte, whatever the bytes are.
inline std::size_t decodeUtf8Step(const unsigned char* bytes, std::size_t i, std::size_t n, char16_t*& out) {
    const unsigned char lead = bytes[i++];
    if (lead < 0x80) {
        *out++ = lead;
        return i;
    }
    if (isContinuation(lead)) return i;
    const int following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3F >> following);
    for (int k = 0; k < following && i < n && isContinuation(bytes[i]); ++k) cp = (cp << 6) | (bytes[i++] & 0x3F);
    if (lead >= 0xF0) {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + ((cp >> 10) & 0x3FF));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return i;
}

std::size_t measureUtf8Text(const unsigned char* bytes, std::size_t n) {
    std::size_t i = 0;
    std::size_t units = 0;
#ifdef VORNHALT_UTF_SSE2
    // A lane adds 0 (continuation byte), 1, or 2 (lead of a four-byte sequence) per block;
    // 127 blocks keep it within a byte.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i continuationLimit = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i fourByteLead = _mm_set1_epi8(static_cast<char>(0xF0));
    while (n - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int block = 0; block < 127 && n - i >= 16; ++block, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            // Signed, 0x80..0xBF are exactly the bytes below 0xC0 that are negative.
            const __m128i continuation = _mm_cmplt_epi8(v, continuationLimit);
            const __m128i four = _mm_cmpeq_epi8(_mm_max_epu8(v, fourByteLead), v);
            lanes = _mm_add_epi8(lanes, _mm_add_epi8(one, _mm_sub_epi8(continuation, four)));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        units += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < n; ++i) units += utf16UnitsOfByte(bytes[i]);
    return units;
}

// Writes the UTF-8 of units[i, n), which hold no NUL, at out.
void putUtf8Text(const char16_t* units, std::size_t i, std::size_t n, char* out) {
#ifdef VORNHALT_UTF_SSE2
    const __m128i nonAsciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (n - i >= 8) {
        if (n - i >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), nonAsciiBits), _mm_setzero_si128());
            if (_mm_movemask_epi8(ascii) == 0xFFFF) {
                // Sixteen ASCII units give sixteen bytes, so the store stays inside the result.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
                out += 16;
                i += 16;
                continue;
            }
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, nonAsciiBits), _mm_setzero_si128())) == 0xFFFF) {
            // Eight ASCII units give eight bytes, so the store stays inside the result.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
            out += 8;
            i += 8;
            continue;
        }
        const std::size_t blockEnd = i + 8;
        while (i < blockEnd) i = encodeUtf16Step(units, i, n, out);
    }
#endif
    while (i < n) i = encodeUtf16Step(units, i, n, out);
}

}  // namespace

std::string utf8FromUtf16(std::u16string_view text) {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
#ifdef VORNHALT_UTF_SSE2
    // Text that starts with ASCII is converted in one pass while it stays ASCII without NUL,
    // one byte per unit, straight into a result of one byte per unit; only the rest, from the
    // first other unit on, is measured first. For ASCII text, the bulk of source code, that
    // saves reading the units twice.
    if (size >= 16 && isAsciiBlock(units)) {
        std::string result(size, '\0');
        std::size_t i = 0;
        for (; size - i >= 16; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
            if (!isAscii(a, b)) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(result.data() + i), _mm_packus_epi16(a, b));
        }
        const Utf16Extent rest = measureUtf16Text(units + i, size - i);
        const std::size_t bytes = i + rest.bytes;
        if (bytes <= size) {
            // Only a NUL can end the text before its last unit; the spare bytes stay unused.
            result.resize(bytes);
        } else {
            std::string exact(bytes, '\0');
            std::memcpy(exact.data(), result.data(), i);
            result = std::move(exact);
        }
        putUtf8Text(units, i, i + rest.units, result.data() + i);
        return result;
    }
#endif
    const Utf16Extent extent = measureUtf16Text(units, size);
    std::string result(extent.bytes, '\0');
    putUtf8Text(units, 0, extent.units, result.data());
    return result;
}

std::u16string utf16FromUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::u16string result(measureUtf8Text(bytes, n), u'\0');
    char16_t* out = result.data();
    std::size_t i = 0;
#ifdef VORNHALT_UTF_SSE2
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) == 0) {
            // Sixteen ASCII bytes give sixteen units, so both stores stay inside the result.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
            out += 16;
            i += 16;
            continue;
        }
        const std::size_t blockEnd = i + 16;
        while (i < blockEnd) i = decodeUtf8Step(bytes, i, n, out);
    }
#endif
    while (i < n) i = decodeUtf8Step(bytes, i, n, out);
    return result;
}

}  // namespace vornhalt::core
