#pragma once

#include <windows.h>

namespace vornhalt::toolkit {

class MainWindow;

// What a main window keeps of the keyboard focus across deactivation.
struct FocusState {
    // Written at every deactivation with the thread's focus window (none included), read at
    // every activation; focus changes inside the active window leave it alone.
    HWND rememberedFocus = nullptr;
};

// The message loop's first look at a WM_KEYDOWN: whether a shortcut consumed it. The
// toolkit's windows here have no tabbed container, menu item, tool bar button, action,
// accelerator or browser control, so no key is consumed.
bool checkShortcutKey(const MSG& message);

// Runs once at the end of every application of a layout result: when no window of this
// thread has the focus, or the main window itself has it, the first control gets it.
void ensureFocusAfterLayout(MainWindow& window);

// Gives the focus to the first focusable control of the client-area container; when the
// focus came from another window of this thread and the control is a text edit, its whole
// text is selected a moment later if it still has the focus then.
void focusFirstControl(MainWindow& window);

// The first of the client-area container's descendants, in child-window order, that is
// visible, enabled and a tab stop; null when there is none.
HWND findFirstFocusableControl(MainWindow& window);

// Selects the edit's whole text if it still has the focus.
void selectAllIfStillFocused(HWND edit);

// The main window's WM_ACTIVATE: remembers the focus on deactivation, gives it back on
// activation and records the thread's active main window. Answers 0, so the system never
// puts the focus on the main window itself.
LRESULT handleActivate(MainWindow& window, WPARAM wParam);

// The main window that is active on this thread, as the last WM_ACTIVATE recorded it.
MainWindow* activeMainWindow();

}  // namespace vornhalt::toolkit
