// What the controls do with the messages the toolkit handles inside them: dialog codes,
// Ctrl+A, the link's tab stop, the colour rule.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/pump.h"
#include "tests/support/windows.h"
#include "toolkit/setup.h"
#include "tests/win32/program_window.h"

namespace vornhalt::testing {
namespace {

// Each test gets its own freshly opened window; a build error fails the test in SetUp with the
// error text.
class Controls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(program.open(), ""); }
    ProgramWindow program;
};

struct DialogCodeCase {
    const char* name;
    WPARAM key;
    // The table covers both forms in which WM_GETDLGCODE is asked, with a message and without.
    bool withMessage;  // lParam carries the key's message; else 0
    LRESULT answer;
};

// What the edits answer for every key but Enter: they want characters, arrows and selection, so
// Tab and Escape are left to the dialog handling.
constexpr LRESULT editGeneralCode = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;

// Only Enter with its message gets DLGC_WANTALLKEYS; the same key code without a message gets the
// general answer.
const DialogCodeCase dialogCodeCases[] = {
    {"Enter", VK_RETURN, true, DLGC_WANTALLKEYS},
    {"no key", 0, true, editGeneralCode},
    {"Tab", VK_TAB, true, editGeneralCode},
    {"Escape", VK_ESCAPE, true, editGeneralCode},
    {"A", 'A', true, editGeneralCode},
    {"left arrow", VK_LEFT, true, editGeneralCode},
    // Asked without a message, wParam names no key, whatever it holds.
    {"VK_RETURN without a message", VK_RETURN, false, editGeneralCode},
    {"0 without a message", 0, false, editGeneralCode},
};

TEST_F(Controls, EditsAnswerTheirDialogCodesThemselves) {
    for (HWND edit : {program.inTE->hwnd(), program.outTE->hwnd()}) {
        for (const DialogCodeCase& row : dialogCodeCases) {
            MSG key{};
            key.hwnd = edit;
            key.message = WM_KEYDOWN;
            key.wParam = row.key;
            // lParam points at a key-down MSG built here, the form in which the dialog handling
            // asks about a key.
            EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, row.key, row.withMessage ? reinterpret_cast<LPARAM>(&key) : 0),
                      row.answer)
                << row.name << (edit == program.inTE->hwnd() ? ", input edit" : ", output edit");
        }
    }
}

// Real keys on the focused edit, through the loop's dialog-key handling.
TEST_F(Controls, CtrlASelectsTheWholeTextAndAWithoutCtrlTypesIt) {
    for (toolkit::TextEdit* edit : {program.inTE, program.outTE}) {
        // "first line" has 10 characters, CR LF 2 and "second" 6, so selecting the whole text
        // gives 0 to 18.
        setRawWindowText(edit->hwnd(), u"first line\r\nsecond");
        SetForegroundWindow(program.hwnd());
        SetFocus(edit->hwnd());
        // The caret starts at 3, so only the shortcut can make a selection from 0 to 18.
        SendMessageW(edit->hwnd(), EM_SETSEL, 3, 3);
        ASSERT_TRUE(program.pumpUntil([&] { return GetFocus() == edit->hwnd(); }));
        // Shift is held with Ctrl, and the whole text must still be selected.
        pressKey('A', {VK_CONTROL, VK_SHIFT});
        DWORD start = 0;
        DWORD end = 0;
        // The key goes through the input queue, so the selection is polled while messages are
        // pumped.
        EXPECT_TRUE(program.pumpUntil([&] {
            SendMessageW(edit->hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            return start == 0 && end == 18;
        })) << "want the whole text selected, got " << start << " to " << end;
    }
    SetFocus(program.inTE->hwnd());
    SendMessageW(program.inTE->hwnd(), EM_SETSEL, 0, 0);
    // Without Ctrl, A types a lowercase a at the caret, which EM_SETSEL put at 0; only the input
    // edit is typed into, since the output edit is read-only.
    pressKey('A');
    EXPECT_TRUE(program.pumpUntil([&] { return program.inTE->text() == "afirst line\r\nsecond"; }))
        << "got " << program.inTE->text();
}

TEST_F(Controls, LinkGetsItsTabStopBackWhenItLosesTheFocus) {
    HWND link = program.link->hwnd();
    // Removes the tab stop and then sends a loss of focus; the check below shows that the handler
    // put the bit back.
    SetWindowLongW(link, GWL_STYLE, GetWindowLongW(link, GWL_STYLE) & ~WS_TABSTOP);
    SendMessageW(link, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(GetWindowLongW(link, GWL_STYLE) & WS_TABSTOP);
}

struct ColourCase {
    const char* name;
    // A pointer to member lets the table exist before any window does; each row reads its edit
    // from the test's own program.
    toolkit::TextEdit* ProgramWindow::*edit;
    UINT message;
    int background;
};

// Each edit gets the same colours from both messages: window colour for the input edit and button
// face for the read-only output edit.
const ColourCase colourCases[] = {
    {"input edit, WM_CTLCOLOREDIT", &ProgramWindow::inTE, WM_CTLCOLOREDIT, COLOR_WINDOW},
    {"input edit, WM_CTLCOLORSTATIC", &ProgramWindow::inTE, WM_CTLCOLORSTATIC, COLOR_WINDOW},
    {"output edit, WM_CTLCOLORSTATIC", &ProgramWindow::outTE, WM_CTLCOLORSTATIC, COLOR_BTNFACE},
    {"output edit, WM_CTLCOLOREDIT", &ProgramWindow::outTE, WM_CTLCOLOREDIT, COLOR_BTNFACE},
};

// The edits' colours come from the read-only bit, whichever message asks.
TEST_F(Controls, EditColoursFollowTheReadOnlyBit) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (const ColourCase& row : colourCases) {
        // The DC is reset to odd colours before each row, so the checks show that the handler set
        // both colours.
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        HWND edit = (program.*row.edit)->hwnd();
        // Sent to the edit's parent, which answers these colour messages with a brush.
        const LRESULT brush =
            SendMessageW(GetParent(edit), row.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(row.background)) << row.name;
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << row.name;
        EXPECT_EQ(GetBkColor(dc), GetSysColor(row.background)) << row.name;
    }
    DeleteDC(dc);
}

// The link's search for a background ends at the client-area container, which has none: the
// default processing answers, and the link gets no colour from the toolkit.
TEST_F(Controls, LinkColourRequestGetsTheDefaultProcessing) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    HWND link = program.link->hwnd();
    // Default processing sets the DC's colours, so the text colour is reset after it and the
    // toolkit's answer starts from the same DC.
    const LRESULT want = DefWindowProcW(GetParent(link), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(link));
    SetTextColor(dc, RGB(1, 2, 3));
    const LRESULT got = SendMessageW(GetParent(link), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(link));
    EXPECT_EQ(got, want);
    EXPECT_EQ(program.link->background(), toolkit::hollowBrush());
    DeleteDC(dc);
}

TEST_F(Controls, ButtonAndLinkTextIsNotSentAgainWhenUnchanged) {
    int buttonChanges = 0;
    int linkChanges = 0;
    // These counters show whether setText raised a change notification.
    program.button->textChanged.attach([&] { ++buttonChanges; });
    program.link->textChanged.attach([&] { ++linkChanges; });
    // Setting the text a control already has succeeds and raises no notification.
    EXPECT_EQ(program.button->setText("ESCAPE CODE"), std::nullopt);
    EXPECT_EQ(program.link->setText(siteMarkup), std::nullopt);
    EXPECT_EQ(buttonChanges, 0);
    EXPECT_EQ(linkChanges, 0);
    // A different text raises exactly one notification and is read back as set.
    EXPECT_EQ(program.button->setText("OTHER"), std::nullopt);
    EXPECT_EQ(buttonChanges, 1);
    EXPECT_EQ(program.button->text(), "OTHER");
}

TEST_F(Controls, ReadOnlyIsSetOnlyWhenItChanges) {
    int changes = 0;
    program.outTE->readOnlyChanged.attach([&] { ++changes; });
    // The output edit is read-only already, so this is no change; the input edit's counter is not
    // attached and does not count.
    EXPECT_EQ(program.outTE->setReadOnly(true), std::nullopt);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(program.inTE->setReadOnly(false), std::nullopt);
    EXPECT_EQ(program.outTE->setReadOnly(false), std::nullopt);
    EXPECT_EQ(changes, 1);
    // The whole style word is checked, so a change in any other bit fails too.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(program.outTE->hwnd(), GWL_STYLE)), 0x54211004u);
}

}  // namespace
}  // namespace vornhalt::testing
