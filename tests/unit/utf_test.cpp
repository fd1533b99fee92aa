/*
 * Tests the conversions between UTF-16 and UTF-8. Decoding UTF-16 replaces each unpaired surrogate
 * with U+FFFD and stops at the first NUL; a case table covers these edges and is then rerun inside
 * padding at many offsets. Round trips over every scalar value and over random text, plus a random
 * test of surrogate handling, compare against the small encoders written here rather than against
 * the code under test.
 */
#include "core/utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace {

using vornhalt::core::utf16FromUtf8;
using vornhalt::core::utf8FromUtf16;

// Four chars hold two hex digits, a space and the terminator; "(empty)" keeps an empty result
// visible.
std::string hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        out += buffer;
    }
    return out.empty() ? "(empty)" : out;
}

std::string hex(std::u16string_view units) {
    std::string out;
    // Room for four hex digits, a space and the terminator.
    char buffer[6];
    for (char16_t u : units) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(u));
        out += buffer;
    }
    return out.empty() ? "(empty)" : out;
}

// Plain encoders of one code point, to build expectations independently of the code under test.
void appendUtf8(std::string& out, char32_t cp) {
    // Picks the length by range and puts six bits in each continuation byte: U+00E9 gives 0xC0 | 3
    // = C3 and 0x80 | 0x29 = A9. Surrogates and values above 0x10FFFF are not checked, so callers
    // skip them.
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

// Values from 0x10000 are split into a pair. For U+1F600, subtracting 0x10000 leaves 0xF600; its
// top ten bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// The UTF-8 form of U+FFFD, which is what each unpaired surrogate decodes to.
const std::string fffd = "\xEF\xBF\xBD";

// A UTF-16 input together with the UTF-8 expected from decoding it.
struct DecodeCase {
    const char* name;
    std::u16string units;
    std::string want;
    bool endsAtNul;  // nothing after the case's own units is read
};

// Built with explicit lengths, since several hold NUL units.
const DecodeCase decodeCases[] = {
    {"empty", u"", "", false},
    {"ASCII", u"abc", "abc", false},
    {"CR LF and tab pass through", u"a\r\n\tb", "a\r\n\tb", false},
    {"two-byte", u"caf\u00E9", "caf\xC3\xA9", false},
    {"three-byte", u"\u20AC", "\xE2\x82\xAC", false},
    {"pair", std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", false},
    {"highest pair", std::u16string{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF", false},
    {"lowest pair", std::u16string{0xD800, 0xDC00}, "\xF0\x90\x80\x80", false},
    {"U+FFFD itself", u"\uFFFD", fffd, false},
    {"unpaired high", std::u16string{u'a', 0xD83D, u'b'}, "a" + fffd + "b", false},
    {"unpaired low", std::u16string{u'a', 0xDE00, u'b'}, "a" + fffd + "b", false},
    {"high at end", std::u16string{u'a', 0xD83D}, "a" + fffd, false},
    {"low then high", std::u16string{0xDE00, 0xD83D}, fffd + fffd, false},
    {"two highs then low", std::u16string{0xD83D, 0xD83D, 0xDE00}, fffd + "\xF0\x9F\x98\x80", false},
    {"pair then lone low", std::u16string{0xD83D, 0xDE00, 0xDE00}, "\xF0\x9F\x98\x80" + fffd, false},
    {"NUL cuts in the middle", std::u16string{u'a', u'b', 0, u'c', u'd'}, "ab", true},
    {"NUL first", std::u16string{0, u'x'}, "", true},
    {"NUL between high and low", std::u16string{0xD83D, 0, 0xDE00}, fffd, true},
    {"edges of the lengths", std::u16string{0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF},
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", false},
};

// Each case decoded on its own.
TEST(Utf8FromUtf16, DecodesAsAControlsTextIsRead) {
    for (const DecodeCase& c : decodeCases) {
        const std::string got = utf8FromUtf16(c.units);
        EXPECT_EQ(got, c.want) << "case: " << c.name << "\n  want " << hex(c.want) << "\n  got  " << hex(got);
    }
}

TEST(Utf8FromUtf16, SameResultAtEveryOffsetOfLongerText) {
    // Each case inside ASCII or non-ASCII padding, so it falls on every position of the
    // 8-unit blocks, before and after the padding's own kind of block.
    const struct {
        char16_t unit;
        const char* utf8;
    } pads[] = {{u'x', "x"}, {u'\u00E9', "\xC3\xA9"}, {u'\u4E2D', "\xE4\xB8\xAD"}};
    // Pads of one, two and three UTF-8 bytes, so each case meets every kind of neighbour.
    for (const auto& pad : pads) {
        for (const DecodeCase& c : decodeCases) {
            // Putting 0 to 17 units before the case moves it through every position of two blocks
            // and into a third, and the after counts sit on both sides of 8. With 3 pads, 19
            // cases, 18 before counts and 6 after counts, this gives 6156 runs.
            for (std::size_t before = 0; before <= 17; ++before) {
                for (std::size_t after : {0u, 1u, 7u, 8u, 9u, 20u}) {
                    std::u16string units(before, pad.unit);
                    std::string want;
                    for (std::size_t i = 0; i < before; ++i) want += pad.utf8;
                    units += c.units;
                    want += c.want;
                    units += std::u16string(after, pad.unit);
                    // Nothing after a NUL is read, so trailing pads add nothing to the expected
                    // text.
                    if (!c.endsAtNul)
                        for (std::size_t i = 0; i < after; ++i) want += pad.utf8;
                    const std::string got = utf8FromUtf16(units);
                    // ASSERT ends the test at the first mismatch, so one fault gives one message
                    // rather than thousands.
                    ASSERT_EQ(got, want) << "case: " << c.name << ", " << before << " pads before, " << after
                                         << " after, pad " << hex(std::u16string(1, pad.unit)) << "\n  want " << hex(want)
                                         << "\n  got  " << hex(got);
                }
            }
        }
    }
}

TEST(Utf8FromUtf16, EndsAtTheViewsEndWithoutNul) {
    const std::u16string buffer = u"abcdefghijklmnopqrstuvwxyz";
    // Only the first ten units are in the view, and decoding stops at the view's end though the
    // buffer goes on.
    EXPECT_EQ(utf8FromUtf16(std::u16string_view(buffer.data(), 10)), "abcdefghij");
    // A high surrogate at the view's end is unpaired even if a low one follows in memory.
    const std::u16string pair = {u'a', 0xD83D, 0xDE00};
    const std::string got = utf8FromUtf16(std::u16string_view(pair.data(), 2));
    EXPECT_EQ(got, "a" + fffd) << "got " << hex(got);
}

// Only well-formed UTF-8 input is tested here.
TEST(Utf16FromUtf8, EncodesOneToFourByteSequences) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string want;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII with CR LF", "a\r\nb", u"a\r\nb"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"U+FFFD", fffd, u"\uFFFD"},
        {"four-byte gives a pair", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}},
    };
    for (const auto& c : cases) {
        const std::u16string got = utf16FromUtf8(c.utf8);
        EXPECT_EQ(got, c.want) << "case: " << c.name << "\n  want " << hex(c.want) << "\n  got  " << hex(got);
    }
}

TEST(Utf, EveryCodePointRoundTrips) {
    // All scalar values in one text, and again in small pieces at shifting offsets.
    std::string utf8;
    std::u16string utf16;
    // Starts at 1 because a NUL unit would end decoding on the UTF-16 side; surrogate code points
    // are skipped because they are not scalar values.
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        appendUtf8(utf8, cp);
        appendUtf16(utf16, cp);
    }
    // EXPECT_TRUE on == keeps a failure from printing the whole text of over a million code
    // points.
    EXPECT_TRUE(utf16FromUtf8(utf8) == utf16) << "all code points, UTF-8 to UTF-16";
    EXPECT_TRUE(utf8FromUtf16(utf16) == utf8) << "all code points, UTF-16 to UTF-8";

    // Each edge of an encoding length, plus U+FFFD and the extremes. Placing 0 to 17 'q's before
    // each one shifts where it starts, and "tail" follows it.
    for (char32_t cp : {U'\x01', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000', U'\xFFFD', U'\xFFFF',
                        U'\x10000', U'\x1F600', U'\x10FFFF'}) {
        for (std::size_t before = 0; before <= 17; ++before) {
            std::string bytes(before, 'q');
            std::u16string units(before, u'q');
            appendUtf8(bytes, cp);
            appendUtf16(units, cp);
            bytes += "tail";
            units += u"tail";
            EXPECT_EQ(utf16FromUtf8(bytes), units) << "U+" << std::hex << static_cast<unsigned>(cp) << " after " << std::dec << before;
            EXPECT_EQ(utf8FromUtf16(units), bytes) << "U+" << std::hex << static_cast<unsigned>(cp) << " after " << std::dec << before;
        }
    }
}

TEST(Utf, RandomTextRoundTrips) {
    // A fixed seed makes every run draw the same text.
    std::mt19937 random(7319);
    // Mostly ASCII like source code, then mostly non-ASCII.
    for (int asciiPercent : {97, 50, 3}) {
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<std::uint32_t> ascii(1, 0x7F);
        // Surrogates are skipped by drawing from a range 0x800 shorter and moving values at or
        // above 0xD800 up by 0x800, so the top still reaches 0x10FFFF. The ASCII range starts at
        // 1, which keeps NUL out.
        std::uniform_int_distribution<std::uint32_t> any(0x80, 0x10FFFF - 0x800);
        for (int round = 0; round < 200; ++round) {
            // Each text has 0 to 400 code points, and each mix has 200 texts.
            const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 400)(random);
            std::string utf8;
            std::u16string utf16;
            for (std::size_t i = 0; i < n; ++i) {
                char32_t cp = percent(random) < asciiPercent ? ascii(random) : any(random);
                if (cp >= 0xD800) cp += 0x800;  // skip the surrogates
                appendUtf8(utf8, cp);
                appendUtf16(utf16, cp);
            }
            const std::u16string gotUnits = utf16FromUtf8(utf8);
            ASSERT_EQ(gotUnits, utf16) << asciiPercent << "% ASCII, round " << round << "\n  input " << hex(utf8);
            const std::string gotBytes = utf8FromUtf16(utf16);
            ASSERT_EQ(gotBytes, utf8) << asciiPercent << "% ASCII, round " << round << "\n  input " << hex(utf16);
        }
    }
}

TEST(Utf8FromUtf16, RandomUnitsMatchTheRule) {
    // Units drawn heavily from the surrogates, NUL excluded, against the decoding rule
    // spelled out unit by unit.
    std::mt19937 random(4242);
    // Kinds 0 to 3 are ASCII, high surrogates, low surrogates and other units from 0x80, each
    // drawn a quarter of the time, so surrogates make up at least half the units.
    std::uniform_int_distribution<int> kind(0, 3);
    for (int round = 0; round < 500; ++round) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 100)(random);
        std::u16string units;
        for (std::size_t i = 0; i < n; ++i) {
            switch (kind(random)) {
                case 0: units += static_cast<char16_t>(std::uniform_int_distribution<int>(1, 0x7F)(random)); break;
                case 1: units += static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDBFF)(random)); break;
                case 2: units += static_cast<char16_t>(std::uniform_int_distribution<int>(0xDC00, 0xDFFF)(random)); break;
                default: units += static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0xFFFF)(random) | 1); break;
            }
        }
        std::string want;
        // The reference rule: a high surrogate directly followed by a low one combines, e.g. D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Every other surrogate becomes
        // U+FFFD, and all other units map as they are.
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char32_t u = units[i];
            const bool high = u >= 0xD800 && u <= 0xDBFF;
            if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                appendUtf8(want, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
                // Skips the low surrogate just used.
                ++i;
            } else {
                appendUtf8(want, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
            }
        }
        const std::string got = utf8FromUtf16(units);
        ASSERT_EQ(got, want) << "round " << round << "\n  input " << hex(units) << "\n  want  " << hex(want)
                             << "\n  got   " << hex(got);
    }
}

}  // namespace
