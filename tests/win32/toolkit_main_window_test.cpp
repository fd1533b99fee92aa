// The main window's own behaviour: sizes, DPI changes, the queue, applying layout results,
// build failures, the one-time set-up's panic.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/dpi_metrics.h"
#include "tests/support/spy.h"
#include "tests/win32/program_window.h"
#include "toolkit/dpi.h"
#include "toolkit/font.h"
#include "toolkit/setup.h"

namespace vornhalt::testing {
namespace {

// Size of the whole window including its frame, taken from screen coordinates: a rectangle from
// (20, 30) to (820, 630) gives 800 x 600.
core::Size outerSize(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The RECT is mapped as its two corner points from screen coordinates into the parent's client
// coordinates, the frame that layout rectangles use.
RECT rectInParent(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// 800 x 600 in 96-dpi units, written out per DPI; the DPI as the system gives it for the
// window's screen, not as the toolkit reads it.
core::Size scaledMinimum(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    // A DPI without a listed entry records a non-fatal failure and returns an empty size, so the
    // calling test goes on and fails its comparisons.
    const std::optional<DpiMetrics> metrics = metricsFor(dpi);
    if (!metrics) {
        ADD_FAILURE() << "no minimum size listed for " << dpi << " dpi";
        return {};
    }
    return metrics->minimumOuter;
}

TEST(MainWindow, MinimumTrackingSizeIsTheScaledMinimumOnceShownAndNotSuspended) {
    // Before the show (no requested outer size yet) the system's own answer stands.
    core::MaybeError error;
    std::unique_ptr<toolkit::MainWindow> unshown = toolkit::MainWindow::Create(error);
    ASSERT_FALSE(error.has_value());
    // nullopt means the sizes were accepted.
    ASSERT_EQ(unshown->setMinMaxSize96({800, 600}, {}), std::nullopt);
    MINMAXINFO before{};
    // The values 1 and 2 are markers: if they come back, the window left the minimum untouched.
    before.ptMinTrackSize = {1, 2};
    SendMessageW(unshown->hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&before));
    EXPECT_EQ(before.ptMinTrackSize.x, 1);
    EXPECT_EQ(before.ptMinTrackSize.y, 2);
    // The unshown window is destroyed before the built program's window is made.
    unshown.reset();

    ProgramWindow program;
    program.built = toolkit::build(program.description());
    ASSERT_FALSE(program.built.error.has_value());
    const core::Size minimum = scaledMinimum(program.hwnd());
    MINMAXINFO info{};
    info.ptMinTrackSize = {1, 2};
    SendMessageW(program.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, minimum.width);
    EXPECT_EQ(info.ptMinTrackSize.y, minimum.height);

    // Suspension switches the answer off again; it is cleared afterwards so the window is left in
    // its normal state.
    program.window().setSuspended(true);
    info.ptMinTrackSize = {1, 2};
    SendMessageW(program.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 1) << "a suspended window answers no minimum";
    program.window().setSuspended(false);
}

// When the system's default size is below the minimum, the window opens at the minimum and
// the next pass is made for that size, not for the smaller one asked for.
TEST(MainWindow, StartRaisesASmallWindowAndRequestsItsRealSize) {
    ProgramWindow program;
    program.built = toolkit::build(program.description());
    ASSERT_FALSE(program.built.error.has_value());
    // The window is hidden and shrunk to 500 x 400 without being moved, so the show starts from a
    // size under the minimum.
    ShowWindow(program.hwnd(), SW_HIDE);
    SetWindowPos(program.hwnd(), nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    program.window().show();
    // start comes after show. Both the outer size and the size the next layout pass asks for must
    // be the minimum, not 500 x 400.
    program.window().start();
    const core::Size minimum = scaledMinimum(program.hwnd());
    EXPECT_EQ(outerSize(program.hwnd()), minimum);
    EXPECT_EQ(program.window().requestedOuterSize(), minimum);
}

struct DpiChangeCase {
    const char* name;
    int width;  // negative: the minimum plus that many pixels
    int height;
    // Whether the window must end at the minimum rather than at the suggested size.
    bool raised;
};

// One suggestion the window must raise, one it must take as it is.
const DpiChangeCase dpiChangeCases[] = {
    {"suggested below the minimum", 300, 200, true},
    {"suggested above the minimum", -40, -30, false},
};

// Wine never sends WM_DPICHANGED itself; the test sends it as the system would, for the
// DPI that the window has.
TEST(MainWindow, DpiChangeTakesTheSuggestedRectangleRaisedToTheMinimum) {
    ProgramWindow program;
    ASSERT_EQ(program.open(), "");
    const int dpi = toolkit::dpiForWindow(program.hwnd());
    const core::Size minimum = scaledMinimum(program.hwnd());
    for (const DpiChangeCase& row : dpiChangeCases) {
        // A negative entry is subtracted, so it adds its magnitude: -40 with a minimum width of
        // 900 gives 940.
        const int width = row.width < 0 ? minimum.width - row.width : row.width;
        const int height = row.height < 0 ? minimum.height - row.height : row.height;
        RECT suggested{20, 30, 20 + width, 30 + height};
        // MAKEWPARAM(dpi, dpi) gives both axes the DPI the window already has, so the font must
        // stay the cache's entry for that DPI. lParam points at the suggested outer rectangle.
        SendMessageW(program.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT bounds{};
        GetWindowRect(program.hwnd(), &bounds);
        // The suggested position is kept in both rows, even when the size is raised.
        EXPECT_EQ(bounds.left, 20) << row.name;
        EXPECT_EQ(bounds.top, 30) << row.name;
        const core::Size want = row.raised ? minimum : core::Size{width, height};
        EXPECT_EQ(outerSize(program.hwnd()), want) << row.name;
        EXPECT_EQ(program.window().requestedOuterSize(), want) << row.name;
        EXPECT_FALSE(program.window().suspended()) << row.name << ": resumed after the change";
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(program.inTE->hwnd(), WM_GETFONT, 0, 0));
        EXPECT_EQ(font, toolkit::FontCache::instance().get(dpi)) << row.name;
    }
}

// A layout result moves only windows the toolkit knows whose rectangle changed, and the
// queue keeps only the newest unapplied result of a window.
TEST(MainWindow, LayoutResultsMoveOnlyWhatChangedAndTheNewestWins) {
    ProgramWindow program;
    ASSERT_EQ(program.open(), "");
    HWND container = program.window().clientArea().hwnd();
    HWND button = program.button->hwnd();
    HWND link = program.link->hwnd();
    const RECT buttonBefore = rectInParent(button);
    const core::Rect unchanged{buttonBefore.left, buttonBefore.top, buttonBefore.right - buttonBefore.left,
                               buttonBefore.bottom - buttonBefore.top};
    // A 5 x 5 child the toolkit did not create, placed inside the client-area container.
    HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, container, nullptr, nullptr, nullptr);

    MessageSpy buttonSpy(button);
    // Each result maps a container window to child handles and their new rectangles. The older
    // result moves only the link; the newer holds the button's current rectangle, a new link
    // rectangle and the stranger.
    toolkit::LayoutResult older{{{container, {{link, {1, 2, 3, 4}}}}}};
    toolkit::LayoutResult newer{{{container, {{button, unchanged}, {link, {5, 6, 70, 20}}, {stranger, {0, 0, 50, 50}}}}}};
    // Both results are posted for the same window before any drain, so the newer one replaces the
    // older in the queue.
    toolkit::UiQueue::instance().postLayoutResult(program.hwnd(), older);
    toolkit::UiQueue::instance().postLayoutResult(program.hwnd(), newer);
    std::vector<int> calls;
    // Plain callbacks are not merged; both run, in posting order.
    toolkit::UiQueue::instance().post(program.hwnd(), [&] { calls.push_back(1); });
    toolkit::UiQueue::instance().post(program.hwnd(), [&] { calls.push_back(2); });
    toolkit::UiQueue::instance().drain();

    const RECT linkNow = rectInParent(link);
    EXPECT_EQ(linkNow.left, 5);
    EXPECT_EQ(linkNow.top, 6);
    EXPECT_EQ(linkNow.right - linkNow.left, 70);
    EXPECT_EQ(linkNow.bottom - linkNow.top, 20);
    // The spy must see no message at all for the button, because its rectangle equals the one it
    // already has.
    EXPECT_EQ(compareSequence(buttonSpy.messages(), {}, "an unchanged rectangle"), "");
    const RECT strangerNow = rectInParent(stranger);
    // Still 5 wide after the drain.
    EXPECT_EQ(strangerNow.right - strangerNow.left, 5) << "a window the toolkit does not know was moved";
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    DestroyWindow(stranger);
}

// A creation that the system refuses stops the build: the window is destroyed unshown and
// the error names the function.
thread_local const wchar_t* refusedClass = nullptr;

// A CBT hook that fails window creation for the class named in refusedClass, because a nonzero
// return for HCBT_CREATEWND makes CreateWindowEx fail. A class given as an atom (IS_INTRESOURCE)
// is not compared, since it is not a string. Names are compared without regard to case, as window
// class names are.
LRESULT CALLBACK refuseCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if (!IS_INTRESOURCE(create.lpszClass) && _wcsicmp(create.lpszClass, refusedClass) == 0) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Counts each enumerated window into the int that lParam points at; returning TRUE keeps the
// enumeration going.
BOOL CALLBACK countWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST(MainWindow, RefusedCreationStopsTheBuildAndLeavesNoWindow) {
    // The set-up runs before any hook is in place.
    toolkit::ensureSetUp();
    for (const wchar_t* className : {toolkit::mainWindowClassName, toolkit::containerClassName, L"ToolbarWindow32",
                                     L"msctls_statusbar32", toolkit::splitterClassName, L"EDIT",
                                     toolkit::splitterHandleClassName, L"BUTTON", L"SysLink"}) {
        refusedClass = className;
        // The hook covers this thread only and is removed right after the build, so it refuses
        // nothing outside the build.
        HHOOK hook = SetWindowsHookExW(WH_CBT, refuseCreation, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        ProgramWindow program;
        program.built = toolkit::build(program.description());
        UnhookWindowsHookEx(hook);
        ASSERT_TRUE(program.built.error.has_value()) << "refusing " << className;
        // rfind with position 0 can only match at the start, so this checks that the error text
        // begins with that prefix.
        EXPECT_EQ(program.built.error->text.rfind("CreateWindowEx failed", 0), 0u)
            << "refusing " << className << ": got " << program.built.error->text;
        EXPECT_EQ(program.built.window, nullptr);
        int windows = 0;
        // EnumThreadWindows lists the thread's top-level windows; zero means nothing the failed
        // build made was left behind.
        EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&windows));
        EXPECT_EQ(windows, 0) << "refusing " << className << ": a window was left";
    }
}

TEST(MainWindow, RunReturnsZeroAndTheErrorWhenTheBuildFails) {
    toolkit::ensureSetUp();
    // Refusing the link fails the build. The run must return 0 with the error, and no event
    // handler may have been called.
    refusedClass = L"SysLink";
    HHOOK hook = SetWindowsHookExW(WH_CBT, refuseCreation, nullptr, GetCurrentThreadId());
    ProgramWindow program;
    const toolkit::RunResult result = toolkit::run(program.description());
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(program.escapes, 0);
    EXPECT_TRUE(program.activations.empty());
}

TEST(MainWindow, RunEndsWithTheQuitCode) {
    ProgramWindow program;
    toolkit::decl::MainWindow description = program.description();
    // The quit message is queued before run, so run's message loop picks it up and returns 5 as
    // the exit code.
    PostQuitMessage(5);
    const toolkit::RunResult result = toolkit::run(std::move(description));
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_FALSE(result.error.has_value());
}

// The cache's font outlives every window that used it.
TEST(MainWindow, TheSharedFontSurvivesTheWindow) {
    HFONT font = nullptr;
    {
        ProgramWindow program;
        ASSERT_EQ(program.open(), "");
        // The link's font is taken while the window exists; the end of the block destroys the
        // program.
        font = reinterpret_cast<HFONT>(SendMessageW(program.link->hwnd(), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
    }
    // GetObjectType returns 0 for a handle that is no longer a GDI object, so OBJ_FONT shows the
    // font was not deleted along with the windows.
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
}

TEST(SetUpPanic, WritesThePanicAndEndsWithStatusTwo) {
    // EXPECT_EXIT runs the call in a child process. The pattern must match the start of what it
    // writes to stderr, with any thread number, and the exit status must be 2.
    EXPECT_EXIT(toolkit::panic("RegisterClassEx"), ::testing::ExitedWithCode(2),
                "^panic: RegisterClassEx\n\nthread \\d+ \\[running\\]:\n");
}

}  // namespace
}  // namespace vornhalt::testing
