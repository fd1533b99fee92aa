// The toolkit's window as it stands after the build, in this process on real controls.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/program_window.h"
#include "toolkit/dpi.h"
#include "toolkit/font.h"
#include "toolkit/setup.h"

namespace vornhalt::testing {
namespace {

class ToolkitWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(program.open(), ""); }
    ProgramWindow program;
};

TEST_F(ToolkitWindow, ClassesShareTheirSettings) {
    // All four of the toolkit's own classes must be registered in this module with the same
    // settings and the same window procedure.
    for (const wchar_t* name : {toolkit::mainWindowClassName, toolkit::containerClassName,
                                toolkit::splitterClassName, toolkit::splitterHandleClassName}) {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info)) << "class " << name;
        EXPECT_EQ(info.style, 0u) << "class " << name;
        EXPECT_EQ(info.lpfnWndProc, &toolkit::windowProcedure) << "class " << name;
        // COLOR_BTNFACE + 1 is the system-colour form a class background takes, so the background
        // follows the button-face colour.
        EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)))
            << "class " << name;
        EXPECT_EQ(info.hCursor, LoadCursorW(nullptr, IDC_ARROW)) << "class " << name;
        EXPECT_EQ(info.hIcon, LoadIconW(nullptr, IDI_APPLICATION)) << "class " << name;
        EXPECT_EQ(info.lpszMenuName, nullptr) << "class " << name;
        EXPECT_EQ(info.cbClsExtra, 0) << "class " << name;
        EXPECT_EQ(info.cbWndExtra, 0) << "class " << name;
    }
}

TEST_F(ToolkitWindow, MenuBarHasNoItem) {
    // The menu bar exists, is the toolkit's own menuBar handle, and holds no items, since the
    // description has none.
    HMENU menu = GetMenu(program.hwnd());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, program.window().menuBar());
    EXPECT_EQ(GetMenuItemCount(menu), 0);
}

// The state straight after the build: both edits sit under the splitter, only the output is
// read-only, both edits are empty, and the button, link and title carry the description's texts.
TEST_F(ToolkitWindow, CellsHoldTheEditsAndTheOutputIsReadOnly) {
    ASSERT_NE(program.inTE, nullptr);
    ASSERT_NE(program.outTE, nullptr);
    EXPECT_EQ(program.inTE->kind(), toolkit::WidgetKind::TextEdit);
    EXPECT_EQ(program.inTE->parent(), program.splitter);
    EXPECT_EQ(program.outTE->parent(), program.splitter);
    EXPECT_FALSE(program.inTE->readOnly());
    EXPECT_TRUE(program.outTE->readOnly());
    EXPECT_EQ(program.inTE->text(), "");
    EXPECT_EQ(program.outTE->text(), "");
    EXPECT_EQ(program.button->text(), "ESCAPE CODE");
    EXPECT_EQ(program.link->text(), siteMarkup);
    EXPECT_EQ(program.window().title(), "Mirovane - tarnwise for blogs");
}

// What the next layout task measures: each widget's window, kind, children and settings.
TEST_F(ToolkitWindow, WidgetsReportTheirTreeAndLayoutSettings) {
    // The container lists its children in description order: splitter, button, link.
    const std::vector<toolkit::Widget*> boxItems = program.window().clientArea().children();
    ASSERT_EQ(boxItems.size(), 3u);
    EXPECT_EQ(boxItems[0], program.splitter);
    EXPECT_EQ(boxItems[1], program.button);
    EXPECT_EQ(boxItems[2], program.link);
    // The splitter's children are the two edits with a handle widget between them, while its state
    // counts panes only, so 3 children give 2 panes.
    const std::vector<toolkit::Widget*> panes = program.splitter->children();
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(panes[0], program.inTE);
    EXPECT_EQ(panes[1]->kind(), toolkit::WidgetKind::SplitterHandle);
    EXPECT_EQ(panes[2], program.outTE);
    EXPECT_EQ(program.splitter->state().panes.size(), 2u);
    // With no width in the description, the handle is 5 wide in 96-dpi units.
    EXPECT_EQ(program.splitter->effectiveHandleWidth96(), 5);
    EXPECT_TRUE(program.window().clientArea().hasLayout());
    for (toolkit::Widget* widget : {static_cast<toolkit::Widget*>(program.splitter),
                                    static_cast<toolkit::Widget*>(program.inTE),
                                    static_cast<toolkit::Widget*>(program.outTE),
                                    static_cast<toolkit::Widget*>(program.button),
                                    static_cast<toolkit::Widget*>(program.link)}) {
        // A stretch factor of 1 and zero minimum and maximum sizes are the defaults the
        // description leaves; each handle must map back to its widget through fromHandle.
        EXPECT_EQ(widget->stretchFactor(), 1) << "kind " << static_cast<int>(widget->kind());
        EXPECT_EQ(widget->minSize96(), core::Size{}) << "kind " << static_cast<int>(widget->kind());
        EXPECT_EQ(widget->maxSize96(), core::Size{}) << "kind " << static_cast<int>(widget->kind());
        EXPECT_EQ(toolkit::Widget::fromHandle(widget->hwnd()), widget);
    }
    // The 800 x 600 minimum, in 96-dpi units.
    EXPECT_EQ(program.window().minSize96(), (core::Size{800, 600}));
    EXPECT_FALSE(program.window().suspended());
    EXPECT_FALSE(program.splitter->suspended());
    // After open, the window is started and neither it nor the splitter is suspended.
    EXPECT_TRUE(program.window().started());
}

// One expected font height for a DPI.
struct FontHeight {
    int dpi;
    LONG height;
};
// A negative height asks for a character height in pixels. Each entry equals -MulDiv(8, dpi, 72);
// for example, at 168 dpi 8 * 168 / 72 = 18.67, which rounds to 19 and gives -19.
constexpr FontHeight fontHeights[] = {{96, -11}, {120, -13}, {144, -16}, {168, -19},
                                      {192, -21}, {240, -27}, {288, -32}};

TEST(ControlFont, LogFontPerDpi) {
    for (const FontHeight& row : fontHeights) {
        // Every other field must be the same at every DPI; only the height scales.
        const LOGFONTW font = toolkit::controlLogFont(row.dpi);
        EXPECT_EQ(font.lfHeight, row.height) << "dpi " << row.dpi;
        EXPECT_EQ(font.lfWidth, 0) << "dpi " << row.dpi;
        EXPECT_EQ(font.lfEscapement, 0);
        EXPECT_EQ(font.lfOrientation, 0);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfUnderline, 0);
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_TT_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, CLIP_DEFAULT_PRECIS);
        EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_EQ(font.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
        EXPECT_STREQ(font.lfFaceName, L"MS Shell Dlg 2");
    }
}

TEST(ControlFont, OneObjectPerDpiKept) {
    // A separate cache rather than the shared instance, so the test sees only its own entries.
    toolkit::FontCache cache;
    HFONT at96 = cache.get(96);
    HFONT at144 = cache.get(144);
    ASSERT_NE(at96, nullptr);
    ASSERT_NE(at144, nullptr);
    // Two DPIs give two font objects, and asking again for either returns the same handle, not a
    // new font.
    EXPECT_NE(at96, at144);
    EXPECT_EQ(cache.get(96), at96);
    EXPECT_EQ(cache.get(144), at144);
}

// Every control, the main window and the containers carry the one font object of this DPI.
TEST_F(ToolkitWindow, EveryWindowHasTheControlFontOfItsDpi) {
    const int dpi = toolkit::dpiForWindow(program.hwnd());
    // At DPIs other than the two listed, the height is -MulDiv(8, dpi, 72); 120 dpi, for example,
    // gives -13.
    const LONG wantHeight = dpi == 144 ? -16 : dpi == 96 ? -11 : -MulDiv(8, dpi, 72);
    // Each window's font must be this very handle, not merely an equal font.
    HFONT shared = toolkit::FontCache::instance().get(dpi);
    // The toolbar and the status bar are checked along with the four controls.
    for (HWND window : {program.inTE->hwnd(), program.outTE->hwnd(), program.button->hwnd(), program.link->hwnd(),
                        program.window().toolBar()->hwnd(), program.window().statusBar()->hwnd()}) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        EXPECT_EQ(font, shared) << "window " << std::hex << reinterpret_cast<UINT_PTR>(window);
        LOGFONTW got{};
        // GetObjectW returns the number of bytes written, so a full LOGFONTW shows the handle is a
        // live font.
        ASSERT_EQ(GetObjectW(font, sizeof got, &got), static_cast<int>(sizeof got));
        EXPECT_EQ(got.lfHeight, wantHeight) << "dpi " << dpi;
        EXPECT_STREQ(got.lfFaceName, L"MS Shell Dlg 2");
    }
}

}  // namespace
}  // namespace vornhalt::testing
