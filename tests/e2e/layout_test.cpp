// The running program's layout, read and driven from outside: where the vertical box puts
// the splitter, the escape button and the site link; how the splitter shares a change of
// width; dragging its handle with the real mouse.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

// Margin, spacing and handle width in pixels at each DPI.
struct DpiMetrics {
    int dpi;
    int margin;
    int spacing;
    int handle;
};
constexpr DpiMetrics dpiMetrics[] = {
    {96, 9, 6, 5}, {120, 11, 8, 6}, {144, 14, 9, 8}, {168, 16, 11, 9}, {192, 18, 12, 10},
};

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::optional<DpiMetrics> metricsFor(int dpi) {
    for (const DpiMetrics& row : dpiMetrics) {
        if (row.dpi == dpi) {
            return row;
        }
    }
    return std::nullopt;
}

// The control font, "MS Shell Dlg 2" at 8 points for the DPI: its line height and its
// dialog base units.
struct FontUnits {
    int lineHeight = 0;
    int baseX = 0;
    int baseY = 0;
};

FontUnits controlFontUnits(int dpi) {
    LOGFONTW description{};
    description.lfHeight = -MulDiv(8, dpi, 72);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = CLEARTYPE_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(description.lfFaceName, L"MS Shell Dlg 2");
    HFONT font = CreateFontIndirectW(&description);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SIZE letters{};
    GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return {metrics.tmHeight, (letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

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
        ASSERT_TRUE(metricsFor(dpi)) << "no pixel values for dpi " << dpi;
        px = *metricsFor(dpi);
        font = controlFontUnits(dpi);
    }
    void TearDown() override { EXPECT_EQ(app.closeAndWait(), 0u); }

    Box splitter() const { return boxIn(app.splitter, app.container); }
    int handleX() const { return boxIn(app.handle, app.splitter).x; }
    int leftWidth() const { return boxIn(app.input, app.splitter).width; }
    int rightWidth() const { return boxIn(app.output, app.splitter).width; }

    // The panes and the handle fill the splitter side by side, the handle between them.
    bool panesMeetTheHandle() const {
        const Box left = boxIn(app.input, app.splitter);
        const Box right = boxIn(app.output, app.splitter);
        return left.x == 0 && left.width == handleX() && right.x == handleX() + px.handle &&
               right.x + right.width == splitter().width;
    }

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
    FontUnits font;
};

TEST_F(RunningLayout, BoxPlacesTheSplitterTheButtonAndTheLink) {
    for (const char* name : {"as opened", "one pixel narrower"}) {
        if (std::string(name) != "as opened") {
            ASSERT_TRUE(resizeBy(-1));
        }
        RECT client{};
        GetClientRect(app.container, &client);
        const int m = px.margin;
        const int g = px.spacing;
        const int inner = client.right - 2 * m;
        const Box s = splitter();
        const Box button = boxIn(app.button, app.container);
        const Box link = boxIn(app.link, app.container);
        const std::string context = std::string(name) + " at " + std::to_string(px.dpi) + " dpi, client " +
                                    std::to_string(client.right) + " x " + std::to_string(client.bottom);
        EXPECT_EQ(s, (Box{m, m, inner, s.height})) << "splitter, " << context;
        EXPECT_GE(button.height, MulDiv(14, font.baseY, 8)) << "escape button, " << context;
        EXPECT_EQ(button, (Box{m, m + s.height + g, inner, button.height})) << "escape button, " << context;
        EXPECT_GT(link.height, 0) << context;
        EXPECT_LE(link.height, font.lineHeight) << "the link stands one line high, " << context;
        EXPECT_EQ(link, (Box{m + (inner - link.width) / 2, button.y + button.height + g, link.width, link.height}))
            << "site link, " << context;
        EXPECT_EQ(link.y + link.height, client.bottom - m) << "the splitter takes the rest, " << context;

        EXPECT_EQ(boxIn(app.input, app.splitter), (Box{0, 0, leftWidth(), s.height})) << context;
        EXPECT_EQ(boxIn(app.handle, app.splitter), (Box{leftWidth(), 0, px.handle, s.height})) << context;
        EXPECT_TRUE(panesMeetTheHandle()) << context;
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
