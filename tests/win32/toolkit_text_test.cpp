// The text read and text set of a multi-line edit, and the escape handler built on them,
// watched message by message on the real edit controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"
#include "tests/support/spy.h"
#include "tests/win32/program_window.h"

namespace vornhalt::testing {
namespace {

class EditText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(program.open(), ""); }
    ProgramWindow program;
};

// A text read is WM_GETTEXTLENGTH followed by WM_GETTEXT; a change adds WM_SETTEXT after the read.
const ExpectedMessage readOnly[] = {{WM_GETTEXTLENGTH}, {WM_GETTEXT}};
const ExpectedMessage readThenSet[] = {{WM_GETTEXTLENGTH}, {WM_GETTEXT}, {WM_SETTEXT}};

TEST_F(EditText, SettingTheShownTextSendsOnlyTheReadAndRaisesNothing) {
    // The first set makes "same" the shown text before the spy and the handler are attached.
    ASSERT_EQ(program.outTE->setText("same"), std::nullopt);
    int changes = 0;
    program.outTE->textChanged.attach([&] { ++changes; });
    MessageSpy spy(program.outTE->hwnd());
    // setText reads the current text first and, finding it equal, sends no WM_SETTEXT and raises
    // no event.
    EXPECT_EQ(program.outTE->setText("same"), std::nullopt);
    EXPECT_EQ(compareSequence(spy.messages(), readOnly, "set to the shown text"), "");
    EXPECT_EQ(changes, 0);
}

TEST_F(EditText, SettingANewTextReadsSetsAndRaisesTextChangedOnce) {
    int changes = 0;
    program.outTE->textChanged.attach([&] { ++changes; });
    MessageSpy spy(program.outTE->hwnd());
    // The UTF-8 bytes C3 A9 reach the control as the single UTF-16 unit U+00E9, and CR LF is kept
    // as it is.
    EXPECT_EQ(program.outTE->setText("caf\xC3\xA9\r\nline"), std::nullopt);
    EXPECT_EQ(compareSequence(spy.messages(), readThenSet, "set to a new text"), "");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rawWindowText(program.outTE->hwnd()), u"caf\u00e9\r\nline");
}

// A control that refuses the text: the error, and the event all the same.
LRESULT CALLBACK refuseSetText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answers every WM_SETTEXT with FALSE, the edit's failure result, and passes all other
    // messages to the procedure saved in the "vh.previous" property.
    if (message == WM_SETTEXT) {
        return FALSE;
    }
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"vh.previous")), window, message, wParam,
                           lParam);
}

TEST_F(EditText, RefusedTextIsAnErrorAndStillRaisesTextChanged) {
    HWND edit = program.outTE->hwnd();
    // SetWindowLongPtrW returns the old procedure, which is kept in the property for refuseSetText
    // to pass messages on to.
    SetPropW(edit, L"vh.previous",
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&refuseSetText))));
    int changes = 0;
    program.outTE->textChanged.attach([&] { ++changes; });
    const core::MaybeError error = program.outTE->setText("refused");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text, "WM_SETTEXT failed");
    // The text-changed event is raised even though the set failed.
    EXPECT_EQ(changes, 1);
    // The edit's own procedure is put back and the property removed before the fixture ends.
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(edit, L"vh.previous")));
    RemovePropW(edit, L"vh.previous");
}

// A control whose text holds a NUL: what follows it is not read.
LRESULT CALLBACK textWithNul(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const char16_t units[] = u"a<b\0c>d";
    // sizeof counts the terminator the literal adds, so length is 8 - 1 = 7: a, <, b, NUL, c, >,
    // d.
    constexpr std::size_t length = sizeof units / sizeof units[0] - 1;
    if (message == WM_GETTEXTLENGTH) {
        // The reported length includes the units after the NUL.
        return length;
    }
    if (message == WM_GETTEXT) {
        // wParam is the buffer size including the terminator, so at most wParam - 1 units are
        // copied before the terminator is written; the return value is the count copied.
        const std::size_t copied = std::min<std::size_t>(wParam - 1, length);
        std::copy(units, units + copied, reinterpret_cast<char16_t*>(lParam));
        reinterpret_cast<char16_t*>(lParam)[copied] = u'\0';
        return static_cast<LRESULT>(copied);
    }
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"vh.previous")), window, message, wParam,
                           lParam);
}

TEST_F(EditText, ReadEndsAtTheFirstNul) {
    HWND edit = program.inTE->hwnd();
    SetPropW(edit, L"vh.previous",
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&textWithNul))));
    // Although 7 units come back, the read stops at the NUL and gives "a<b".
    EXPECT_EQ(program.inTE->text(), "a<b");
    // sendClicked runs the escape handler, whose output shows the same cut: "a<b" becomes
    // "a&lt;b".
    program.sendClicked();
    EXPECT_EQ(program.outTE->text(), "a&lt;b");
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(edit, L"vh.previous")));
    RemovePropW(edit, L"vh.previous");
}

// UTF-16 units put straight into the control, and the UTF-8 text a read must return for them.
struct DecodeCase {
    const char* name;
    std::u16string units;
    std::string utf8;
};

// A surrogate pair becomes one four-byte sequence. A surrogate without its partner, high or low,
// becomes U+FFFD, the bytes EF BF BD.
const DecodeCase decodeCases[] = {
    {"empty", u"", ""},
    {"ASCII with CR LF", u"a\r\nb", "a\r\nb"},
    {"beyond ASCII", u"caf\u00e9", "caf\xC3\xA9"},
    {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"unpaired high surrogate", u"x\xD800y", "x\xEF\xBF\xBDy"},
    {"unpaired low surrogate", u"\xDC00", "\xEF\xBF\xBD"},
};

TEST_F(EditText, ReadDecodesUtf16) {
    for (const DecodeCase& row : decodeCases) {
        // setRawWindowText goes around the toolkit's setter, so only the read is under test.
        setRawWindowText(program.inTE->hwnd(), row.units);
        EXPECT_EQ(program.inTE->text(), row.utf8) << row.name;
    }
}

// The escape handler: at start a press sends nothing but the read to the output edit;
// a second press with the same input sends nothing more than the first did not.
TEST_F(EditText, PressWithUnchangedResultSendsNothingToTheOutput) {
    MessageSpy spy(program.outTE->hwnd());
    // With both edits empty, the escaped result equals the shown output, so only the read reaches
    // the output edit; the click still counts as one escape.
    program.sendClicked();
    EXPECT_EQ(compareSequence(spy.messages(), readOnly, "press with both edits empty"), "");
    EXPECT_EQ(program.escapes, 1);

    setRawWindowText(program.inTE->hwnd(), u"x > 0 && y");
    spy.clear();
    program.sendClicked();
    // The new input gives a new result, so the output edit is read and then set.
    EXPECT_EQ(compareSequence(spy.messages(), readThenSet, "first press"), "");
    EXPECT_EQ(program.outTE->text(), "x &gt; 0 &amp;&amp; y");

    spy.clear();
    program.sendClicked();
    // The same input gives the same result, so the second press only reads again.
    EXPECT_EQ(compareSequence(spy.messages(), readOnly, "second press, same input"), "");
}

TEST_F(EditText, MaxLengthIsSentOnlyWhenPositive) {
    // The input edit reports 0x7FFFFFFF as its limit after the build.
    EXPECT_EQ(SendMessageW(program.inTE->hwnd(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFF);
    const LRESULT systemDefault = SendMessageW(program.outTE->hwnd(), EM_GETLIMITTEXT, 0, 0);
    MessageSpy spy(program.outTE->hwnd());
    // A limit of 0 sends no message and leaves the system's default limit in place.
    program.outTE->setMaxLength(0);
    EXPECT_EQ(compareSequence(spy.messages(), {}, "limit 0"), "");
    EXPECT_EQ(SendMessageW(program.outTE->hwnd(), EM_GETLIMITTEXT, 0, 0), systemDefault);
    spy.clear();
    program.outTE->setMaxLength(5);
    // The limit 5 is sent as EM_SETLIMITTEXT with 5 in wParam; matchWParam makes the comparison
    // check wParam as well as the message.
    const ExpectedMessage limit[] = {{EM_SETLIMITTEXT, matchWParam, 5}};
    EXPECT_EQ(compareSequence(spy.messages(), limit, "limit 5"), "");
}

}  // namespace
}  // namespace vornhalt::testing
