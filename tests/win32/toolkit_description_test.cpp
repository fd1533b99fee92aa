// Settings the description may carry: invalid values and settings the toolkit has no
// behaviour for stop the build with an error; the zero values are the defaults.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/win32/program_window.h"
#include "toolkit/dpi.h"

namespace vornhalt::testing {
namespace {

namespace decl = toolkit::decl;

// These accessors assume the program's description: an HSplitter as the window's first child whose
// first pane is the input TextEdit, and a PushButton as its second child. std::get throws
// std::bad_variant_access if the element there holds another type.
decl::HSplitter& splitterOf(decl::MainWindow& window) { return std::get<decl::HSplitter>(window.children[0].element); }
decl::TextEdit& inputOf(decl::MainWindow& window) {
    return std::get<decl::TextEdit>(splitterOf(window).children[0].element);
}
decl::PushButton& buttonOf(decl::MainWindow& window) { return std::get<decl::PushButton>(window.children[1].element); }

// One refused setting: the change made to a fresh description and the exact error text the build
// must return for it.
struct RefusedCase {
    const char* name;
    std::function<void(decl::MainWindow&)> change;
    const char* error;
};

// Each change breaks exactly one rule. The 700 x 700 maximum is narrower than the 800 x 600
// minimum the program sets, and alignment 10 is cast past the enumeration's named values.
const RefusedCase refusedCases[] = {
    {"negative minimum size", [](decl::MainWindow& w) { w.minSize = {-1, 600}; }, "minimum size cannot be negative"},
    {"maximum below the minimum", [](decl::MainWindow& w) { w.maxSize = {700, 700}; },
     "maximum size is smaller than the minimum size"},
    {"negative margin", [](decl::MainWindow& w) { w.layout->margins.left = -1; }, "margins must be positive"},
    {"negative spacing", [](decl::MainWindow& w) { w.layout->spacing = -2; }, "spacing cannot be negative"},
    {"alignment out of range", [](decl::MainWindow& w) { w.layout->alignment = static_cast<core::Alignment>(10); },
     "invalid Alignment value"},
    {"negative stretch factor", [](decl::MainWindow& w) { buttonOf(w).child.stretchFactor = -1; },
     "factor must be >= 1"},
    {"negative handle width", [](decl::MainWindow& w) { splitterOf(w).handleWidth = -1; }, "invalid handle width"},
    {"a name", [](decl::MainWindow& w) { inputOf(w).common.name = "in"; }, "not supported by this toolkit: name"},
    {"a tool-tip", [](decl::MainWindow& w) { buttonOf(w).common.toolTipText = "tip"; },
     "not supported by this toolkit: tool-tip text"},
    {"menu items", [](decl::MainWindow& w) { w.menuItems.push_back({"File", {}}); },
     "not supported by this toolkit: menu items"},
    {"centred text", [](decl::MainWindow& w) { inputOf(w).textAlignment = decl::TextAlignment::Center; },
     "not supported by this toolkit: text alignment"},
};

TEST(Description, InvalidOrUnsupportedSettingsStopTheBuild) {
    // Each row starts from a new ProgramWindow and description, so no change carries into the next
    // row.
    for (const RefusedCase& row : refusedCases) {
        ProgramWindow program;
        decl::MainWindow description = program.description();
        row.change(description);
        const toolkit::Built built = toolkit::build(std::move(description));
        // ASSERT ends the test at the first row that builds, before error is dereferenced below.
        ASSERT_TRUE(built.error.has_value()) << row.name;
        EXPECT_EQ(built.error->text, row.error) << row.name;
        EXPECT_EQ(built.window, nullptr) << row.name;
    }
}

// Non-default values set in the description must be readable from the built widgets, and the key
// handler must be wired to the real edit.
TEST(Description, GivenSettingsAreApplied) {
    ProgramWindow program;
    decl::MainWindow description = program.description();
    inputOf(description).text = "start";
    inputOf(description).child.stretchFactor = 3;
    splitterOf(description).handleWidth = 7;
    int keys = 0;
    inputOf(description).common.onKeyDown = [&](int) { ++keys; };
    program.built = toolkit::build(std::move(description));
    // The streamed text is evaluated only when the assertion fails, that is when an error is
    // present, so error-> is not reached on success.
    ASSERT_FALSE(program.built.error.has_value()) << program.built.error->text;
    EXPECT_EQ(program.inTE->text(), "start");
    EXPECT_EQ(program.inTE->stretchFactor(), 3);
    // The width is read back in 96-dpi units, so it stays 7 whatever the screen's DPI.
    EXPECT_EQ(program.splitter->effectiveHandleWidth96(), 7);
    // SendMessageW runs the edit's window procedure before returning, so the handler has run once
    // by the next line.
    SendMessageW(program.inTE->hwnd(), WM_KEYDOWN, 'X', 0);
    EXPECT_EQ(keys, 1);
}

// The DPI of a window: GetDpiForWindow where the system has it, LOGPIXELSY otherwise; both
// are the prefix's DPI under Wine.
TEST(Dpi, WindowDpiIsTheSystemsDpi) {
    ProgramWindow program;
    // open returns an empty text on success.
    ASSERT_EQ(program.open(), "");
    HDC dc = GetDC(program.hwnd());
    const int deviceDpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(program.hwnd(), dc);
    EXPECT_EQ(toolkit::dpiForWindow(program.hwnd()), deviceDpi);
    // VORNHALT_DPI is optional; when it is set, the window's DPI must also equal its number.
    if (const char* configured = std::getenv("VORNHALT_DPI")) {
        EXPECT_EQ(toolkit::dpiForWindow(program.hwnd()), std::atoi(configured));
    }
}

}  // namespace
}  // namespace vornhalt::testing
