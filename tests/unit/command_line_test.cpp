/*
 * Checks how single arguments are quoted for a Windows command line and how the quoted arguments
 * are joined into one line.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace vornhalt::core {
namespace {

struct QuoteCase {
    const char* name;
    std::string argument;
    std::string want;
};

TEST(QuoteArgument, FollowsEachRule) {
    // Quotes enclose an argument only when it is empty or holds a blank or tab. A quote gets a
    // backslash, and a run of backslashes is doubled only when a quote or the closing quote
    // follows it, since the parser halves such runs.
    const QuoteCase cases[] = {
        {"empty is two quotes", "", R"("")"},
        {"plain stays", "url.dll,FileProtocolHandler", "url.dll,FileProtocolHandler"},
        {"other punctuation is not special", "https://x.example/?a=1&b='2'", "https://x.example/?a=1&b='2'"},
        {"blank encloses", "a b", R"("a b")"},
        {"tab encloses", "a\tb", "\"a\tb\""},
        {"only white space", "  ", R"("  ")"},
        {"newline is not white space", "a\nb", "a\nb"},
        {"lone backslash stays", R"(a\b)", R"(a\b)"},
        {"trailing backslash without white space stays", R"(dir\)", R"(dir\)"},
        {"quote is escaped", R"(a"b)", R"(a\"b)"},
        {"backslashes before a quote are doubled", R"(a\\"b)", R"(a\\\\\"b)"},
        {"backslashes not before a quote stay", R"(a\\b")", R"(a\\b\")"},
        {"enclosed trailing backslashes are doubled", R"(a b\\)", R"("a b\\\\")"},
        {"enclosed with quote and backslashes", R"(C:\a b\"x\)", R"("C:\a b\\\"x\\")"},
        {"only a quote", R"(")", R"(\")"},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(quoteArgument(c.argument), c.want) << "case: " << c.name;
    }
}

// Arguments are joined with one blank and no leading or trailing blank. An empty list gives an
// empty string, while an empty argument still appears as two quotes.
TEST(CommandLine, JoinsQuotedArgumentsWithSingleBlanks) {
    EXPECT_EQ(commandLine({"rundll32", "url.dll,FileProtocolHandler", "https://vornhalt.example/"}),
              "rundll32 url.dll,FileProtocolHandler https://vornhalt.example/");
    EXPECT_EQ(commandLine({"p", "", "a b", R"(x")"}), R"(p "" "a b" x\")");
    EXPECT_EQ(commandLine({}), "");
}

}  // namespace
}  // namespace vornhalt::core
