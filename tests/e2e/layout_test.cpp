// The running program's layout, read and driven from outside: where the vertical box puts
// the splitter, the escape button and the site link; how the splitter shares a change of
// width; dragging its handle with the real mouse.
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
    HandleDrag drag(app);
    // A press of the right button on the handle, a move within it and one away from it, and
    // the release in the margin above the splitter (over an edit the release would open its
    // menu): no drag.
    ASSERT_TRUE(app.waitPlaced(app.handle));
    RECT handle{};
    GetWindowRect(app.handle, &handle);
    const auto onHandleRow = [&](int splitterX, LONG y) {
        POINT screen{splitterX, 0};
        ClientToScreen(app.splitter, &screen);
        return POINT{screen.x, y};
    };
    const LONG middle = (handle.top + handle.bottom) / 2;
    constexpr DWORD moveDeadlineMs = 10000;
    ASSERT_TRUE(moveMouseTo(onHandleRow(start + 2, middle), moveDeadlineMs));
    HandleDrag::buttons(MOUSEEVENTF_RIGHTDOWN);
    ASSERT_TRUE(moveMouseTo(onHandleRow(start + 1, middle), moveDeadlineMs));
    ASSERT_TRUE(moveMouseTo(onHandleRow(start + 2 - 50, handle.top - 3), moveDeadlineMs));
    HandleDrag::buttons(MOUSEEVENTF_RIGHTUP);
    // Then the left button, pressed, moved and held. Input is handled in order, so once the
    // handle holds the capture, the right button's input has been handled.
    ASSERT_EQ(drag.press(2), "");
    EXPECT_EQ(handleX(), start) << "the right button's press and moves moved the handle";
    ASSERT_EQ(drag.moveTo(start - 40), "");
    ASSERT_EQ(drag.moveTo(start - 80), "");
    EXPECT_EQ(leftWidth(), left) << "the panes moved during the drag";
    EXPECT_EQ(rightWidth(), right) << "the panes moved during the drag";
    ASSERT_EQ(drag.release(), "");
    // The two panes move in one deferred positioning, which this process may see half done.
    ASSERT_TRUE(app.waitFor([&] { return leftWidth() == start - 80 && panesMeetTheHandle(); }))
        << "left pane " << leftWidth() << ", right pane " << rightWidth() << ", handle at " << handleX();
    EXPECT_EQ(handleX(), start - 80);
    EXPECT_EQ(rightWidth(), right + 80);
}

}  // namespace
}  // namespace vornhalt::testing
