// Pressing "ESCAPE CODE" shows the input's HTML-escaped text in the output edit, read from
// outside the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/utf.h"
#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

// How the user presses the button: a mouse click at its centre, or Space while it has the
// focus (reached with Tab). The click needs the layout to have given the button its size.
enum class Press { Click, Space };

std::string pressName(Press press) { return press == Press::Click ? "Click" : "Space"; }
void PrintTo(Press press, std::ostream* out) { *out << pressName(press); }

void pressButton(const ProgramUnderTest& app, Press press) {
    ASSERT_TRUE(app.bringToFront());
    if (press == Press::Click) {
        ASSERT_TRUE(app.waitPlaced(app.button));
        RECT bounds{};
        GetWindowRect(app.button, &bounds);
        ASSERT_GT(bounds.right - bounds.left, 0) << "the escape button has no size: no layout placed it";
        clickCentre(app.button);
    } else {
        ASSERT_TRUE(app.tabTo(app.button));
        pressKey(VK_SPACE);
    }
}

struct EscapeCase {
    const char* name;
    std::u16string input;
    std::u16string output;
};

const EscapeCase escapeCases[] = {
    {"less-than", u"a<b", u"a&lt;b"},
    {"apostrophe", u"it's", u"it&#39;s"},
    {"greater-than and ampersands", u"x > 0 && y", u"x &gt; 0 &amp;&amp; y"},
    {"quotation mark", u"12\"", u"12&#34;"},
    {"named reference escaped again", u"&amp;", u"&amp;amp;"},
    {"numeric reference escaped again", u"&#39;", u"&amp;#39;"},
    {"letters beyond ASCII unchanged", u"caf\u00e9", u"caf\u00e9"},
    {"tabs and line breaks unchanged", u"a\tb\r\nc\r\n", u"a\tb\r\nc\r\n"},
    {"surrogate pair unchanged", u"\U0001F600 <", u"\U0001F600 &lt;"},
    {"unpaired high surrogate", u"a\xD800<", u"a\xFFFD&lt;"},
    {"unpaired low surrogate", u"\xDC00z", u"\xFFFDz"},
    {"five times as long", u"&'\"", u"&amp;&#39;&#34;"},
};

class Escaping : public ::testing::TestWithParam<Press> {
protected:
    void SetUp() override { ASSERT_EQ(app.open(), ""); }
    void TearDown() override { EXPECT_EQ(app.closeAndWait(), 0u); }

    bool outputBecomes(const std::u16string& want) {
        return app.waitFor([&] { return rawWindowText(app.output) == want; });
    }

    ProgramUnderTest app;
};

TEST_P(Escaping, OutputShowsTheEscapedInput) {
    for (const EscapeCase& row : escapeCases) {
        setRawWindowText(app.input, row.input);
        ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
        EXPECT_TRUE(outputBecomes(row.output))
            << row.name << ": want " << core::utf8FromUtf16(row.output) << ", got "
            << core::utf8FromUtf16(rawWindowText(app.output));
        EXPECT_EQ(rawWindowText(app.input), row.input) << row.name << ": the input changed";
    }
}

// A press that would show the text already shown sends nothing: the user's selection in the
// output stays, which any WM_SETTEXT would reset.
TEST_P(Escaping, SecondPressWithUnchangedInputLeavesTheOutputAlone) {
    setRawWindowText(app.input, u"<p>one</p>");
    ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
    ASSERT_TRUE(outputBecomes(u"&lt;p&gt;one&lt;/p&gt;"));
    SendMessageW(app.output, EM_SETSEL, 2, 7);
    ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
    ASSERT_TRUE(app.settle());
    const LRESULT selection = SendMessageW(app.output, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(selection), 2) << "want the selection 2 to 7 kept";
    EXPECT_EQ(HIWORD(selection), 7) << "want the selection 2 to 7 kept";
    EXPECT_EQ(rawWindowText(app.output), u"&lt;p&gt;one&lt;/p&gt;");
}

TEST_P(Escaping, ClearingTheInputEmptiesTheOutput) {
    setRawWindowText(app.input, u"a&b");
    ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
    ASSERT_TRUE(outputBecomes(u"a&amp;b"));
    setRawWindowText(app.input, u"");
    ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
    EXPECT_TRUE(outputBecomes(u"")) << "got " << core::utf8FromUtf16(rawWindowText(app.output));
}

// Real source lines, as a user pastes code, each with its escaped form written out.
struct SourceLine {
    std::u16string text;
    std::u16string escaped;
};

const SourceLine sourceLines[] = {
    {u"#include <windows.h>", u"#include &lt;windows.h&gt;"},
    {u"", u""},
    {u"template <typename T> bool less(const T& a, const T& b) { return a < b; }",
     u"template &lt;typename T&gt; bool less(const T&amp; a, const T&amp; b) { return a &lt; b; }"},
    {u"    std::vector<std::pair<int, std::string>> pairs;",
     u"    std::vector&lt;std::pair&lt;int, std::string&gt;&gt; pairs;"},
    {u"    if (count > 0 && name != \"\") {", u"    if (count &gt; 0 &amp;&amp; name != &#34;&#34;) {"},
    {u"        const char quote = '\\'';", u"        const char quote = &#39;\\&#39;&#39;;"},
    {u"\tfor (auto& [key, value] : table) out << key << '=' << value << \"\\n\";",
     u"\tfor (auto&amp; [key, value] : table) out &lt;&lt; key &lt;&lt; &#39;=&#39; &lt;&lt; value &lt;&lt; &#34;\\n&#34;;"},
    {u"    // Gives \"&amp;\" for '&', as the page wants it.",
     u"    // Gives &#34;&amp;amp;&#34; for &#39;&amp;&#39;, as the page wants it."},
    {u"    return x >= y ? x->next : nullptr;", u"    return x &gt;= y ? x-&gt;next : nullptr;"},
    {u"}", u"}"},
};

// The system edit's own limit would cut a paste at 30,000 characters; the input edit takes a
// paste of 100,000, and all of it is escaped.
TEST_P(Escaping, PasteOfAHundredThousandCharactersArrivesWholeAndIsEscapedWhole) {
    // The lines over and over, each ended with CR LF, and last a comment line of dashes that
    // makes up the 100,000 characters.
    constexpr std::size_t total = 100000;
    constexpr std::size_t shortestPad = 4;  // "//" and CR LF
    std::u16string pasted;
    std::u16string escaped;
    for (std::size_t i = 0;; ++i) {
        const SourceLine& line = sourceLines[i % std::size(sourceLines)];
        if (pasted.size() + line.text.size() + 2 + shortestPad > total) break;
        pasted += line.text + u"\r\n";
        escaped += line.escaped + u"\r\n";
    }
    const std::u16string pad = u"//" + std::u16string(total - pasted.size() - shortestPad, u'-') + u"\r\n";
    pasted += pad;
    escaped += pad;
    ASSERT_EQ(pasted.size(), total);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(char16_t));
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();

    ASSERT_TRUE(app.bringToFront());
    ASSERT_EQ(app.focusedWindow(), app.input);
    pressKey('V', {VK_CONTROL});
    // Wine's edit control takes its time over 100,000 characters in a sized window.
    constexpr DWORD bulkDeadlineMs = 60000;
    const LRESULT pastedLength = static_cast<LRESULT>(pasted.size());
    EXPECT_TRUE(app.waitFor([&] { return SendMessageW(app.input, WM_GETTEXTLENGTH, 0, 0) == pastedLength; },
                            bulkDeadlineMs))
        << "want " << pastedLength << " characters pasted, got " << SendMessageW(app.input, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_TRUE(rawWindowText(app.input) == pasted) << "the pasted text differs";
    ASSERT_NO_FATAL_FAILURE(pressButton(app, GetParam()));
    const LRESULT escapedLength = static_cast<LRESULT>(escaped.size());
    EXPECT_TRUE(app.waitFor([&] { return SendMessageW(app.output, WM_GETTEXTLENGTH, 0, 0) == escapedLength; },
                            bulkDeadlineMs))
        << "want " << escapedLength << " characters escaped, got " << SendMessageW(app.output, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_TRUE(rawWindowText(app.output) == escaped) << "the escaped text differs";
}

INSTANTIATE_TEST_SUITE_P(Press, Escaping, ::testing::Values(Press::Click, Press::Space),
                         [](const auto& info) { return pressName(info.param); });

}  // namespace
}  // namespace vornhalt::testing
