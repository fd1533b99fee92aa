#pragma once

// The built program, started as the user starts it, with its window and controls found
// from outside by their identifiers.

#include <windows.h>

#include <functional>
#include <string>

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
            DWORD_PTR ignored = 0;
            if (!SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored)) {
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

    // Polls a condition that the program changes, until the deadline; wakes early if the
    // program ends.
    bool waitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000) const {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        while (!condition()) {
            if (GetTickCount64() >= deadline || WaitForSingleObject(program.process(), 20) == WAIT_OBJECT_0) {
                return condition();
            }
        }
        return true;
    }

    // Closes the window as the close box does and gives the exit code (or 255 on time-out).
    DWORD closeAndWait() {
        PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 255;
        program.waitForExit(30000, code);
        return code;
    }
};

}  // namespace vornhalt::testing
