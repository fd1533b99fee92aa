// The running program's layout, read and driven from outside: where the vertical box puts
// the splitter, the escape button and the site link; how the splitter shares a change of
// width; dragging its handle with posted mouse messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/program_under_test.h"
#include "tests/support/dpi_metrics.h"
#include "tests/support/layout_check.h"

namespace vornhalt::testing {
namespace {

struct Box {
    int x, y, width, height;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Box& b) {
        return out << "(x " << b.x << ", y " << b.y << ", " << b.width << " x " << b.height << ")";
    }
};

Box boxIn(HWND window, HWND reference) {
    const RECT r = rectIn(window, reference);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class RunningLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.open(), "");
        const int dpi = systemDpi();
        ASSERT_TRUE(metricsFor(dpi) && controlMetricsFor(dpi)) << "no pixel values for dpi " << dpi;
        px = *metricsFor(dpi);
        sizes = *controlMetricsFor(dpi);
    }
    void TearDown() override { EXPECT_EQ(app.closeAndWait(), 0u); }

    Box splitter() const { return boxIn(app.splitter, app.container); }
    int handleX() const { return boxIn(app.handle, app.splitter).x; }
    int leftWidth() const { return boxIn(app.input, app.splitter).width; }
    int rightWidth() const { return boxIn(app.output, app.splitter).width; }

    WindowLayout layout() const {
        return readLayout({app.main, app.container, app.splitter, app.button, app.link, app.input, app.handle,
                           app.output});
    }

    // The panes and the handle fill the splitter side by side, the handle between them.
    bool panesMeetTheHandle() const { return splitterProblems(layout(), px.handle).empty(); }

    // Resizes from outside and waits for the splitter to take its new width.
    bool resizeBy(int dx) {
        RECT bounds{};
        GetWindowRect(app.main, &bounds);
        const int want = splitter().width + dx;
        SetWindowPos(app.main, nullptr, 0, 0, bounds.right - bounds.left + dx, bounds.bottom - bounds.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return app.waitFor([&] { return splitter().width == want && panesMeetTheHandle(); });
    }

    // A mouse message to the handle with the mouse at x in the splitter's client area. The
    // system's own pointer goes there first: while the handle holds the capture, the moves
    // that the system makes up from the pointer reach it as well.
    void mouse(UINT message, WPARAM buttons, int splitterX) const {
        POINT screen{splitterX, 7};
        ClientToScreen(app.splitter, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(app.handle, message, buttons, MAKELPARAM(splitterX - handleX(), 7));
    }

    ProgramUnderTest app;
    DpiMetrics px{};
    ControlMetrics sizes{};
};

// The link's text comes from the build's settings, so its width is taken as placed; its
// height is one line of the control font.
TEST_F(RunningLayout, BoxPlacesTheSplitterTheButtonAndTheLink) {
    // The written-out sizes were measured with the font the system renders for the control
    // font; another font would fail this for a reason not the layout's.
    ASSERT_EQ(controlFontMismatch(sizes), "");
    for (const char* name : {"as opened", "one pixel narrower"}) {
        if (std::string(name) != "as opened") {
            ASSERT_TRUE(resizeBy(-1));
        }
        const WindowLayout got = layout();
        EXPECT_EQ(layoutProblems(got, {px, sizes.button.height, {0, sizes.lineHeight}}), "")
            << name << " at " << px.dpi << " dpi; got " << describe(got);
    }
}

TEST_F(RunningLayout, WideningIsSharedBetweenThePanes) {
    const int regular = splitter().width - px.handle;
    ASSERT_EQ(leftWidth(), regular - regular / 2) << "the first division";
    ASSERT_EQ(rightWidth(), regular / 2) << "the first division";
    const int left = leftWidth();
    const int right = rightWidth();
    ASSERT_TRUE(resizeBy(3));
    EXPECT_EQ(leftWidth(), left + 1);
    EXPECT_EQ(rightWidth(), right + 2);
    ASSERT_TRUE(resizeBy(1));
    EXPECT_EQ(leftWidth(), left + 2);
    EXPECT_EQ(rightWidth(), right + 2);
}

TEST_F(RunningLayout, DraggingTheHandleMovesOnlyItThenThePanesMeetIt) {
    const int start = handleX();
    const int left = leftWidth();
    const int right = rightWidth();
    // A press of the right button and a move: no drag.
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, start + 2);
    mouse(WM_MOUSEMOVE, MK_RBUTTON, start + 2 - 50);
    mouse(WM_RBUTTONUP, 0, start + 2 - 50);
    // Then the left button, pressed, moved and held.
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, start + 2);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 2 - 40);
    ASSERT_TRUE(app.waitFor([&] { return handleX() == start - 40; })) << "handle at " << handleX();
    mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 2 - 80);
    ASSERT_TRUE(app.waitFor([&] { return handleX() == start - 80; }))
        << "handle at " << handleX() << ": the right button's move counted";
    EXPECT_EQ(leftWidth(), left) << "the panes moved during the drag";
    EXPECT_EQ(rightWidth(), right) << "the panes moved during the drag";
    mouse(WM_LBUTTONUP, 0, start + 2 - 80);
    // The two panes move in one deferred positioning, which this process may see half done.
    ASSERT_TRUE(app.waitFor([&] { return leftWidth() == start - 80 && panesMeetTheHandle(); }))
        << "left pane " << leftWidth() << ", right pane " << rightWidth() << ", handle at " << handleX();
    EXPECT_EQ(handleX(), start - 80);
    EXPECT_EQ(rightWidth(), right + 80);
}

}  // namespace
}  // namespace vornhalt::testing
