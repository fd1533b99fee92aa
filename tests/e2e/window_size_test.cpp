// The window never becomes smaller than its minimum outer size, 800 by 600 at 96 dpi scaled
// to the window's DPI; larger sizes are kept.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

// The scaled minimum for the DPI that this Wine prefix (or system) runs at.
SIZE scaledMinimum(int dpi) {
    switch (dpi) {
    case 96:
        return {800, 600};
    case 120:
        return {1000, 750};
    case 144:
        return {1200, 900};
    default:
        return {MulDiv(800, dpi, 96), MulDiv(600, dpi, 96)};
    }
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

SIZE outerSize(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

struct SizeCase {
    const char* name;
    int width;   // asked for; negative: the minimum plus that many pixels
    int height;
    bool raisedWidth;
    bool raisedHeight;
};

const SizeCase sizeCases[] = {
    {"both below", 400, 300, true, true},
    {"width below", 300, -200, true, false},
    {"height below", -150, 200, false, true},
    {"both above", -100, -50, false, false},
};

TEST(WindowSize, MovesBelowTheMinimumAreRaisedLargerSizesKept) {
    ProgramUnderTest app;
    ASSERT_EQ(app.open(), "");
    const int dpi = systemDpi();
    const SIZE minimum = scaledMinimum(dpi);
    for (const SizeCase& row : sizeCases) {
        const int width = row.width < 0 ? minimum.cx - row.width : row.width;
        const int height = row.height < 0 ? minimum.cy - row.height : row.height;
        MoveWindow(app.main, 10, 10, width, height, TRUE);
        const SIZE got = outerSize(app.main);
        const SIZE want{row.raisedWidth ? minimum.cx : width, row.raisedHeight ? minimum.cy : height};
        EXPECT_EQ(got.cx, want.cx) << row.name << " at " << dpi << " dpi: asked " << width << " x " << height;
        EXPECT_EQ(got.cy, want.cy) << row.name << " at " << dpi << " dpi: asked " << width << " x " << height;
    }
    EXPECT_EQ(app.closeAndWait(), 0u);
}

// The system's default size for a new window is kept where it is above the minimum.
TEST(WindowSize, OpensAtTheDefaultSizeRaisedToTheMinimum) {
    ProgramUnderTest app;
    ASSERT_EQ(app.open(), "");
    const SIZE minimum = scaledMinimum(systemDpi());
    const SIZE got = outerSize(app.main);
    EXPECT_GE(got.cx, minimum.cx);
    EXPECT_GE(got.cy, minimum.cy);
    // The client-area container covers the whole client area.
    RECT client{};
    GetClientRect(app.main, &client);
    const RECT container = rectIn(app.container, app.main);
    EXPECT_EQ(container.left, 0);
    EXPECT_EQ(container.top, 0);
    EXPECT_EQ(container.right, client.right);
    EXPECT_EQ(container.bottom, client.bottom);
    EXPECT_EQ(app.closeAndWait(), 0u);
}

}  // namespace
}  // namespace vornhalt::testing
