// The program's window as the user first sees it, read from outside the process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"
#include "tests/support/site_settings.h"
#include "tests/support/start_hook.h"

namespace vornhalt::testing {
namespace {

class WindowAtStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(app.open(), ""); }
    void TearDown() override { EXPECT_EQ(app.closeAndWait(), 0u); }
    ProgramUnderTest app;
};

struct WindowRow {
    const char* name;
    HWND ProgramUnderTest::*window;
    HWND ProgramUnderTest::*parent;
    const wchar_t* className;  // null: a class of the program's own
    LONG_PTR id;
    DWORD style;
    DWORD exStyle;
};

constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

const WindowRow windowRows[] = {
    {"client-area container", &ProgramUnderTest::container, &ProgramUnderTest::main, nullptr, 0, child,
     WS_EX_CONTROLPARENT},
    {"horizontal splitter", &ProgramUnderTest::splitter, &ProgramUnderTest::container, nullptr, 6, child,
     WS_EX_CONTROLPARENT},
    {"input edit", &ProgramUnderTest::input, &ProgramUnderTest::splitter, L"Edit", 1, 0x54211004, WS_EX_CLIENTEDGE},
    {"output edit", &ProgramUnderTest::output, &ProgramUnderTest::splitter, L"Edit", 2, 0x54211804, WS_EX_CLIENTEDGE},
    {"splitter handle", &ProgramUnderTest::handle, &ProgramUnderTest::splitter, nullptr, 3, WS_CHILD | WS_VISIBLE, 0},
    {"escape button", &ProgramUnderTest::button, &ProgramUnderTest::container, L"Button", 8, 0x54010000, 0},
    {"site link", &ProgramUnderTest::link, &ProgramUnderTest::container, L"SysLink", 10, 0x54010000, 0},
};

TEST_F(WindowAtStart, ControlsHaveTheirClassesStylesIdentifiersAndParents) {
    for (const WindowRow& row : windowRows) {
        HWND window = app.*row.window;
        ASSERT_NE(window, nullptr) << row.name << " not found by its identifier";
        EXPECT_EQ(GetParent(window), app.*row.parent) << row.name;
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_ID), row.id) << row.name;
        if (row.className) {
            EXPECT_EQ(windowClass(window), row.className) << row.name;
        }
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), row.style)
            << row.name << std::hex << ": want style 0x" << row.style << ", got 0x" << GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), row.exStyle) << row.name;
    }
}

TEST_F(WindowAtStart, MainWindowTitleStylesAndClass) {
    EXPECT_EQ(windowText(app.main), "Mirovane - tarnwise for blogs");
    const DWORD style = static_cast<DWORD>(GetWindowLongW(app.main, GWL_STYLE));
    EXPECT_EQ(style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), DWORD{WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS})
        << std::hex << "got 0x" << style;
    EXPECT_TRUE(GetWindowLongW(app.main, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    EXPECT_FALSE(GetWindowLongW(app.main, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    EXPECT_EQ(GetParent(app.main), nullptr);
    // Wine answers nothing about the class of another process's window; the toolkit's own
    // tests check the class settings in-process there.
    if (!runningOnWine()) {
        EXPECT_EQ(GetClassLongPtrW(app.main, GCL_STYLE), 0);
        EXPECT_EQ(GetClassLongPtrW(app.main, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
        EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(app.main, GCLP_HCURSOR)), LoadCursorW(nullptr, IDC_ARROW));
        EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(app.main, GCLP_HICON)), LoadIconW(nullptr, IDI_APPLICATION));
    }
}

TEST_F(WindowAtStart, BarsAreHiddenChildrenOfTheMainWindow) {
    ASSERT_NE(app.toolBar, nullptr);
    ASSERT_NE(app.statusBar, nullptr);
    EXPECT_EQ(windowClass(app.toolBar), L"ToolbarWindow32");
    EXPECT_EQ(windowClass(app.statusBar), L"msctls_statusbar32");
    EXPECT_EQ(GetParent(app.toolBar), app.main);
    EXPECT_EQ(GetParent(app.statusBar), app.main);
    EXPECT_FALSE(IsWindowVisible(app.toolBar));
    EXPECT_FALSE(IsWindowVisible(app.statusBar));
    EXPECT_EQ(SendMessageW(app.toolBar, TB_BUTTONCOUNT, 0, 0), 0);
}

TEST_F(WindowAtStart, TextsAndReadOnlyState) {
    EXPECT_EQ(windowText(app.input), "");
    EXPECT_EQ(windowText(app.output), "");
    EXPECT_FALSE(GetWindowLongW(app.input, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(app.output, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(windowText(app.button), "ESCAPE CODE");
    EXPECT_EQ(windowText(app.link), siteMarkup) << "want the markup of the build's site settings";
}

// The link as the control parsed its markup, read inside the program's process: one anchor,
// whose id is "mirovane" and whose address is the build's site address.
TEST_F(WindowAtStart, SiteLinkHoldsOneAnchorWithTheSiteAddress) {
    struct Answer {
        BOOL found;
        LITEM item;
    };
    const auto itemAt = [this](int index) {
        Answer answer{};
        answer.item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL;
        answer.item.iLink = index;
        void* remote = VirtualAllocEx(app.program.process(), nullptr, sizeof answer.item, MEM_COMMIT | MEM_RESERVE,
                                      PAGE_READWRITE);
        if (remote && WriteProcessMemory(app.program.process(), remote, &answer.item, sizeof answer.item, nullptr)) {
            answer.found = SendMessageW(app.link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(remote)) != 0;
            ReadProcessMemory(app.program.process(), remote, &answer.item, sizeof answer.item, nullptr);
        }
        if (remote) {
            VirtualFreeEx(app.program.process(), remote, 0, MEM_RELEASE);
        }
        return answer;
    };
    const Answer first = itemAt(0);
    ASSERT_TRUE(first.found) << "the link holds no anchor";
    EXPECT_STREQ(first.item.szID, L"mirovane");
    EXPECT_STREQ(first.item.szUrl, makerSiteUrlWide);
    EXPECT_FALSE(itemAt(1).found) << "the link holds a second anchor";
}

// The children stand in the order in which they were created or moved in, which is the
// tab order.
TEST_F(WindowAtStart, ChildOrderIsCreationOrder) {
    EXPECT_EQ(childWindows(app.container), (std::vector<HWND>{app.splitter, app.button, app.link}));
    EXPECT_EQ(childWindows(app.splitter), (std::vector<HWND>{app.input, app.output, app.handle}));
}

TEST_F(WindowAtStart, InputEditHasTheFocusWithNothingSelected) {
    EXPECT_EQ(app.focusedWindow(), app.input);
    // Pointers do not cross processes: the answer packs start and end into one value.
    const LRESULT selection = SendMessageW(app.input, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 0);
}

// The first focus leaves the caret at the start of the input edit's text with nothing
// selected. At start that text is empty, where a whole-text selection reads the same as none;
// so here the start hook gives the edit a text just before its first focus, and a selection
// that the first focus made, or scheduled, would show.
TEST(WindowStartWithText, FirstFocusSelectsNothingOfATextGivenJustBeforeIt) {
    StartHook hook(L"vornhalt.exe");
    ASSERT_EQ(hook.failure(), "");
    ProgramUnderTest app;
    ASSERT_EQ(app.open(hook.environment({{startHookTextVariable, L"given\r\nbefore the first focus"}})), "");
    ASSERT_EQ(hook.record().textsGiven, 1) << "the hook gave no text before the first focus";
    ASSERT_EQ(reinterpret_cast<HWND>(hook.record().textWindow), app.input) << "the first focus was not the input's";
    EXPECT_EQ(windowText(app.input), "given\r\nbefore the first focus");
    // A scheduled selection comes 1 ms after the focus, through the UI thread's queue; this
    // watches far longer than that, and a round trip then lets the program finish what it had.
    constexpr DWORD watchMs = 1000;
    EXPECT_FALSE(app.waitFor([&] { return selectionOf(app.input) != Selection{0, 0}; }, watchMs))
        << "got the selection " << selectionOf(app.input);
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(app.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored));
    EXPECT_EQ(selectionOf(app.input), (Selection{0, 0}));
    EXPECT_EQ(app.focusedWindow(), app.input);
    // What the failed build must not do, the hook sees here: the shown and activated window.
    EXPECT_GT(hook.record().topLevelShown, 0);
    EXPECT_GT(hook.record().activated, 0);
    EXPECT_EQ(app.closeAndWait(), 0u);
}

}  // namespace
}  // namespace vornhalt::testing
