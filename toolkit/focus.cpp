#include "toolkit/focus.h"

#include <chrono>
#include <thread>

#include "toolkit/main_window.h"
#include "toolkit/ui_queue.h"

namespace vornhalt::toolkit {
namespace {

thread_local MainWindow* activeWindow = nullptr;

BOOL CALLBACK takeFirstFocusable(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && IsWindowEnabled(window) && (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The selection waits off the UI thread, then reaches it through the queue. A sleep of 1 ms
// can end early by up to a clock tick (Sleep's own documentation says so), so the wait is
// measured on the steady clock until the whole millisecond has passed.
void scheduleSelectAll(HWND edit) {
    std::thread([edit] {
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (std::chrono::steady_clock::now() < due) {
            std::this_thread::sleep_until(due);
        }
        UiQueue::instance().post(edit, [edit] { selectAllIfStillFocused(edit); });
    }).detach();
}

}  // namespace

bool checkShortcutKey(const MSG&) { return false; }

void ensureFocusAfterLayout(MainWindow& window) {
    HWND focus = GetFocus();
    if (focus && focus != window.hwnd() && GetAncestor(focus, GA_ROOT) == window.hwnd()) {
        return;  // one of the window's controls has it and keeps it
    }
    focusFirstControl(window);
}

void focusFirstControl(MainWindow& window) {
    HWND control = findFirstFocusableControl(window);
    if (!control) {
        return;
    }
    HWND previous = SetFocus(control);
    if (!previous) {
        return;
    }
    if (Widget* widget = Widget::fromHandle(control); widget && widget->kind() == WidgetKind::TextEdit) {
        scheduleSelectAll(control);
    }
}

HWND findFirstFocusableControl(MainWindow& window) {
    HWND found = nullptr;
    EnumChildWindows(window.clientArea().hwnd(), takeFirstFocusable, reinterpret_cast<LPARAM>(&found));
    return found;
}

void selectAllIfStillFocused(HWND edit) {
    if (GetFocus() == edit) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
}

LRESULT handleActivate(MainWindow& window, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case WA_INACTIVE:
        window.focus().rememberedFocus = GetFocus();
        activeWindow = nullptr;
        window.deactivating.raise();
        break;
    case WA_ACTIVE:
    case WA_CLICKACTIVE:
        if (HWND remembered = window.focus().rememberedFocus) {
            SetFocus(remembered);  // a failure leaves the focus where the system put it
        }
        activeWindow = &window;
        window.activating.raise();
        break;
    default:
        break;
    }
    return 0;
}

MainWindow* activeMainWindow() { return activeWindow; }

}  // namespace vornhalt::toolkit
