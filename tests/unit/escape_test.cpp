/*
 * Checks HTML escaping of the five characters & ' < > " through three entry points: escapeHtml,
 * escapeHtmlScalar and escapedSize. Every check runs all three against one wanted result. That
 * result often comes from a plain byte-by-byte reference, so the fast path is compared with it at
 * block edges, over long runs, on random text and on views into larger buffers.
 */
#include "core/escape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using vornhalt::core::escapedSize;
using vornhalt::core::escapeHtml;
using vornhalt::core::escapeHtmlScalar;

// The rule written out as plainly as possible, to check both paths against.
std::string referenceEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The replacements are five bytes for &, ' and ", and four for < and >. The length columns
        // and the 500-byte checks below depend on these sizes.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '\'': out += "&#39;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&#34;"; break;
            default: out += c;
        }
    }
    return out;
}

// Checks every entry point against the wanted result; `what` names the case in failures.
void expectEscapes(std::string_view what, std::string_view input, std::string_view want) {
    EXPECT_EQ(escapeHtml(input), want) << "fast path, case: " << what;
    EXPECT_EQ(escapeHtmlScalar(input), want) << "scalar path, case: " << what;
    // escapedSize must equal the length of the wanted text, so it has to count exactly what
    // escapeHtml writes.
    EXPECT_EQ(escapedSize(input), want.size()) << "escapedSize, case: " << what;
}

struct EscapeCase {
    const char* name;
    std::string input;
    std::string want;
    // The length columns check the table itself, since hex escapes and quotes can make a row's
    // byte count differ from how it reads.
    std::size_t inputLength;  // in bytes
    std::size_t wantLength;
};

TEST(EscapeHtml, ReplacesTheFiveCharactersInOnePass) {
    const EscapeCase cases[] = {
        {"empty", "", "", 0, 0},
        {"less-than", "a<b", "a&lt;b", 3, 6},
        {"apostrophe", "it's", "it&#39;s", 4, 8},
        {"greater-than and ampersands", "x > 0 && y", "x &gt; 0 &amp;&amp; y", 10, 21},
        {"quotation mark", "12\"", "12&#34;", 3, 7},
        {"named reference escaped again", "&amp;", "&amp;amp;", 5, 9},
        {"numeric reference escaped again", "&#39;", "&amp;#39;", 5, 9},
        {"non-ASCII letter unchanged", "caf\xC3\xA9", "caf\xC3\xA9", 5, 5},
        {"all five in table order", "&'<>\"", "&amp;&#39;&lt;&gt;&#34;", 5, 23},
        {"tag with attribute", "<a href=\"x\">", "&lt;a href=&#34;x&#34;&gt;", 12, 26},
    };
    for (const EscapeCase& c : cases) {
        // A row whose own data disagrees with its stated lengths stops the test before either
        // escaper is blamed.
        ASSERT_EQ(c.input.size(), c.inputLength) << "table row: " << c.name;
        ASSERT_EQ(c.want.size(), c.wantLength) << "table row: " << c.name;
        expectEscapes(c.name, c.input, c.want);
    }
}

TEST(EscapeHtml, OutputIsNeverRescanned) {
    // Escaping twice escapes the first result's ampersands again, and nothing else.
    for (std::string_view text : {"a<b", "&amp;", "\"q\" & 'r'", "<<>>"}) {
        // The escaped text is fed back in as ordinary input: "&amp;" becomes "&amp;amp;" once and
        // "&amp;amp;amp;" on the second pass.
        const std::string once = escapeHtml(text);
        expectEscapes(std::string("twice: ") + std::string(text), once, referenceEscape(once));
    }
}

TEST(EscapeHtml, TextWithoutTheFiveIsUnchanged) {
    // Collects the 251 byte values other than the five, including NUL and bytes above 127, all of
    // which must pass through unchanged.
    std::string everyOtherByte;
    for (int b = 0; b < 256; ++b)
        if (b != '&' && b != '\'' && b != '<' && b != '>' && b != '"') everyOtherByte += static_cast<char>(b);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"letters beyond ASCII", "Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xBD\xA0\xE5\xA5\xBD"},
        {"outside the BMP", "smile \xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF"},
        {"tabs and CR LF", "int main()\r\n{\r\n\treturn 0;\r\n}\r\n"},
        {"every byte but the five", everyOtherByte},
        {"long plain run", std::string(1000, 'x') + "\r\n" + std::string(999, 'y')},
    };
    for (const auto& c : cases) expectEscapes(c.name, c.text, c.text);
}

TEST(EscapeHtml, OnlySpecialsGrowByTheirReplacement) {
    const struct {
        char special;
        const char* replacement;
    } rows[] = {{'&', "&amp;"}, {'\'', "&#39;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&#34;"}};
    // Lengths around the 16-byte blocks and past the counter's 63-block flush.
    for (const auto& row : rows) {
        // 1008 is 63 blocks of 16 bytes, so 1007, 1008 and 1009 fall just before, on and after
        // that flush point, and 5000 crosses it several times.
        for (std::size_t n : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 1007u, 1008u, 1009u, 5000u}) {
            std::string want;
            for (std::size_t i = 0; i < n; ++i) want += row.replacement;
            expectEscapes(std::string(n, row.special) + " (" + std::to_string(n) + " times)", std::string(n, row.special), want);
        }
    }
    // 100 specials with a five-byte replacement grow to exactly 500 bytes.
    EXPECT_EQ(escapeHtml(std::string(100, '&')).size(), 500u);
    EXPECT_EQ(escapeHtml(std::string(100, '\'')).size(), 500u);
    EXPECT_EQ(escapeHtml(std::string(100, '"')).size(), 500u);
}

TEST(EscapeHtml, FastPathMatchesScalarAtEveryPositionNearBlockEdges) {
    // One or two specials at every position of texts from 0 to 70 bytes.
    for (std::size_t n = 0; n <= 70; ++n) {
        const std::string plain(n, 'a');
        expectEscapes("plain, length " + std::to_string(n), plain, plain);
        // For n = 0 this loop does not run, so only the plain empty text is checked.
        for (std::size_t at = 0; at < n; ++at) {
            for (char special : {'&', '\'', '<', '>', '"'}) {
                std::string text = plain;
                text[at] = special;
                const std::string what = "length " + std::to_string(n) + ", '" + special + "' at " + std::to_string(at);
                expectEscapes(what, text, referenceEscape(text));
                // Puts a '>' at the mirrored position. When at is the middle of an odd length this
                // overwrites the first special, and the reference still yields the right
                // expectation.
                text[n - 1 - at] = '>';
                expectEscapes(what + " and '>' at " + std::to_string(n - 1 - at), text, referenceEscape(text));
            }
        }
    }
}

TEST(EscapeHtml, FastPathMatchesScalarOnRandomText) {
    // A fixed seed makes every run produce the same texts, so any failure can be reproduced.
    std::mt19937 random(20240611);
    // Alphabets from "specials only" to "no specials"; bytes from the whole range too.
    const std::string alphabets[] = {
        "&'<>\"",
        "&'<>\"ab",
        "abcdefghijklmnopqrstuvwxyz \t\r\n{}();=&<>\"'",
        "abcdefghijklmnopqrstuvwxyz0123456789 \t\r\n{}();=.,*+-/<",
    };
    // The alphabets range from specials only to one holding '<' as its only special, where hits
    // are sparse.
    for (const std::string& alphabet : alphabets) {
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (int round = 0; round < 300; ++round) {
            const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 600)(random);
            std::string text;
            for (std::size_t i = 0; i < n; ++i) text += alphabet[pick(random)];
            const std::string want = referenceEscape(text);
            const std::string got = escapeHtml(text);
            // Stops at the first mismatch and prints the whole input, so one fault does not flood
            // the output.
            ASSERT_EQ(got, want) << "alphabet \"" << alphabet << "\", round " << round << ", input \"" << text << '"';
            ASSERT_EQ(escapeHtmlScalar(text), want) << "scalar, alphabet \"" << alphabet << "\", round " << round;
            ASSERT_EQ(escapedSize(text), want.size()) << "escapedSize, alphabet \"" << alphabet << "\", round " << round;
        }
    }
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int round = 0; round < 300; ++round) {
        // Up to 3000 bytes of any value, including NUL, which the string holds by its length.
        std::string text(std::uniform_int_distribution<std::size_t>(0, 3000)(random), '\0');
        for (char& c : text) c = static_cast<char>(anyByte(random));
        const std::string want = referenceEscape(text);
        ASSERT_EQ(escapeHtml(text), want) << "any byte, round " << round;
        ASSERT_EQ(escapeHtmlScalar(text), want) << "any byte, scalar, round " << round;
        ASSERT_EQ(escapedSize(text), want.size()) << "any byte, escapedSize, round " << round;
    }
}

TEST(EscapeHtml, WorksOnAViewIntoALargerBuffer) {
    // The view's end is respected: specials just past it are not read.
    const std::string buffer = "abc<def&\"'<>";
    // The view covers only "abc<"; the specials after it lie in the same buffer and must not reach
    // the output.
    const std::string_view view(buffer.data(), 4);
    expectEscapes("first four bytes of a longer buffer", view, "abc&lt;");
    // 40 plain bytes followed by 20 ampersands in the same allocation, so a block read that ran
    // past the view would meet them.
    const std::string longBuffer = std::string(40, 'x') + "&&&&&&&&&&&&&&&&&&&&";
    expectEscapes("first 40 bytes of a longer buffer", std::string_view(longBuffer.data(), 40), std::string(40, 'x'));
}

}  // namespace
