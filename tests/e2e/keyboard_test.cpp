// The keyboard in the running program, driven with real keys from outside: the tab order and
// the selection that it gives the edits, Escape and Enter, no mnemonics, and the focus across
// deactivation, resizing and a splitter drag.
//
// Every window of the program that takes the keyboard focus is traced, in order, through the
// focus events that the system reports to accessibility clients (EVENT_OBJECT_FOCUS, out of
// context). Keys are handled in the order they are given, so after a key whose effect is a
// known focus move (Tab) the trace holds everything that the keys before it did to the focus:
// each step asserts exactly which windows took the focus, and that nothing else did.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/utf.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/pump.h"

namespace vornhalt::testing {
namespace {

class FocusTrace {
public:
    FocusTrace() {
        current = this;
        // Every process: the program's first focus comes before its process id is known here.
        hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &FocusTrace::onEvent, 0, 0,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    }
    ~FocusTrace() {
        if (hook_) {
            UnhookWinEvent(hook_);
        }
        current = nullptr;
    }
    FocusTrace(const FocusTrace&) = delete;
    FocusTrace& operator=(const FocusTrace&) = delete;

    bool installed() const { return hook_ != nullptr; }
    void follow(DWORD processId) { processId_ = processId; }

    // The windows of the program that took the focus since the last take, once `last` has
    // taken it (or the deadline has passed). The events arrive as messages of this thread.
    std::vector<HWND> takeUntil(HWND last) {
        pumpUntil([&] { return std::find(pending_.begin(), pending_.end(), last) != pending_.end(); },
                  pumpDeadlineMs);
        return take();
    }
    // Those that have arrived by now.
    std::vector<HWND> take() {
        pumpPending();
        std::vector<HWND> taken;
        taken.swap(pending_);
        return taken;
    }
    // Every window of the program that took the focus during the test.
    const std::vector<HWND>& history() const { return history_; }

private:
    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (!current || object != OBJID_CLIENT || child != CHILDID_SELF) {
            return;
        }
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (current->processId_ && owner != current->processId_) {
            return;
        }
        current->pending_.push_back(window);
        current->history_.push_back(window);
    }

    static inline FocusTrace* current = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    DWORD processId_ = 0;
    std::vector<HWND> pending_;
    std::vector<HWND> history_;
};

// The caret of the program's UI thread: the window that owns it and where it stands.
struct Caret {
    HWND window = nullptr;
    RECT place{};
    bool operator==(const Caret& other) const { return window == other.window && EqualRect(&place, &other.place); }
};

int textLength(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(trace.installed()) << "SetWinEventHook failed: " << GetLastError();
        ASSERT_EQ(app.open(), "");
        trace.follow(app.program.id());
        startTrace = traceFocusFromNothing(app.input);
        ASSERT_TRUE(app.bringToFront());
        tabOrder = {app.input, app.output, app.button, app.link};
    }

    void TearDown() override {
        // Whatever a test did, the keyboard focus only ever went to the four controls: never to
        // the splitter, its handle, the container, the hidden bars or the main window itself.
        for (HWND window : trace.history()) {
            EXPECT_TRUE(std::find(tabOrder.begin(), tabOrder.end(), window) != tabOrder.end())
                << "the focus went to the " << name(window);
        }
        if (ownWindow) {
            DestroyWindow(ownWindow);
        }
        EXPECT_EQ(app.closeAndWait(), 0u);
    }

    std::string name(HWND window) const {
        const std::pair<HWND, const char*> names[] = {
            {app.input, "input edit"},   {app.output, "output edit"},    {app.button, "escape button"},
            {app.link, "site link"},     {app.handle, "splitter handle"}, {app.splitter, "splitter"},
            {app.container, "container"}, {app.main, "main window"},     {app.toolBar, "tool bar"},
            {app.statusBar, "status bar"}, {nullptr, "none"}};
        for (const auto& [handle, text] : names) {
            if (handle == window) {
                return text;
            }
        }
        char text[32];
        snprintf(text, sizeof text, "window %p", static_cast<void*>(window));
        return text;
    }
    std::vector<std::string> names(const std::vector<HWND>& windows) const {
        std::vector<std::string> list;
        for (HWND window : windows) {
            list.push_back(name(window));
        }
        return list;
    }

    HWND next(HWND control) const {
        const auto at = std::find(tabOrder.begin(), tabOrder.end(), control);
        return at == tabOrder.end() ? nullptr : *(at + 1 == tabOrder.end() ? tabOrder.begin() : at + 1);
    }

    bool isEdit(HWND control) const { return control == app.input || control == app.output; }

    // For the rounds that visit every control from the input edit: a short text in each edit,
    // and before the step on an edit, a caret in the input edit and a range in the output edit.
    void putShortTexts() const {
        setRawWindowText(app.input, u"abcdef");
        setRawWindowText(app.output, u"uvwxyz");
    }
    void selectBeforeStep(HWND focused) const {
        if (focused == app.input) SendMessageW(focused, EM_SETSEL, 2, 2);
        if (focused == app.output) SendMessageW(focused, EM_SETSEL, 1, 4);
    }

    // Waits, handling this thread's messages (the focus events among them), until the condition
    // holds; false at the deadline or when the program has ended.
    bool until(const std::function<bool()>& condition, DWORD deadline = pumpDeadlineMs) const {
        const auto ended = [this] { return WaitForSingleObject(app.program.process(), 0) == WAIT_OBJECT_0; };
        return pumpUntil([&] { return condition() || ended(); }, deadline) && !ended() && condition();
    }

    // A round trip to the program's UI thread: everything that it was handling when this was
    // sent, queued work included, has been done when it returns.
    bool roundTrip() const { return testing::roundTrip(app.main, pumpDeadlineMs); }

    // Presses the key and gives the windows that took the focus until `want` took it. The
    // event comes while the program is still handling the key: a round trip lets it finish.
    std::vector<std::string> pressAndTrace(WORD key, std::initializer_list<WORD> modifiers, HWND want) {
        pressKey(key, modifiers);
        std::vector<std::string> taken = names(trace.takeUntil(want));
        EXPECT_TRUE(roundTrip());
        return taken;
    }

    // The trace of a focus that arrives while no window of the program's UI thread has it: at
    // the start, and when the window is activated again. Windows reports it like any other;
    // Wine reports no focus event when the thread had no focus window before (its SetFocus
    // from none to a window raises none), so there the trace stays empty and the focus itself
    // is read from the thread's state.
    std::vector<std::string> focusFromNothing(HWND control) const {
        return runningOnWine() ? std::vector<std::string>{} : std::vector<std::string>{name(control)};
    }
    std::vector<std::string> traceFocusFromNothing(HWND control) {
        if (!until([&] { return app.focusedWindow() == control; }) || !roundTrip()) {
            return {"(the focus never reached the " + name(control) + ")"};
        }
        return names(runningOnWine() ? trace.take() : trace.takeUntil(control));
    }

    // Tab as a barrier after other input: from `from`, the focus goes to the next tab stop and
    // nowhere else.
    void tabOnFrom(HWND from, const std::string& after) {
        EXPECT_EQ(pressAndTrace(VK_TAB, {}, next(from)), std::vector<std::string>{name(next(from))})
            << "after " << after << " on the " << name(from);
    }

    Caret caret() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(app.main, nullptr), &info);
        return {info.hwndCaret, info.rcCaret};
    }

    std::u16string allTexts() const {
        std::u16string texts;
        for (HWND window : {app.main, app.input, app.output, app.button, app.link}) {
            texts += rawWindowText(window) + u'|';
        }
        return texts;
    }

    FocusTrace trace;
    ProgramUnderTest app;
    std::vector<std::string> startTrace;
    std::array<HWND, 4> tabOrder{};
    HWND ownWindow = nullptr;
};

TEST_F(Keyboard, AtStartTheInputEditAloneTookTheFocusAndHoldsTheCaretWithNothingSelected) {
    EXPECT_EQ(startTrace, focusFromNothing(app.input));
    EXPECT_EQ(name(caret().window), "input edit");
    EXPECT_EQ(selectionOf(app.input), (Selection{0, 0}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(names(trace.take()), std::vector<std::string>{}) << "the focus moved again after the start";
}

struct NavigationCase {
    const char* name;
    std::initializer_list<WORD> modifiers;
    bool forward;
};

// Ctrl+Tab is no shortcut here: it goes on to the dialog-key handling, which moves the focus
// as it does for Tab.
const NavigationCase navigationCases[] = {
    {"Tab", {}, true},
    {"Shift+Tab", {VK_SHIFT}, false},
    {"Ctrl+Tab", {VK_CONTROL}, true},
    {"Ctrl+Shift+Tab", {VK_CONTROL, VK_SHIFT}, false},
};

TEST_F(Keyboard, TabAndShiftTabGoRoundTheFourControlsSelectingEditTextsAndTypingNoTab) {
    setRawWindowText(app.input, u"one\r\ntwo");
    setRawWindowText(app.output, u"&lt;out&gt;");
    const std::u16string texts = allTexts();
    for (const NavigationCase& row : navigationCases) {
        const std::vector<HWND> order = row.forward ? std::vector<HWND>{app.output, app.button, app.link, app.input}
                                                    : std::vector<HWND>{app.link, app.button, app.output, app.input};
        for (HWND want : order) {
            ASSERT_EQ(pressAndTrace(VK_TAB, row.modifiers, want), std::vector<std::string>{name(want)})
                << row.name << " towards the " << name(want);
            if (isEdit(want)) {
                EXPECT_EQ(selectionOf(want), (Selection{0, textLength(want)}))
                    << row.name << ": want the whole text of the " << name(want) << " selected";
            }
        }
        EXPECT_EQ(allTexts(), texts) << row.name << " changed a text";
    }
}

TEST_F(Keyboard, EscapeOnEveryControlLeavesTheWindowOpenAndEveryTextUnchanged) {
    setRawWindowText(app.input, u"a<b");
    setRawWindowText(app.output, u"a&lt;b");
    const std::u16string texts = allTexts();
    HWND focused = app.input;
    for (int step = 0; step < 4; ++step) {
        pressKey(VK_ESCAPE);
        tabOnFrom(focused, "Escape");
        EXPECT_TRUE(IsWindow(app.main) && IsWindowVisible(app.main)) << "Escape on the " << name(focused);
        EXPECT_EQ(allTexts(), texts) << "Escape on the " << name(focused) << " changed a text";
        focused = next(focused);
    }
    EXPECT_EQ(WaitForSingleObject(app.program.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(Keyboard, EnterBreaksTheLineInTheInputAndChangesNothingInTheOutput) {
    setRawWindowText(app.input, u"ab");
    setRawWindowText(app.output, u"out");
    SendMessageW(app.input, EM_SETSEL, 1, 1);
    pressKey(VK_RETURN);
    EXPECT_TRUE(until([&] { return rawWindowText(app.input) == u"a\r\nb"; }))
        << "got " << windowText(app.input);
    EXPECT_EQ(selectionOf(app.input), (Selection{3, 3})) << "want the caret after the line break";
    tabOnFrom(app.input, "Enter");

    // The read-only edit takes Enter as the system edit does: Wine's drops the selection and
    // moves the caret to the start of the next line (here, of its only line). Its text stays.
    pressKey(VK_RETURN);
    tabOnFrom(app.output, "Enter");
    EXPECT_EQ(rawWindowText(app.output), u"out");
    EXPECT_EQ(rawWindowText(app.input), u"a\r\nb");
}

TEST_F(Keyboard, NoAltLetterMovesTheFocus) {
    setRawWindowText(app.input, u"in");
    setRawWindowText(app.output, u"out");
    const std::u16string texts = allTexts();
    // Each letter with the focus on each control in turn: the Tab after it moves the focus on
    // to the next control.
    HWND focused = app.input;
    for (int step = 0; step < 26 * 4; ++step) {
        const WORD letter = static_cast<WORD>('A' + step / 4);
        pressKey(letter, {VK_MENU});
        tabOnFrom(focused, std::string("Alt+") + static_cast<char>(letter));
        focused = next(focused);
    }
    EXPECT_EQ(allTexts(), texts);
}

// What the arrow keys do on the button and the link is the system's; the splitter handle, a
// visible and enabled child without a tab stop, never gets the focus from them (TearDown
// checks every focus event of each test).
TEST_F(Keyboard, ArrowKeysOnTheButtonAndTheLinkKeepTheFocusOnTheControls) {
    for (HWND control : {app.button, app.link}) {
        for (WORD arrow : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
            while (app.focusedWindow() != control) {
                const HWND before = app.focusedWindow();
                pressKey(VK_TAB);
                ASSERT_TRUE(until([&] { return app.focusedWindow() != before; }));
            }
            trace.take();
            pressKey(arrow);
            pressKey(VK_TAB);
            ASSERT_TRUE(until([&] { return app.focusedWindow() != control; }));
            ASSERT_TRUE(roundTrip());
            for (HWND window : trace.take()) {
                EXPECT_TRUE(std::find(tabOrder.begin(), tabOrder.end(), window) != tabOrder.end())
                    << "arrow " << arrow << " on the " << name(control) << " focused the " << name(window);
            }
        }
    }
}

TEST_F(Keyboard, DeactivatingAndActivatingGiveTheFocusBackWithCaretAndSelection) {
    putShortTexts();
    ownWindow = CreateWindowExW(0, L"EDIT", L"another application", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(ownWindow, nullptr);
    HWND focused = app.input;
    for (int step = 0; step < 4; ++step) {
        selectBeforeStep(focused);
        ASSERT_TRUE(roundTrip());
        const Selection selection = isEdit(focused) ? selectionOf(focused) : Selection{};
        const Caret before = caret();

        SetForegroundWindow(ownWindow);
        ASSERT_TRUE(until([&] { return GetForegroundWindow() == ownWindow && GetFocus() == ownWindow; }))
            << "this process's window never became active";
        EXPECT_TRUE(until([&] { return app.focusedWindow() == nullptr; }))
            << "the program kept the focus on the " << name(app.focusedWindow()) << " while inactive";
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(names(trace.take()), std::vector<std::string>{}) << "deactivated from the " << name(focused);

        SetForegroundWindow(app.main);
        EXPECT_EQ(traceFocusFromNothing(focused), focusFromNothing(focused))
            << "activated again after the " << name(focused);
        EXPECT_EQ(app.focusedWindow(), focused) << "want the focus back on the " << name(focused) << ", got the "
                                                << name(app.focusedWindow());
        if (isEdit(focused)) {
            EXPECT_EQ(selectionOf(focused), selection) << name(focused);
            EXPECT_TRUE(until([&] { return caret() == before; }))
                << name(focused) << ": want the caret in the " << name(before.window) << " at " << before.place.left
                << "," << before.place.top << ", got the " << name(caret().window) << " at " << caret().place.left
                << "," << caret().place.top;
        }
        tabOnFrom(focused, "activation");
        focused = next(focused);
    }
}

// A change of the window's size and a drag of the splitter's handle each lay the controls out
// again; the focus stays on the control that had it, with its selection.
enum class Relayout { Resize, SplitterDrag };

class KeyboardRelayout : public Keyboard, public ::testing::WithParamInterface<Relayout> {
protected:
    void relayout(int step) {
        const int sign = step % 2 == 0 ? 1 : -1;
        if (GetParam() == Relayout::Resize) {
            RECT bounds{};
            GetWindowRect(app.main, &bounds);
            SetWindowPos(app.main, nullptr, 0, 0, bounds.right - bounds.left + sign * 40,
                         bounds.bottom - bounds.top + sign * 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            // The left button goes down on the handle, the mouse moves in two steps and the
            // button is released there.
            HandleDrag drag(app);
            ASSERT_EQ(drag.press(), "");
            const int from = drag.handleX();
            ASSERT_EQ(drag.moveTo(from - sign * 30), "");
            ASSERT_EQ(drag.moveTo(from - sign * 60), "");
            ASSERT_EQ(drag.release(), "");
        }
    }
};

TEST_P(KeyboardRelayout, LeavesTheFocusWhereItWas) {
    putShortTexts();
    HWND focused = app.input;
    for (int step = 0; step < 4; ++step) {
        selectBeforeStep(focused);
        ASSERT_TRUE(roundTrip());
        const Selection selection = isEdit(focused) ? selectionOf(focused) : Selection{};
        const RECT before = rectIn(app.input, app.main);
        ASSERT_NO_FATAL_FAILURE(relayout(step));
        ASSERT_TRUE(until([&] {
            const RECT now = rectIn(app.input, app.main);
            return !EqualRect(&now, &before);
        })) << "no layout followed with the focus on the "
            << name(focused);
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(names(trace.take()), std::vector<std::string>{}) << "the layout moved the focus from the "
                                                                   << name(focused);
        EXPECT_EQ(app.focusedWindow(), focused) << "want the focus on the " << name(focused) << ", got the "
                                                << name(app.focusedWindow());
        if (isEdit(focused)) {
            EXPECT_EQ(selectionOf(focused), selection) << name(focused);
        }
        tabOnFrom(focused, "the layout");
        focused = next(focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Relayout, KeyboardRelayout, ::testing::Values(Relayout::Resize, Relayout::SplitterDrag),
                         [](const auto& info) { return info.param == Relayout::Resize ? "Resize" : "SplitterDrag"; });

}  // namespace
}  // namespace vornhalt::testing
