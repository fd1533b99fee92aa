// The program's window as the user first sees it, read from outside the process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"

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
    const std::string markup = windowText(app.link);
    EXPECT_EQ(markup.rfind("Yo can get more programs on <a id=\"mirovane\" href=\"", 0), 0u) << markup;
    EXPECT_EQ(markup.size() - markup.rfind("</a>"), 4u) << markup;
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

}  // namespace
}  // namespace vornhalt::testing
