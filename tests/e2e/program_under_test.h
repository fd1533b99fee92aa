#pragma once

// The built program, started as the user starts it, with its window and controls found
// from outside by their identifiers.

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/deadline.h"
#include "tests/support/paths.h"
#include "tests/support/program.h"
#include "tests/support/windows.h"

namespace vornhalt::testing {

struct ProgramUnderTest {
    RunningProgram program;
    HWND main = nullptr;
    HWND container = nullptr;
    HWND splitter = nullptr;
    HWND input = nullptr;
    HWND output = nullptr;
    HWND handle = nullptr;
    HWND button = nullptr;
    HWND link = nullptr;
    HWND toolBar = nullptr;
    HWND statusBar = nullptr;

    // Starts the program and waits until its window is shown and the input edit has the
    // focus; gives what went wrong, empty on success.
    std::string open(const RunningProgram::Environment& environment = {}, const wchar_t* executable = L"vornhalt.exe") {
        if (std::string failure = program.start(binPath(executable), environment); !failure.empty()) {
            return failure;
        }
        main = program.waitForWindow();
        if (!main) {
            return "no main window appeared; standard error: " + program.standardError();
        }
        if (!waitFor([this] { return IsWindowVisible(main) != FALSE; })) {
            return "the main window was never shown";
        }
        container = GetDlgItem(main, 0);
        toolBar = GetDlgItem(main, 2);
        statusBar = GetDlgItem(main, 4);
        splitter = GetDlgItem(container, 6);
        button = GetDlgItem(container, 8);
        link = GetDlgItem(container, 10);
        input = GetDlgItem(splitter, 1);
        output = GetDlgItem(splitter, 2);
        handle = GetDlgItem(splitter, 3);
        if (!waitFor([this] { return focusedWindow() == input; })) {
            return "the input edit never got the focus";
        }
        return {};
    }

    // The window of the program's UI thread that has the keyboard focus.
    HWND focusedWindow() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ? info.hwndFocus : nullptr;
    }

    // Brings the window to the front so that real keyboard input reaches it, as a user does
    // by clicking it.
    bool bringToFront() const {
        SetForegroundWindow(main);
        return waitFor([this] { return GetForegroundWindow() == main; });
    }

    // Waits until a window's place no longer changes across round trips to the program's UI
    // thread, so that a click aimed at it lands where it is. (WaitForInputIdle does not
    // serve: the program belongs to the console subsystem.)
    bool waitPlaced(HWND window) const {
        RECT before = rectIn(window, main);
        for (int trip = 0; trip < 100; ++trip) {
            if (!roundTrip(main, 10000)) {
                return false;
            }
            const RECT now = rectIn(window, main);
            if (EqualRect(&now, &before) && now.right > now.left) {
                return true;
            }
            before = now;
        }
        return false;
    }

    // Gives a control the focus as the keyboard does, with Tab from where the focus is.
    bool tabTo(HWND control) const {
        for (int step = 0; step < 5 && focusedWindow() != control; ++step) {
            HWND before = focusedWindow();
            pressKey(VK_TAB);
            if (!waitFor([&] { return focusedWindow() != before; })) {
                return false;
            }
        }
        return focusedWindow() == control;
    }

    // A key whose effect is seen: Tab from the focused control, awaited. Input is handled
    // in order, so everything given before it has been handled when it has.
    bool settle() const {
        HWND before = focusedWindow();
        pressKey(VK_TAB);
        return waitFor([&] { return focusedWindow() != before; });
    }

    // Polls a condition that the program changes, every pollMs, until the deadline (cut to
    // the test's limit); wakes early if the program ends.
    bool waitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000, DWORD pollMs = 20) const {
        const ULONGLONG deadline = GetTickCount64() + withinTestLimit(timeoutMs);
        while (!condition()) {
            if (GetTickCount64() >= deadline || WaitForSingleObject(program.process(), pollMs) == WAIT_OBJECT_0) {
                return condition();
            }
        }
        return true;
    }

    // The window of the program's UI thread that holds the mouse capture.
    HWND captureWindow() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ? info.hwndCapture : nullptr;
    }

    // Closes the window as the close box does and gives the exit code (or 255 on time-out).
    // Its wait is the one that the test's limit keeps time for, so it is not cut to it.
    DWORD closeAndWait() {
        PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 255;
        if (WaitForSingleObject(program.process(), closeDeadlineMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(program.process(), &code);
        }
        return code;
    }
};

// A drag of the splitter's handle with the left button of the real mouse, at absolute places
// on the screen, each input given only once the program has handled the one before it: the
// press once the pointer is on the handle, each move once the handle holds the capture or
// stands where the move before put it. The system gives each mouse message the pointer's
// place relative to the handle as the handle stands when the program takes the message, so a
// move cannot count twice, as a posted one whose place was computed before the program
// handled the move before it could.
//
// Under Wine each move of the real pointer also comes back from the X server as a report of
// the pointer's place, which the program's thread takes as a move of its own; moveMouseTo
// waits for that report before it returns, so that a late one cannot put the captured handle
// back at an earlier place. The release still carries the last place.
// Each step gives what did not happen, empty when it did.
class HandleDrag {
public:
    explicit HandleDrag(const ProgramUnderTest& app) : app_(app) {}

    // The handle's left edge in the splitter's client area.
    int handleX() const { return rectIn(app_.handle, app_.splitter).left; }

    // Puts the pointer on the handle, grab pixels right of its left edge and halfway down,
    // and presses the left button there; waits until the handle holds the capture.
    std::string press(int grab = 2) {
        if (GetForegroundWindow() != app_.main && !app_.bringToFront()) return "the window is not in front";
        if (!app_.waitPlaced(app_.handle)) return "the handle did not stay in place";
        RECT handle{};
        GetWindowRect(app_.handle, &handle);
        grab_ = grab;
        y_ = (handle.top + handle.bottom) / 2;
        pointer_ = {handle.left + grab, y_};
        if (!moveMouseTo(pointer_, moveDeadlineMs)) return "the pointer did not reach the handle";
        buttons(MOUSEEVENTF_LEFTDOWN);
        if (!app_.waitFor([&] { return app_.captureWindow() == app_.handle; })) {
            // Where the press went, so that a lost press says whether the pointer had moved.
            POINT cursor{};
            GetCursorPos(&cursor);
            GetWindowRect(app_.handle, &handle);
            const HWND capture = app_.captureWindow();
            return "the handle did not take the mouse capture (pressed at " + describe(pointer_) +
                   ", pointer now at " + describe(cursor) + ", handle from x " + std::to_string(handle.left) +
                   " to " + std::to_string(handle.right) + ", capture " +
                   (capture ? utf8(windowClass(capture)) : std::string("none")) + ")";
        }
        return {};
    }

    // Moves the pointer so that the handle, following it, has its left edge at x in the
    // splitter; waits until the handle is there.
    std::string moveTo(int x) {
        POINT pointer{x + grab_, 0};
        ClientToScreen(app_.splitter, &pointer);
        pointer.y = y_;
        pointer_ = pointer;
        if (!moveMouseTo(pointer, moveDeadlineMs)) return "the pointer did not reach " + std::to_string(pointer.x);
        if (!app_.waitFor([&] { return handleX() == x; })) {
            POINT cursor{};
            GetCursorPos(&cursor);
            return "the handle did not follow the pointer to " + std::to_string(x) + ", got " +
                   std::to_string(handleX()) + " (pointer sent to " + describe(pointer) + ", now at " +
                   describe(cursor) + ")";
        }
        return {};
    }

    // Releases the left button where the last step put the pointer; waits until the handle
    // has let the capture go.
    std::string release() {
        INPUT input = mouseInputAt(pointer_, MOUSEEVENTF_LEFTUP);
        SendInput(1, &input, sizeof input);
        if (!app_.waitFor([&] { return app_.captureWindow() == nullptr; })) {
            return "the handle kept the mouse capture after the release";
        }
        return {};
    }

    // Presses or releases buttons with real input where the pointer is.
    static void buttons(DWORD flags) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    }

private:
    static std::string describe(POINT point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

    static constexpr DWORD moveDeadlineMs = 10000;
    const ProgramUnderTest& app_;
    int grab_ = 2;
    LONG y_ = 0;
    POINT pointer_{};
};

}  // namespace vornhalt::testing
