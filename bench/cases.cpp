#include "bench/cases.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/escape.h"
#include "core/utf.h"

namespace vornhalt::bench {
namespace {

using core::escapeHtml;
using core::escapeHtmlScalar;
using core::utf16FromUtf8;
using core::utf8FromUtf16;

constexpr std::size_t largestSize = 10'000'000;

struct Size {
    const char* label;
    std::size_t bytes;
};
constexpr Size sizes[] = {{"10KB", 10'000}, {"100KB", 100'000}, {"1MB", 1'000'000}, {"10MB", largestSize}};

// A fixed generator, so every run and both builds measure the same texts.
struct XorShift {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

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

// Source code with each of the five characters swapped for a harmless look-alike.
std::string withoutSpecials(std::string text) {
    for (char& c : text) {
        switch (c) {
            case '&': c = '+'; break;
            case '<': c = '('; break;
            case '>': c = ')'; break;
            case '\'':
            case '"': c = '`'; break;
            default: break;
        }
    }
    return text;
}

std::string onlySpecials() {
    static constexpr char five[] = {'&', '\'', '<', '>', '"'};
    XorShift random;
    std::string text(largestSize, '\0');
    for (char& c : text) c = five[random.below(5)];
    return text;
}

// Words of two- three- and four-byte characters (Cyrillic, Greek, CJK, emoji, mathematical
// letters) between blanks and line breaks: no ASCII but the separators.
std::string nonAsciiText() {
    struct Range {
        char32_t first;
        std::uint32_t count;
    };
    static constexpr Range ranges[] = {
        {0x0410, 64},    // Cyrillic
        {0x03B1, 25},    // Greek
        {0x4E00, 20000}, // CJK ideographs
        {0x1F600, 80},   // emoji (astral)
        {0x1D400, 52},   // mathematical bold letters (astral)
    };
    XorShift random;
    std::string text;
    text.reserve(largestSize + 64);
    std::size_t lineLength = 0;
    while (text.size() < largestSize) {
        const std::uint32_t letters = 2 + random.below(7);
        for (std::uint32_t i = 0; i < letters; ++i) {
            const Range& range = ranges[random.below(5)];
            appendUtf8(text, range.first + random.below(range.count));
        }
        lineLength += letters + 1;
        if (lineLength > 60) {
            text += '\n';
            lineLength = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

// The first `bytes` bytes of text, shortened so that no UTF-8 sequence is cut.
std::string prefix(const std::string& text, std::size_t bytes) {
    std::size_t n = bytes < text.size() ? bytes : text.size();
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// One fixture at one size, with everything the cases need made up front.
struct Text {
    std::string utf8;
    std::u16string utf16;   // as the input edit holds it
    std::string escaped;
    std::u16string shown;   // the output edit's current text before the press
    std::vector<char> copyTarget;
};

// The output edit shows the previous result with one ASCII byte near its end changed: the
// texts have the same length and differ only at the end, so the comparison reads all of both
// and the new text is converted and set. This is the most work a press can cost.
std::u16string previousOutput(std::string escaped) {
    for (std::size_t i = escaped.size(); i-- > 0;) {
        if (static_cast<unsigned char>(escaped[i]) < 0x80) {
            escaped[i] = static_cast<char>(escaped[i] ^ 0x01);
            break;
        }
    }
    return utf16FromUtf8(escaped);
}

// The handler's own work for one press: read the input edit's text, escape it, read the output
// edit's text, compare, and convert the new text for WM_SETTEXT when it differs.
std::size_t press(const std::u16string& inputUnits, const std::u16string& shownUnits) {
    const std::string input = utf8FromUtf16(inputUnits);
    const std::string escaped = escapeHtml(input);
    const std::string shown = utf8FromUtf16(shownUnits);
    if (shown == escaped) return 0;
    const std::u16string units = utf16FromUtf8(escaped);  // its c_str() is the NUL-ended buffer
    return units.size();
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = std::move(content).str();
    return true;
}

}  // namespace

std::vector<Case> makeCases(const std::string& sourcePath, std::string& error) {
    std::string source;
    if (!readFile(sourcePath, source)) {
        error = "cannot read the source-code fixture " + sourcePath;
        return {};
    }
    if (source.size() < largestSize) {
        error = "the source-code fixture " + sourcePath + " holds " + std::to_string(source.size()) +
                " bytes; it needs at least " + std::to_string(largestSize);
        return {};
    }
    const std::pair<const char*, std::string> fixtures[] = {
        {"source", source},
        {"plain", withoutSpecials(source)},
        {"specials", onlySpecials()},
        {"astral", nonAsciiText()},
    };

    std::vector<Case> cases;
    for (const auto& [fixture, whole] : fixtures) {
        for (const Size& size : sizes) {
            auto text = std::make_shared<Text>();
            text->utf8 = prefix(whole, size.bytes);
            text->utf16 = utf16FromUtf8(text->utf8);
            text->escaped = escapeHtmlScalar(text->utf8);
            text->shown = previousOutput(text->escaped);
            text->copyTarget.assign(text->escaped.size(), '\0');

            const std::string where = std::string(fixture) + "/" + size.label;
            if (utf8FromUtf16(text->utf16) != text->utf8) {
                error = "the conversions do not round-trip on " + where;
                return {};
            }
            if (escapeHtml(text->utf8) != text->escaped) {
                error = "the fast and scalar escapers differ on " + where;
                return {};
            }
            if (press(text->utf16, text->shown) != utf16FromUtf8(text->escaped).size()) {
                error = "the press path does not set the escaped text on " + where;
                return {};
            }

            const std::size_t textBytes = text->utf8.size();
            auto add = [&](const char* operation, std::size_t bytes, std::function<std::size_t()> run) {
                cases.push_back({std::string(operation) + "/" + where, operation, fixture, size.label, bytes,
                                 std::move(run)});
            };
            add("escape", textBytes, [text] { return escapeHtml(text->utf8).size(); });
            add("escape_scalar", textBytes, [text] { return escapeHtmlScalar(text->utf8).size(); });
            add("decode", textBytes, [text] { return utf8FromUtf16(text->utf16).size(); });
            add("encode", textBytes, [text] { return utf16FromUtf8(text->utf8).size(); });
            add("press", textBytes, [text] { return press(text->utf16, text->shown); });
            add("memcpy", text->escaped.size(), [text] {
                std::memcpy(text->copyTarget.data(), text->escaped.data(), text->escaped.size());
                return static_cast<std::size_t>(static_cast<unsigned char>(text->copyTarget.back()));
            });
        }
    }
    return cases;
}

}  // namespace vornhalt::bench
