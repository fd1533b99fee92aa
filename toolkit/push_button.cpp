/*
 * Wraps the system "BUTTON" control as a toolkit widget. Create makes the control inside a
 * container and hands it to that container. The caption is read and written through the window
 * text. The system's messages come back through handleMessage and onCommand, which turn WM_SETTEXT
 * into textChanged and a BN_CLICKED from this very button into clicked. Moves and resizes are
 * recorded by the widget instead of the control's default procedure.
 */
#include "toolkit/push_button.h"

#include <commctrl.h>

#include <memory>

#include "toolkit/text.h"

namespace vornhalt::toolkit {

Created<PushButton> PushButton::Create(Container& container) {
    std::unique_ptr<PushButton> button(new PushButton);
    // On failure the unique_ptr frees the unfinished button and no widget is returned.
    if (core::MaybeError error =
            button->createControl({&container, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0})) {
        return {nullptr, std::move(error)};
    }
    return container.add(std::move(button));
}

std::string PushButton::text() const { return readWindowText(hwnd()); }

core::MaybeError PushButton::setText(std::string_view text) {
    // An unchanged caption sends no WM_SETTEXT, so neither textChanged nor a layout request
    // follows.
    if (readWindowText(hwnd()) == text) {
        return std::nullopt;
    }
    if (core::MaybeError error = sendWindowText(hwnd(), text)) {
        return error;
    }
    requestLayout();
    return std::nullopt;
}

void PushButton::showTextOnly() {
    SetWindowLongW(hwnd(), GWL_STYLE, GetWindowLongW(hwnd(), GWL_STYLE) & ~BS_TOP);
    SendMessageW(hwnd(), BM_SETIMAGE, IMAGE_BITMAP, 0);
}

std::optional<core::Size> PushButton::idealSize() const {
    if (SendMessageW(hwnd(), WM_GETTEXTLENGTH, 0, 0) <= 0) {
        return std::nullopt;
    }
    // Starting from 0 by 0 lets the control compute the whole size itself.
    SIZE size{0, 0};
    SendMessageW(hwnd(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size));
    return core::Size{size.cx, size.cy};
}

LRESULT PushButton::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // Raised before the default procedure stores the new caption.
        textChanged.raise();
        return callDefault(message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) {
            return callDefault(message, wParam, lParam);
        }
        // Answered here: the system button gets no WM_SIZE or WM_MOVE from it.
        recordWindowPos(position);
        return 0;
    }
    default:
        return Widget::handleMessage(message, wParam, lParam);
    }
}

void PushButton::onCommand(WORD notificationCode, HWND control) {
    // The container found this button by identifier alone; only a notification that the
    // button itself sent, carrying its own handle, clicks it.
    if (notificationCode == BN_CLICKED && control == hwnd()) {
        clicked.raise();
    }
}

}  // namespace vornhalt::toolkit
