// The horizontal splitter on the toolkit's window in this process: its first division, how
// later changes of width are shared, and dragging its handle with posted mouse messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/spy.h"
#include "tests/win32/layout_expectations.h"
#include "toolkit/setup.h"

namespace vornhalt::testing {
namespace {

using Widths = PaneWidths;

class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(program.open(), "");
        measures = measureWindow(program);
        ASSERT_NE(measures.px.handle, 0) << "no pixel values for dpi " << measures.px.dpi;
    }

    HWND handle() const { return program.splitter->children()[1]->hwnd(); }
    int handleX() const { return rectInParent(handle()).x; }
    int splitterWidth() const { return rectInParent(program.splitter->hwnd()).width; }
    Widths widths() const {
        return {rectInParent(program.inTE->hwnd()).width, rectInParent(program.outTE->hwnd()).width};
    }
    // Whether the regular space of the first division was odd: its extra pixel went left,
    // so the left pane had gained one more than the right.
    bool oddFirstDivision() const { return (firstSplitterWidth - measures.px.handle) % 2 != 0; }

    void resizeBy(int dx) {
        const core::Size outer = outerSize(program.hwnd());
        SetWindowPos(program.hwnd(), nullptr, 0, 0, outer.width + dx, outer.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.pump();
    }

    // A mouse message as the handle gets it with the mouse at x in the splitter's client
    // area: its coordinates are relative to the handle, wherever the handle is now. The
    // system's own pointer goes there first: while the handle holds the capture, the moves
    // that the system makes up from the pointer reach it as well.
    void mouse(UINT message, WPARAM buttons, int splitterX) {
        POINT screen{splitterX, 10};
        ClientToScreen(program.splitter->hwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(handle(), message, buttons, MAKELPARAM(splitterX - handleX(), 10));
        program.pump();
    }

    ProgramWindow program;
    WindowMeasures measures;
    int firstSplitterWidth = 0;
};

// What erasing the window's background paints over a bitmap of one colour.
COLORREF erasedColour(HWND window, COLORREF before) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH fill = CreateSolidBrush(before);
    const RECT all{0, 0, 4, 4};
    FillRect(memory, &all, fill);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
    const COLORREF got = GetPixel(memory, 1, 1);
    SelectObject(memory, previous);
    DeleteObject(fill);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return got;
}

std::vector<RecordedMessage> moves(const MessageSpy& spy) {
    std::vector<RecordedMessage> got;
    std::copy_if(spy.messages().begin(), spy.messages().end(), std::back_inserter(got), [](const RecordedMessage& m) {
        return m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED;
    });
    return got;
}

TEST_F(Splitter, FirstDivisionHalvesTheRegularSpaceWithTheOddPixelLeft) {
    const int regular = splitterWidth() - measures.px.handle;
    EXPECT_EQ(widths(), (Widths{regular - regular / 2, regular / 2})) << "regular space " << regular;
    EXPECT_EQ(rectInParent(handle()).width, measures.px.handle) << "dpi " << measures.px.dpi;

    const LONG style = GetWindowLongW(handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS), WS_CHILD | WS_VISIBLE);
    SendMessageW(handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
}

// Each pixel goes to the pane that has gained less (widening) or more (narrowing); on a tie
// to the one that took the pass's previous pixel, and the first pixel of a pass to the left.
TEST_F(Splitter, ChangesOfWidthAreSharedPixelByPixel) {
    firstSplitterWidth = splitterWidth();
    struct Step {
        int dx;
        Widths evenStart;  // change of the widths after an even first division (growths 0 and 0)
        Widths oddStart;   // and after an odd one (growths 1 and 0)
    };
    const Step steps[] = {
        {3, {1, 2}, {1, 2}},     // left, right, right; or right, right, left
        {1, {1, 0}, {1, 0}},     // the lesser growth, or on a tie the left pane
        {-10, {-5, -5}, {-6, -4}},
    };
    for (const Step& step : steps) {
        const Widths before = widths();
        resizeBy(step.dx);
        const Widths change = oddFirstDivision() ? step.oddStart : step.evenStart;
        EXPECT_EQ(widths(), (Widths{before.left + change.left, before.right + change.right}))
            << "from " << before << " by " << step.dx << (oddFirstDivision() ? ", odd" : ", even") << " first division";
        EXPECT_EQ(widths().left + measures.px.handle + widths().right, splitterWidth());
    }
}

struct Release {
    const char* name;
    UINT message;
    WPARAM buttonsAfter;  // what the release leaves down
};
const Release releases[] = {
    {"LeftButtonUp", WM_LBUTTONUP, 0},
    {"RightButtonUp", WM_RBUTTONUP, MK_LBUTTON},
};

class SplitterDrag : public Splitter, public ::testing::WithParamInterface<Release> {};

TEST_P(SplitterDrag, MovesOnlyTheHandleUntilTheReleaseThenThePanesMeetIt) {
    firstSplitterWidth = splitterWidth();
    const int h = measures.px.handle;
    const int start = handleX();
    const Widths before = widths();
    MessageSpy input(program.inTE->hwnd());
    MessageSpy output(program.outTE->hwnd());

    mouse(WM_LBUTTONDOWN, MK_LBUTTON, start + 2);
    ASSERT_EQ(program.splitter->draggedHandle(), program.splitter->children()[1]);
    EXPECT_EQ(GetCapture(), handle());
    EXPECT_EQ(erasedColour(handle(), RGB(1, 2, 3)), GetSysColor(COLOR_BTNSHADOW)) << "dragging colour";
    for (int distance : {30, 60, 100}) {
        mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 2 - distance);
        EXPECT_EQ(handleX(), start - distance);
    }
    EXPECT_EQ(widths(), before) << "the panes changed during the drag";
    EXPECT_EQ(compareSequence(moves(input), {}, "input edit during the drag"), "");
    EXPECT_EQ(compareSequence(moves(output), {}, "output edit during the drag"), "");

    const Release& release = GetParam();
    mouse(release.message, release.buttonsAfter, start + 2 - 100);
    EXPECT_EQ(program.splitter->draggedHandle(), nullptr);
    const int at = start - 100;
    EXPECT_EQ(handleX(), at);
    EXPECT_EQ(rectInParent(program.inTE->hwnd()), (core::Rect{0, 0, at, rectInParent(program.inTE->hwnd()).height}));
    EXPECT_EQ(rectInParent(program.outTE->hwnd()).x, at + h);
    EXPECT_EQ(widths(), (Widths{at, splitterWidth() - at - h}));
    EXPECT_EQ(program.splitter->state().panes[0].explicitSize, at);
    EXPECT_EQ(program.splitter->state().panes[1].explicitSize, splitterWidth() - at - h);
    EXPECT_EQ(erasedColour(handle(), RGB(1, 2, 3)), RGB(1, 2, 3)) << "the idle handle erases nothing";

    // Moves after the end of the drag do nothing.
    mouse(WM_MOUSEMOVE, release.buttonsAfter, start + 2 - 150);
    EXPECT_EQ(handleX(), at);
    if (release.buttonsAfter & MK_LBUTTON) {
        mouse(WM_LBUTTONUP, 0, start + 2 - 150);
    }
    EXPECT_NE(GetCapture(), handle());

    // The dragged division moves with later changes of width, shared as before the drag,
    // and the drag no longer pins a width.
    const Widths dragged = widths();
    resizeBy(10);
    const Widths change = oddFirstDivision() ? Widths{4, 6} : Widths{5, 5};
    EXPECT_EQ(widths(), (Widths{dragged.left + change.left, dragged.right + change.right}))
        << (oddFirstDivision() ? "odd" : "even") << " first division";
    EXPECT_EQ(program.splitter->state().panes[0].explicitSize, 0);
    EXPECT_EQ(program.splitter->state().panes[1].explicitSize, 0);
}

// Both panes are resumed before the one pass that gives them their new widths; a left-button
// release that then lets the capture go ends nothing a second time.
TEST_P(SplitterDrag, OneReleaseRunsOneLayoutPass) {
    const int start = handleX();
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, start + 2);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 2 - 40);
    ASSERT_EQ(handleX(), start - 40);
    MessageSpy button(program.button->hwnd());
    const Release& release = GetParam();
    mouse(release.message, release.buttonsAfter, start + 2 - 40);
    EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), 1) << "passes for one release";
    if (release.buttonsAfter & MK_LBUTTON) {
        mouse(WM_LBUTTONUP, 0, start + 2 - 40);
        EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), 1) << "passes after the left button went up as well";
    }
    EXPECT_NE(GetCapture(), handle());
    EXPECT_EQ(widths(), (Widths{start - 40, splitterWidth() - (start - 40) - measures.px.handle}));
}

INSTANTIATE_TEST_SUITE_P(Release, SplitterDrag, ::testing::ValuesIn(releases),
                         [](const auto& info) { return std::string(info.param.name); });

// No release comes when the handle loses the mouse capture mid-drag: another window takes the
// mouse, or a menu, a dialog or Alt+Tab ends the mode. The drag ends there, as a release at
// the handle's place would end it.
TEST_F(Splitter, DragEndsWhenTheHandleLosesTheCapture) {
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    struct Loss {
        const char* name;
        HWND taker;  // the window that takes the capture; none: it is released
    };
    const Loss losses[] = {
        {"another window takes the capture", other},
        {"the capture is released", nullptr},
    };
    const int h = measures.px.handle;
    for (const Loss& loss : losses) {
        const int start = handleX();
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, start + 2);
        ASSERT_EQ(GetCapture(), handle()) << loss.name;
        mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 2 - 60);
        ASSERT_EQ(handleX(), start - 60) << loss.name;

        MessageSpy button(program.button->hwnd());
        if (loss.taker) {
            SetCapture(loss.taker);
        } else {
            ReleaseCapture();
        }
        program.pump();
        const int at = start - 60;
        const Widths met{at, splitterWidth() - at - h};
        EXPECT_EQ(program.splitter->draggedHandle(), nullptr) << loss.name;
        EXPECT_EQ(widths(), met) << loss.name << ": the panes meet the handle";
        EXPECT_EQ(rectInParent(program.outTE->hwnd()).x, at + h) << loss.name;
        EXPECT_EQ(erasedColour(handle(), RGB(1, 2, 3)), RGB(1, 2, 3)) << loss.name << ": the handle stays shaded";
        EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), 1) << loss.name << ": passes";

        // A later move without the button moves nothing.
        mouse(WM_MOUSEMOVE, 0, start + 2 - 180);
        EXPECT_EQ(handleX(), at) << loss.name;
        EXPECT_EQ(widths(), met) << loss.name;
        ReleaseCapture();
        program.pump();
    }
    DestroyWindow(other);
}

TEST_F(Splitter, DragStopsWhereAPaneIsAtItsMinimumWidth) {
    const int h = measures.px.handle;
    const int minimum = measures.sizes.editMinimum.width;  // 20 dialog units
    struct Case {
        const char* name;
        int distance;
        int wantX;
    };
    const Case cases[] = {
        {"far left", -5000, minimum},
        {"far right", 5000, splitterWidth() - minimum - h},
    };
    for (const Case& c : cases) {
        const int start = handleX();
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, start + 1);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, start + 1 + c.distance);
        EXPECT_EQ(handleX(), c.wantX) << c.name;
        mouse(WM_LBUTTONUP, 0, start + 1 + c.distance);
        EXPECT_EQ(widths(), (Widths{c.wantX, splitterWidth() - c.wantX - h})) << c.name;
    }
}

TEST_F(Splitter, OnlyAPressOfTheLeftButtonAloneStartsADrag) {
    struct Press {
        const char* name;
        UINT down;
        WPARAM buttons;
        UINT up;
        bool drags;
    };
    const Press presses[] = {
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON, WM_RBUTTONUP, false},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, WM_MBUTTONUP, false},
        {"left with right down", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, WM_LBUTTONUP, false},
        {"left with middle down", WM_LBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, WM_LBUTTONUP, false},
        {"left with Shift and Ctrl", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, WM_LBUTTONUP, true},
    };
    for (const Press& press : presses) {
        const int start = handleX();
        const Widths before = widths();
        mouse(press.down, press.buttons, start + 2);
        mouse(WM_MOUSEMOVE, press.buttons, start + 2 - 50);
        EXPECT_EQ(handleX(), press.drags ? start - 50 : start) << press.name;
        EXPECT_EQ(program.splitter->draggedHandle() != nullptr, press.drags) << press.name;
        mouse(press.up, 0, start + 2 - 50);
        EXPECT_EQ(program.splitter->draggedHandle(), nullptr) << press.name;
        if (!press.drags) {
            EXPECT_EQ(widths(), before) << press.name;
        }
    }
}

}  // namespace
}  // namespace vornhalt::testing
