// Layout passes on the toolkit's window in this process: where the vertical box puts the
// splitter, the escape button and the site link, the window's minimum, when passes run and
// what applying their results touches.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/spy.h"
#include "tests/win32/layout_expectations.h"
#include "toolkit/dpi.h"
#include "toolkit/measure.h"

namespace vornhalt::testing {
namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(program.open(), "");
        const int dpi = systemDpi();
        ASSERT_TRUE(metricsFor(dpi) && controlMetricsFor(dpi)) << "no pixel values for dpi " << dpi;
        // The written-out sizes were measured with the font the system renders for the control
        // font; another font would fail every case below for a reason not the layout's.
        ASSERT_EQ(controlFontMismatch(*controlMetricsFor(dpi)), "");
    }

    // Changes the outer size as the system does for a program's request, then lets the
    // queued result be applied.
    void resizeBy(int dx, int dy) {
        const core::Size outer = outerSize(program.hwnd());
        SetWindowPos(program.hwnd(), nullptr, 0, 0, outer.width + dx, outer.height + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.pump();
    }

    // The box's three items and the splitter's three children where the measures say.
    void expectTable(const std::string& caseName) {
        const WindowMeasures m = measureWindow(program);
        expectTable(caseName, m.sizes.button.height);
    }
    void expectTable(const std::string& caseName, int buttonHeight) {
        const WindowMeasures m = measureWindow(program);
        const WindowLayout got = readLayout(layoutWindows(program));
        EXPECT_EQ(layoutProblems(got, {m.px, buttonHeight, m.link}), "")
            << caseName << ": " << m.describe() << "; got " << describe(got);
    }

    ProgramWindow program;
};

// The width that the window opened with and one pixel less: one of the two leaves an odd
// room beside the link.
TEST_F(Layout, EveryControlStandsWhereTheBoxPutsIt) {
    expectTable("as opened");
    resizeBy(-1, 0);
    expectTable("one pixel narrower");
    resizeBy(-40, -25);
    expectTable("41 pixels narrower, 25 lower");
}

TEST_F(Layout, ItemsAreMeasuredFromTheControlFontAndTheControls) {
    const WindowMeasures m = measureWindow(program);
    const int dpi = m.px.dpi;
    const core::DialogBaseUnits units = toolkit::dialogBaseUnits(*program.button);
    EXPECT_EQ(units.x, m.sizes.baseX) << "dpi " << dpi;
    EXPECT_EQ(units.y, m.sizes.baseY) << "dpi " << dpi;

    const core::LayoutItem edit = toolkit::measureItem(*program.inTE, dpi);
    EXPECT_EQ(edit.flags, 63u);
    EXPECT_EQ(edit.minimum, m.sizes.editMinimum) << "20 x 12 dialog units";
    EXPECT_EQ(edit.preferred, m.px.editPreferred);

    const core::LayoutItem button = toolkit::measureItem(*program.button, dpi);
    EXPECT_EQ(button.flags, 4u);
    EXPECT_EQ(button.preferred, m.sizes.button);
    EXPECT_EQ(button.minimum, button.preferred);

    const core::LayoutItem link = toolkit::measureItem(*program.link, dpi);
    EXPECT_EQ(link.flags, 0u);
    EXPECT_EQ(link.preferred, m.link);
    EXPECT_EQ(link.preferred, m.sizes.siteLink);
    EXPECT_EQ(link.minimum, m.link);

    const core::LayoutItem handle = toolkit::measureItem(*program.splitter->children()[1], dpi);
    EXPECT_EQ(handle.flags, 42u);
    EXPECT_EQ(handle.minimum, (core::Size{m.px.handle, 0}));
    EXPECT_EQ(handle.preferred, handle.minimum);

    const core::LayoutItem splitter = toolkit::measureItem(*program.splitter, dpi);
    EXPECT_EQ(splitter.flags, 63u);
    EXPECT_EQ(splitter.minimum, m.sizes.splitterMinimum);
    EXPECT_FALSE(splitter.preferred);

    for (const core::LayoutItem* item : {&edit, &button, &link, &handle, &splitter}) {
        EXPECT_TRUE(item->visible);
        EXPECT_EQ(item->stretch, 1);
        EXPECT_EQ(item->explicitMin, core::Size{});
        EXPECT_EQ(item->explicitMax, core::Size{});
    }
}

// Without a text the button is 50 x 14 dialog units exactly, and the box gives it that height.
TEST_F(Layout, EscapeButtonWithoutTextIs50By14DialogUnits) {
    ASSERT_EQ(program.button->setText(""), std::nullopt);
    program.pump();
    const WindowMeasures m = measureWindow(program);
    const core::Size want = m.sizes.emptyButton;
    EXPECT_EQ(toolkit::measureItem(*program.button, m.px.dpi).preferred, want) << m.describe();
    EXPECT_EQ(rectInParent(program.button->hwnd()).height, want.height) << m.describe();
    expectTable("button without text", want.height);
}

TEST_F(Layout, SiteLinkStandsOneLineOfItsFontHigh) {
    const WindowMeasures m = measureWindow(program);
    const core::Rect link = rectInParent(program.link->hwnd());
    EXPECT_GT(link.height, 0) << m.describe();
    EXPECT_LE(link.height, m.sizes.lineHeight) << "one line of the control font, " << m.describe();
    EXPECT_EQ((core::Size{link.width, link.height}), m.link) << "the control's one-line size";
    EXPECT_EQ((core::Size{link.width, link.height}), m.sizes.siteLink) << "the size measured for this text";
}

TEST_F(Layout, WindowNeverSmallerThanItsMinimum) {
    const WindowMeasures m = measureWindow(program);
    const core::Size frame{outerSize(program.hwnd()).width - clientSize(program.hwnd()).width,
                           outerSize(program.hwnd()).height - clientSize(program.hwnd()).height};
    const core::Size boxMinimum = m.sizes.boxMinimum;
    const core::Size layoutMinimum{boxMinimum.width + frame.width, boxMinimum.height + frame.height};
    EXPECT_EQ(program.window().layoutMinimumOuterSize(), layoutMinimum) << m.describe();

    const core::Size scaled = m.px.minimumOuter;
    MINMAXINFO info{};
    SendMessageW(program.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, std::max(layoutMinimum.width, scaled.width));
    EXPECT_EQ(info.ptMinTrackSize.y, std::max(layoutMinimum.height, scaled.height));

    SetWindowPos(program.hwnd(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    program.pump();
    EXPECT_EQ(outerSize(program.hwnd()), scaled) << "asked for 100 x 100 at dpi " << m.px.dpi;
    expectTable("at the minimum size");
}

// The system's size-and-move loop sends these around a drag of the frame.
TEST_F(Layout, DuringALiveResizeTheControlsFollowBeforeTheSizeNoticeReturns) {
    SendMessageW(program.hwnd(), WM_ENTERSIZEMOVE, 0, 0);
    const core::Size outer = outerSize(program.hwnd());
    SetWindowPos(program.hwnd(), nullptr, 0, 0, outer.width - 37, outer.height - 21,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    expectTable("inside the live resize, nothing pumped");

    // Requests from the widgets wait for the end of the live resize.
    MessageSpy button(program.button->hwnd());
    program.link->requestLayout();
    program.pump();
    EXPECT_EQ(std::count_if(button.messages().begin(), button.messages().end(),
                            [](const RecordedMessage& m) { return m.message == BCM_GETIDEALSIZE; }),
              0)
        << "a widget's request measured the window during the live resize";
    SendMessageW(program.hwnd(), WM_EXITSIZEMOVE, 0, 0);
}

TEST_F(Layout, ChangeOfDpiLaysOutForTheSuggestedRectangle) {
    RECT bounds{};
    GetWindowRect(program.hwnd(), &bounds);
    const RECT suggested{bounds.left, bounds.top, bounds.right + 61, bounds.bottom + 33};
    const int dpi = toolkit::dpiForWindow(program.hwnd());
    SendMessageW(program.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    program.pump();
    EXPECT_EQ(outerSize(program.hwnd()), (core::Size{suggested.right - suggested.left, suggested.bottom - suggested.top}));
    expectTable("after WM_DPICHANGED");
}

// A move to a monitor of another DPI after the user dragged the handle: the pane sizes and
// growths stay, so the division stays where it was dragged and the suggested rectangle's
// change of width is shared as any other (each pixel to the pane that has gained less, on a
// tie to the one that took the pass's previous pixel, the first pixel of a pass to the left).
// Wine never sends WM_DPICHANGED itself, nor can it move a window to another DPI, so the
// window keeps its own DPI (its margins and handle) and only the suggested size is new.
struct DpiMove {
    const char* name;
    int toldDpi;
    int dx, dy;        // the suggested outer size less the current one
    int focused;       // the control given the focus, in tab order: 0 input edit ... 3 site link
    PaneWidths evenStart;  // change of the widths after an even first division (growths 0 and 0)
    PaneWidths oddStart;   // and after an odd one (growths 1 and 0)
};
const DpiMove dpiMoves[] = {
    {"To120Dpi10WiderOutputEditFocused", 120, 10, 8, 1, {5, 5}, {4, 6}},            // L R R L ..., R R L L ...
    {"To192Dpi3NarrowerEscapeButtonFocused", 192, -3, -2, 2, {-1, -2}, {-2, -1}},  // L R R, L L R
    {"To168Dpi1WiderSiteLinkFocused", 168, 1, 0, 3, {1, 0}, {0, 1}},
    {"To96Dpi480WiderInputEditFocused", 96, 480, 300, 0, {240, 240}, {240, 240}},  // a multiple of 4: even
};

void PrintTo(const DpiMove& move, std::ostream* out) { *out << move.name; }

class LayoutDpiMove : public Layout, public ::testing::WithParamInterface<DpiMove> {
protected:
    HWND handle() const { return program.splitter->children()[1]->hwnd(); }
    PaneWidths widths() const {
        return {rectInParent(program.inTE->hwnd()).width, rectInParent(program.outTE->hwnd()).width};
    }
    // A button going down or up with the mouse where it already is.
    static void mouseButton(POINT at, DWORD flag) {
        INPUT button = mouseInputAt(at, flag);
        SendInput(1, &button, sizeof button);
    }

    // Drags the handle with real input until the left pane is that wide, each step awaited
    // before the next: the press until the handle holds the capture, the move until the
    // handle stands there, the release until the panes meet it.
    void dragLeftPaneTo(int width) {
        RECT bounds{};
        GetWindowRect(handle(), &bounds);
        const POINT pressed{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        const int startX = rectInParent(handle()).x;
        ASSERT_TRUE(moveMouseTo(pressed, pumpDeadlineMs)) << "the mouse did not reach the handle";
        mouseButton(pressed, MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(program.pumpUntil([&] { return GetCapture() == handle(); })) << "the press took no capture";
        const POINT released{pressed.x + width - startX, pressed.y};
        ASSERT_TRUE(moveMouseTo(released, pumpDeadlineMs));
        ASSERT_TRUE(program.pumpUntil([&] { return rectInParent(handle()).x == width; }))
            << "handle at " << rectInParent(handle()).x << ", want " << width;
        mouseButton(released, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(program.pumpUntil([&] {
            return GetCapture() != handle() && widths().left == width &&
                   splitterProblems(readLayout(layoutWindows(program)), metricsFor(systemDpi())->handle).empty();
        })) << "panes " << widths() << " after the release";
    }
};

TEST_P(LayoutDpiMove, KeepsTheDraggedDivisionAndTheFocus) {
    const DpiMove& move = GetParam();
    const int h = metricsFor(systemDpi())->handle;
    const int firstRegular = rectInParent(program.splitter->hwnd()).width - h;
    const bool odd = firstRegular % 2 != 0;
    HWND controls[] = {program.inTE->hwnd(), program.outTE->hwnd(), program.button->hwnd(), program.link->hwnd()};
    HWND focused = controls[move.focused];
    SetFocus(focused);
    program.pump();
    ASSERT_EQ(GetFocus(), focused);

    constexpr int dragged = 400;
    dragLeftPaneTo(dragged);
    if (HasFatalFailure()) return;
    const PaneWidths before{dragged, rectInParent(program.splitter->hwnd()).width - dragged - h};
    ASSERT_EQ(widths(), before) << "after the drag";
    ASSERT_EQ(GetFocus(), focused) << "the drag moved the focus";

    RECT bounds{};
    GetWindowRect(program.hwnd(), &bounds);
    const RECT suggested{bounds.left, bounds.top, bounds.right + move.dx, bounds.bottom + move.dy};
    SendMessageW(program.hwnd(), WM_DPICHANGED, MAKEWPARAM(move.toldDpi, move.toldDpi),
                 reinterpret_cast<LPARAM>(&suggested));
    program.pump();
    EXPECT_EQ(outerSize(program.hwnd()), (core::Size{suggested.right - suggested.left, suggested.bottom - suggested.top}));
    const PaneWidths change = odd ? move.oddStart : move.evenStart;
    EXPECT_EQ(widths(), (PaneWidths{before.left + change.left, before.right + change.right}))
        << "from " << before << ", " << move.dx << " wider, " << (odd ? "odd" : "even") << " first division";
    EXPECT_EQ(GetFocus(), focused) << "the focus moved";
    expectTable(std::string("after ") + move.name);
}

INSTANTIATE_TEST_SUITE_P(Move, LayoutDpiMove, ::testing::ValuesIn(dpiMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// The messages that moving or sizing a window sends it.
std::vector<RecordedMessage> positionTraffic(const MessageSpy& spy) {
    std::vector<RecordedMessage> moves;
    std::copy_if(spy.messages().begin(), spy.messages().end(), std::back_inserter(moves), [](const RecordedMessage& m) {
        return m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED || m.message == WM_SIZE ||
               m.message == WM_MOVE;
    });
    return moves;
}

TEST_F(Layout, ResultThatChangesNothingMovesNothing) {
    struct Spied {
        const char* name;
        HWND window;
    };
    const Spied windows[] = {
        {"splitter", program.splitter->hwnd()},   {"input edit", program.inTE->hwnd()},
        {"handle", program.splitter->children()[1]->hwnd()}, {"output edit", program.outTE->hwnd()},
        {"escape button", program.button->hwnd()}, {"site link", program.link->hwnd()},
    };
    std::vector<std::unique_ptr<MessageSpy>> spies;
    for (const Spied& spied : windows) {
        spies.push_back(std::make_unique<MessageSpy>(spied.window));
    }
    program.button->requestLayout();
    program.pump();
    ASSERT_EQ(countOf(*spies[4], BCM_GETIDEALSIZE), 1) << "the request ran no pass";
    ASSERT_EQ(countOf(*spies[5], LM_GETIDEALSIZE), 1) << "the request ran no pass";
    for (std::size_t i = 0; i < spies.size(); ++i) {
        EXPECT_EQ(compareSequence(positionTraffic(*spies[i]), {}, windows[i].name), "");
    }
}

TEST_F(Layout, RequestsInsideTheClickedEventRunOnceAfterIt) {
    ASSERT_EQ(toolkit::activeMainWindow(), &program.window()) << "the window must be active for the hold";
    MessageSpy button(program.button->hwnd());
    const core::Rect linkBefore = rectInParent(program.link->hwnd());
    long passesInside = -1;
    core::Rect linkInside;
    program.button->clicked.attach([&] {
        // Two requests: a longer link text and a new caption.
        static_cast<void>(program.link->setText(std::string(siteMarkup) + " and more"));
        static_cast<void>(program.button->setText("ESCAPE CODE NOW"));
        passesInside = countOf(button, BCM_GETIDEALSIZE);
        linkInside = rectInParent(program.link->hwnd());
    });
    program.sendClicked();
    EXPECT_EQ(passesInside, 0) << "a pass ran inside the clicked event";
    EXPECT_EQ(linkInside, linkBefore) << "the link moved inside the clicked event";
    EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), 1) << "passes started when the event ended";
    program.pump();
    EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), 1) << "passes after the event";
    EXPECT_EQ(program.escapes, 1);
    EXPECT_GT(rectInParent(program.link->hwnd()).width, linkBefore.width);
    expectTable("after the clicked event");
}

// A box setting equal to the current one changes nothing; a new one asks for one pass.
TEST_F(Layout, BoxSettingRequestsAPassOnlyWhenItChanges) {
    toolkit::Container& container = program.window().clientArea();
    ASSERT_TRUE(container.box());
    core::BoxSettings wider = *container.box();
    wider.spacing = core::boxSpacing96 + 1;
    struct Case {
        const char* name;
        core::BoxSettings box;
        long passes;
    };
    const Case cases[] = {
        {"the current settings again", *container.box(), 0},
        {"a new spacing", wider, 1},
        {"that spacing again", wider, 0},
    };
    for (const Case& row : cases) {
        MessageSpy button(program.button->hwnd());
        EXPECT_EQ(container.setBox(row.box), std::nullopt) << row.name;
        program.pump();
        EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), row.passes) << row.name;
        EXPECT_TRUE(container.box() == row.box) << row.name;
    }
    const core::Rect splitter = rectInParent(program.splitter->hwnd());
    EXPECT_EQ(rectInParent(program.button->hwnd()).y - (splitter.y + splitter.height),
              core::scale96(wider.spacing, toolkit::dpiForWindow(program.hwnd())))
        << "the new spacing above the escape button";
}

// Applying the control font changes what a control measures, so it asks for a layout; a font
// that is not sent again asks for nothing.
TEST_F(Layout, ApplyingTheControlFontRequestsAPass) {
    struct Case {
        const char* name;
        toolkit::Widget* widget;
        bool force;  // sent even when it is the font last applied
        long passes;
    };
    const Case cases[] = {
        {"escape button, sent", program.button, true, 1},
        {"escape button, already applied", program.button, false, 0},
        {"input edit, sent", program.inTE, true, 1},
        {"site link, sent", program.link, true, 1},
    };
    for (const Case& row : cases) {
        MessageSpy button(program.button->hwnd());
        row.widget->applyControlFont(row.force);
        program.pump();
        EXPECT_EQ(countOf(button, BCM_GETIDEALSIZE), row.passes) << row.name;
    }
    expectTable("after the control font");
}

}  // namespace
}  // namespace vornhalt::testing
