// Layout passes on the toolkit's window in this process: where the vertical box puts the
// splitter, the escape button and the site link, the window's minimum, when passes run and
// what applying their results touches.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/dpi.h"
#include "tests/support/spy.h"
#include "tests/win32/layout_expectations.h"
#include "toolkit/measure.h"

namespace vornhalt::testing {
namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(program.open(), "");
        ASSERT_TRUE(metricsFor(toolkit::dpiForWindow(program.hwnd())))
            << "no pixel values for dpi " << toolkit::dpiForWindow(program.hwnd());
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
        const BoxRects want = expectedBoxRects(m);
        const std::string context = caseName + ": " + m.describe();
        EXPECT_EQ(rectInParent(program.window().clientArea().hwnd()),
                  (core::Rect{0, 0, clientSize(program.hwnd()).width, clientSize(program.hwnd()).height}))
            << context;
        EXPECT_EQ(rectInParent(program.splitter->hwnd()), want.splitter) << "splitter, " << context;
        EXPECT_EQ(rectInParent(program.button->hwnd()), want.button) << "escape button, " << context;
        const core::Rect link = rectInParent(program.link->hwnd());
        EXPECT_EQ(link, want.link) << "site link, " << context;

        // Centred: when the room beside the link is odd, the left gap is the narrower one.
        const int leftGap = link.x - m.px.margin;
        const int rightGap = m.client.width - m.px.margin - (link.x + link.width);
        const int room = m.client.width - 2 * m.px.margin - m.link.width;
        EXPECT_EQ(rightGap - leftGap, room % 2) << "link gaps " << leftGap << " and " << rightGap << ", " << context;

        // The panes and the handle fill the splitter from left to right.
        const core::Rect left = rectInParent(program.inTE->hwnd());
        const core::Rect handle = rectInParent(program.splitter->children()[1]->hwnd());
        const core::Rect right = rectInParent(program.outTE->hwnd());
        const int height = want.splitter.height;
        EXPECT_EQ(left, (core::Rect{0, 0, left.width, height})) << "input edit, " << context;
        EXPECT_EQ(handle, (core::Rect{left.width, 0, m.px.handle, height})) << "handle, " << context;
        EXPECT_EQ(right, (core::Rect{left.width + m.px.handle, 0, want.splitter.width - left.width - m.px.handle,
                                     height}))
            << "output edit, " << context;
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
    EXPECT_EQ(units.x, m.font.baseX) << "dpi " << dpi;
    EXPECT_EQ(units.y, m.font.baseY) << "dpi " << dpi;

    const core::LayoutItem edit = toolkit::measureItem(*program.inTE, dpi);
    EXPECT_EQ(edit.flags, 63u);
    EXPECT_EQ(edit.minimum, m.editMinimum) << "20 x 12 dialog units";
    EXPECT_EQ(edit.preferred, (core::Size{core::scale96(100, dpi), core::scale96(100, dpi)}));

    const core::LayoutItem button = toolkit::measureItem(*program.button, dpi);
    EXPECT_EQ(button.flags, 4u);
    EXPECT_EQ(button.preferred, (core::Size{m.buttonMinWidth, m.buttonHeight}));
    EXPECT_EQ(button.minimum, button.preferred);

    const core::LayoutItem link = toolkit::measureItem(*program.link, dpi);
    EXPECT_EQ(link.flags, 0u);
    EXPECT_EQ(link.preferred, m.link);
    EXPECT_EQ(link.minimum, m.link);

    const core::LayoutItem handle = toolkit::measureItem(*program.splitter->children()[1], dpi);
    EXPECT_EQ(handle.flags, 42u);
    EXPECT_EQ(handle.minimum, (core::Size{m.px.handle, 0}));
    EXPECT_EQ(handle.preferred, handle.minimum);

    const core::LayoutItem splitter = toolkit::measureItem(*program.splitter, dpi);
    EXPECT_EQ(splitter.flags, 63u);
    EXPECT_EQ(splitter.minimum, (core::Size{2 * m.editMinimum.width + m.px.handle, m.editMinimum.height}));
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
    const core::Size want{MulDiv(50, m.font.baseX, 4), MulDiv(14, m.font.baseY, 8)};
    EXPECT_EQ(toolkit::measureItem(*program.button, m.px.dpi).preferred, want) << m.describe();
    EXPECT_EQ(rectInParent(program.button->hwnd()).height, want.height) << m.describe();
    expectTable("button without text");
}

TEST_F(Layout, SiteLinkStandsOneLineOfItsFontHigh) {
    const WindowMeasures m = measureWindow(program);
    const core::Rect link = rectInParent(program.link->hwnd());
    EXPECT_GT(link.height, 0) << m.describe();
    EXPECT_LE(link.height, m.font.lineHeight) << "one line of the control font, " << m.describe();
    EXPECT_EQ((core::Size{link.width, link.height}), m.link) << "the control's one-line size";
}

TEST_F(Layout, WindowNeverSmallerThanItsMinimum) {
    const WindowMeasures m = measureWindow(program);
    const core::Size frame{outerSize(program.hwnd()).width - clientSize(program.hwnd()).width,
                           outerSize(program.hwnd()).height - clientSize(program.hwnd()).height};
    const int margins = 2 * m.px.margin;
    const core::Size boxMinimum{
        margins + std::max({2 * m.editMinimum.width + m.px.handle, m.buttonMinWidth, m.link.width}),
        margins + m.editMinimum.height + m.buttonHeight + m.link.height + 2 * m.px.spacing};
    const core::Size layoutMinimum{boxMinimum.width + frame.width, boxMinimum.height + frame.height};
    EXPECT_EQ(program.window().layoutMinimumOuterSize(), layoutMinimum) << m.describe();

    const core::Size scaled{core::scale96(800, m.px.dpi), core::scale96(600, m.px.dpi)};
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
