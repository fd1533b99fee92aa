// The focus that the window gives itself after a layout, the delayed selection that can
// follow it, and the focus memory across deactivation, on the toolkit's window in-process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>

#include "tests/support/windows.h"
#include "tests/win32/program_window.h"
#include "toolkit/setup.h"

namespace vornhalt::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when an edit is sent the selection of its whole text, then lets it through.
class SelectAllClock {
public:
    explicit SelectAllClock(HWND edit) : edit_(edit) {
        current = this;
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelectAllClock::procedure)));
    }
    ~SelectAllClock() {
        SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        current = nullptr;
    }
    SelectAllClock(const SelectAllClock&) = delete;
    SelectAllClock& operator=(const SelectAllClock&) = delete;

    int count() const { return count_; }
    Clock::time_point last() const { return last_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == EM_SETSEL && wParam == 0 && static_cast<int>(lParam) == -1) {
            ++current->count_;
            current->last_ = Clock::now();
        }
        return CallWindowProcW(current->previous_, window, message, wParam, lParam);
    }

    static inline SelectAllClock* current = nullptr;
    HWND edit_;
    WNDPROC previous_ = nullptr;
    int count_ = 0;
    Clock::time_point last_;
};

class WindowFocus : public ::testing::Test {
public:
    // Where the focus can be put before a step.
    enum class Where { Nowhere, MainWindow, OtherWindow, OutputEdit, Button };

protected:
    void SetUp() override {
        ASSERT_EQ(program.open(), "");
        ASSERT_TRUE(program.pumpUntil([&] { return GetFocus() == input(); })) << "the first layout gave no focus";
        setRawWindowText(input(), u"abcdef");
        setRawWindowText(output(), u"uvwxyz");
    }
    void TearDown() override {
        if (other) {
            DestroyWindow(other);
        }
    }

    HWND input() const { return program.inTE->hwnd(); }
    HWND output() const { return program.outTE->hwnd(); }
    HWND main() const { return program.hwnd(); }

    // The message loop's handling, noting the toolkit's wake-up message when it reaches the
    // input edit; the queued work runs after each message only while `draining` is set.
    PumpHooks watchingHooks() {
        PumpHooks hooks = program.hooks();
        hooks.dispatchOne = [this, inner = hooks.dispatchOne](MSG& message) {
            if (message.hwnd == input() && message.message == toolkit::wakeMessage()) {
                ++wakes;
            }
            return inner(message);
        };
        hooks.afterEach = [this, inner = hooks.afterEach] {
            if (draining) {
                inner();
            }
        };
        return hooks;
    }
    bool pumpWatching(const std::function<bool()>& condition) {
        return pumpUntil(condition, pumpDeadlineMs, watchingHooks());
    }

    HWND window(Where where) {
        switch (where) {
        case Where::Nowhere:
            return nullptr;
        case Where::MainWindow:
            return main();
        case Where::OtherWindow:
            // Another top-level window of this thread, which can hold the focus.
            if (!other) {
                other = CreateWindowExW(0, L"EDIT", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr,
                                        nullptr, nullptr, nullptr);
            }
            return other;
        case Where::OutputEdit:
            return output();
        case Where::Button:
            return program.button->hwnd();
        }
        return nullptr;
    }

    ProgramWindow program;
    HWND other = nullptr;
    int wakes = 0;
    bool draining = true;
};

struct FirstControlCase {
    const char* name;
    std::function<void(ProgramWindow&)> change;
    HWND (*want)(ProgramWindow&);
};

HWND wantInput(ProgramWindow& program) { return program.inTE->hwnd(); }
HWND wantOutput(ProgramWindow& program) { return program.outTE->hwnd(); }
HWND wantButton(ProgramWindow& program) { return program.button->hwnd(); }
HWND wantNone(ProgramWindow&) { return nullptr; }

void dropTabStop(HWND window) { SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~WS_TABSTOP); }

// Visible (with every ancestor), enabled and a tab stop, in child-window order; the splitter
// and its handle, neither of them a tab stop, are passed over.
const FirstControlCase firstControlCases[] = {
    {"as built", [](ProgramWindow&) {}, wantInput},
    {"input edit disabled", [](ProgramWindow& p) { EnableWindow(p.inTE->hwnd(), FALSE); }, wantOutput},
    {"input edit hidden", [](ProgramWindow& p) { ShowWindow(p.inTE->hwnd(), SW_HIDE); }, wantOutput},
    {"input edit without its tab stop", [](ProgramWindow& p) { dropTabStop(p.inTE->hwnd()); }, wantOutput},
    {"both edits disabled",
     [](ProgramWindow& p) {
         EnableWindow(p.inTE->hwnd(), FALSE);
         EnableWindow(p.outTE->hwnd(), FALSE);
     },
     wantButton},
    {"splitter hidden, the edits' own style still visible",
     [](ProgramWindow& p) { ShowWindow(p.splitter->hwnd(), SW_HIDE); }, wantButton},
    {"no tab stop anywhere",
     [](ProgramWindow& p) {
         for (HWND window : {p.inTE->hwnd(), p.outTE->hwnd(), p.button->hwnd(), p.link->hwnd()}) {
             dropTabStop(window);
         }
     },
     wantNone},
};

TEST(FirstFocusableControl, IsTheFirstVisibleEnabledTabStopInChildOrder) {
    for (const FirstControlCase& row : firstControlCases) {
        ProgramWindow program;
        ASSERT_EQ(program.open(), "") << row.name;
        row.change(program);
        EXPECT_EQ(toolkit::findFirstFocusableControl(program.window()), row.want(program)) << row.name;
    }
}

TEST_F(WindowFocus, WithoutAFocusableControlALayoutLeavesTheFocusAlone) {
    for (HWND control : {input(), output(), program.button->hwnd(), program.link->hwnd()}) {
        dropTabStop(control);
    }
    SetFocus(main());
    toolkit::ensureFocusAfterLayout(program.window());
    EXPECT_EQ(GetFocus(), main());
}

// Where the focus was when a layout ended, where it goes, and whether the input edit's whole
// text is selected afterwards: only when the focus came to it from another window of this
// thread, no sooner than 1 ms later, through the queue.
struct AfterLayoutCase {
    const char* name;
    WindowFocus::Where before;
    bool toInput;  // the focus goes to the input edit; else it stays where it was
    bool selectsAll;
};

const AfterLayoutCase afterLayoutCases[] = {
    {"no focus", WindowFocus::Where::Nowhere, true, false},
    {"the main window itself", WindowFocus::Where::MainWindow, true, true},
    {"another window of the thread", WindowFocus::Where::OtherWindow, true, true},
    {"the output edit", WindowFocus::Where::OutputEdit, false, false},
    {"the escape button", WindowFocus::Where::Button, false, false},
};

class FocusAfterLayout : public WindowFocus, public ::testing::WithParamInterface<AfterLayoutCase> {};

TEST_P(FocusAfterLayout, GoesToTheFirstControlOnlyFromOutsideTheWindowsControls) {
    const AfterLayoutCase& row = GetParam();
    SendMessageW(input(), EM_SETSEL, 2, 2);
    const HWND before = window(row.before);
    SetFocus(before);
    ASSERT_EQ(GetFocus(), before) << row.name;
    SelectAllClock clock(input());
    const Clock::time_point called = Clock::now();
    toolkit::ensureFocusAfterLayout(program.window());

    EXPECT_EQ(GetFocus(), row.toInput ? input() : before) << row.name;
    EXPECT_EQ(clock.count(), 0) << row.name << ": the selection is not made during the focus call";
    if (row.selectsAll) {
        // The call is queued before the wake-up message is posted, so another message may run
        // it first; the wake-up message comes all the same.
        EXPECT_TRUE(pumpWatching([&] { return clock.count() > 0 && wakes > 0; }))
            << row.name << ": selections " << clock.count() << ", wake-up messages to the edit " << wakes;
        ASSERT_EQ(clock.count(), 1) << row.name;
        EXPECT_GE(clock.last() - called, std::chrono::milliseconds(1)) << row.name << ": selected too soon";
        EXPECT_EQ(selectionOf(input()), (Selection{0, 6})) << row.name;
    } else {
        program.pump();
        EXPECT_EQ(selectionOf(input()), (Selection{2, 2})) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(From, FocusAfterLayout, ::testing::ValuesIn(afterLayoutCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
});

// The selection call waits in the UI thread's queue, behind the wake-up message posted to
// the edit, until the loop runs the queued work.
TEST_F(WindowFocus, DelayedSelectionRunsFromTheQueueAfterTheWakeUpMessage) {
    SetFocus(main());
    SelectAllClock clock(input());
    draining = false;
    toolkit::ensureFocusAfterLayout(program.window());
    ASSERT_TRUE(pumpWatching([&] { return wakes > 0; })) << "no wake-up message reached the edit";
    EXPECT_EQ(clock.count(), 0) << "selected before the queued work ran";
    toolkit::UiQueue::instance().drain();
    EXPECT_EQ(clock.count(), 1);
    EXPECT_EQ(selectionOf(input()), (Selection{0, 6}));
}

TEST_F(WindowFocus, DelayedSelectionDoesNothingOnceTheFocusHasMovedOn) {
    SendMessageW(input(), EM_SETSEL, 2, 2);
    SetFocus(main());
    SelectAllClock clock(input());
    draining = false;
    toolkit::ensureFocusAfterLayout(program.window());
    ASSERT_EQ(GetFocus(), input());
    SetFocus(output());
    ASSERT_TRUE(pumpWatching([&] { return wakes > 0; })) << "no wake-up message reached the edit";
    toolkit::UiQueue::instance().drain();
    EXPECT_EQ(clock.count(), 0);
    EXPECT_EQ(selectionOf(input()), (Selection{2, 2}));
    EXPECT_EQ(GetFocus(), output());
}

// WM_ACTIVATE as the system sends it, step by step: only its low word is read, and it is
// always answered 0 without the default handling, which would focus the main window itself.
TEST_F(WindowFocus, ActivationGivesBackWhatDeactivationRemembered) {
    toolkit::MainWindow& window = program.window();
    HWND button = program.button->hwnd();
    const auto activate = [&](WPARAM wParam) { return SendMessageW(main(), WM_ACTIVATE, wParam, 0); };

    SetFocus(output());
    EXPECT_EQ(activate(WA_INACTIVE), 0);
    EXPECT_EQ(window.focus().rememberedFocus, output());
    EXPECT_EQ(toolkit::activeMainWindow(), nullptr);

    SetFocus(button);
    EXPECT_EQ(activate(WA_ACTIVE), 0);
    EXPECT_EQ(GetFocus(), output()) << "WA_ACTIVE";
    EXPECT_EQ(toolkit::activeMainWindow(), &window);

    SetFocus(button);
    EXPECT_EQ(activate(MAKEWPARAM(WA_CLICKACTIVE, 1)), 0);
    EXPECT_EQ(GetFocus(), output()) << "WA_CLICKACTIVE, minimised flag in the high word";

    SetFocus(button);
    EXPECT_EQ(activate(3), 0);
    EXPECT_EQ(GetFocus(), button) << "an unknown state changes nothing";
    EXPECT_EQ(window.focus().rememberedFocus, output());

    // Deactivated with no focus: nothing is remembered, and activation focuses nothing.
    SetFocus(nullptr);
    EXPECT_EQ(activate(WA_INACTIVE), 0);
    EXPECT_EQ(window.focus().rememberedFocus, nullptr);
    EXPECT_EQ(activate(WA_ACTIVE), 0);
    EXPECT_EQ(GetFocus(), nullptr) << "activation with nothing remembered focused a window";
    EXPECT_EQ(toolkit::activeMainWindow(), &window);
}

// A real deactivation while no window of the thread has the focus, and the activation after
// it: nothing is remembered, and the system is left no default handling that would focus the
// main window itself.
TEST_F(WindowFocus, RealActivationWithNothingRememberedFocusesNoWindow) {
    HWND other = window(Where::OtherWindow);
    SetForegroundWindow(main());
    ASSERT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == main(); }));
    SetFocus(nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == other; }));
    EXPECT_EQ(program.window().focus().rememberedFocus, nullptr);
    SetForegroundWindow(main());
    ASSERT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == main(); }));
    program.pump();
    if (runningOnWine() && GetFocus() == main()) {
        // Wine's activation focuses the activated window itself whenever the focus is not
        // inside it once WM_ACTIVATE has returned, default handling or not; Windows leaves
        // that to DefWindowProc, which the window does not call.
        GTEST_SKIP() << "Wine gave the activated main window the focus itself";
    }
    EXPECT_EQ(GetFocus(), nullptr) << "activation with nothing remembered focused a window";
}

}  // namespace
}  // namespace vornhalt::testing
