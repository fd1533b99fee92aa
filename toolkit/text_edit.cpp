#include "toolkit/text_edit.h"

#include <memory>

#include "toolkit/text.h"

namespace vornhalt::toolkit {

// Wraps the system EDIT control as a multi-line text widget: Create builds it through
// createControl and hands it to the container, and the setters touch the window only when the
// value differs, then raise their events. textChanged is raised both by setText and by the
// control's EN_CHANGE routed through onCommand. The subclassed procedure adjusts dialog keys, adds
// Ctrl+A and records moves, and onColour picks the text and background colours.
Created<TextEdit> TextEdit::Create(Container& container, const CreateArgs& args) {
    std::unique_ptr<TextEdit> edit(new TextEdit);
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN;
    if (args.vScroll) {
        style |= WS_VSCROLL;
    }
    if (args.hScroll) {
        style |= WS_HSCROLL;
    }
    // On failure the unique_ptr still owns the edit, so it is destroyed here and the caller gets
    // only the error.
    if (core::MaybeError error = edit->createControl({&container, L"EDIT", style, WS_EX_CLIENTEDGE})) {
        return {nullptr, std::move(error)};
    }
    return container.add(std::move(edit));
}

std::string TextEdit::text() const { return readWindowText(hwnd()); }

core::MaybeError TextEdit::setText(std::string_view text) {
    // Comparing with the text shown skips a WM_SETTEXT, and the events it would cause, when
    // nothing would change.
    if (readWindowText(hwnd()) == text) {
        return std::nullopt;
    }
    core::MaybeError error = sendWindowText(hwnd(), text);
    textChanged.raise();
    return error;
}

bool TextEdit::readOnly() const { return (GetWindowLongW(hwnd(), GWL_STYLE) & ES_READONLY) != 0; }

core::MaybeError TextEdit::setReadOnly(bool readOnly) {
    if (readOnly == this->readOnly()) {
        return std::nullopt;
    }
    // EM_SETREADONLY answers zero when it fails; readOnlyChanged is raised only after it succeeds.
    if (!SendMessageW(hwnd(), EM_SETREADONLY, readOnly ? 1 : 0, 0)) {
        return core::Error{"SendMessage(EM_SETREADONLY)"};
    }
    readOnlyChanged.raise();
    return std::nullopt;
}

void TextEdit::setMaxLength(int maxLength) {
    if (maxLength > 0) {
        SendMessageW(hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    }
}

void TextEdit::setTextColour(std::uint32_t colour) {
    if (colour != textColour_) {
        textColour_ = colour;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

LRESULT TextEdit::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Enter, characters and arrows stay in the edit; Tab, Shift+Tab and Escape go to the
        // dialog-key handling, which selects the whole text when it tabs into the edit.
        // wParam names a key only when lParam carries the message being handled; asked
        // without one, the edit gives its general answer.
        if (lParam != 0 && wParam == VK_RETURN) {
            return DLGC_WANTALLKEYS;
        }
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        // The high bit of GetKeyState means Control is held now; the edit then selects from 0 to
        // the end (-1), and the key still goes on to keyDown and the control.
        if (LOWORD(wParam) == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
            SendMessageW(hwnd(), EM_SETSEL, 0, -1);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        // The size is recorded before the edit's own procedure sees the move.
        recordWindowPos(*reinterpret_cast<const WINDOWPOS*>(lParam));
        return callDefault(message, wParam, lParam);
    default:
        break;
    }
    return Widget::handleMessage(message, wParam, lParam);
}

void TextEdit::onCommand(WORD notificationCode, HWND) {
    if (notificationCode == EN_CHANGE) {
        textChanged.raise();
    }
}

HBRUSH TextEdit::onColour(HDC dc) {
    SetTextColor(dc, textColour_ ? static_cast<COLORREF>(textColour_) : GetSysColor(COLOR_WINDOWTEXT));
    if (HBRUSH brush = backgroundForColour(dc)) {
        return brush;
    }
    const int colour = readOnly() ? COLOR_BTNFACE : COLOR_WINDOW;
    SetBkColor(dc, GetSysColor(colour));
    return GetSysColorBrush(colour);
}

}  // namespace vornhalt::toolkit
