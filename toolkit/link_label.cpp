#include "toolkit/link_label.h"

#include <commctrl.h>

#include <memory>

#include "core/utf.h"
#include "toolkit/setup.h"
#include "toolkit/text.h"

namespace vornhalt::toolkit {
namespace {

// A fixed-size text field of the link item: up to its first NUL, or whole without one.
template <std::size_t N>
std::string fieldText(const WCHAR (&field)[N]) {
    return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(field), N));
}

}  // namespace

Created<LinkLabel> LinkLabel::Create(Container& container) {
    std::unique_ptr<LinkLabel> link(new LinkLabel);
    if (core::MaybeError error = link->createControl({&container, WC_LINK, WS_VISIBLE | WS_TABSTOP, 0})) {
        return {nullptr, std::move(error)};
    }
    return container.add(std::move(link));
}

std::string LinkLabel::text() const { return readWindowText(hwnd()); }

core::MaybeError LinkLabel::setText(std::string_view markup) {
    if (readWindowText(hwnd()) == markup) {
        return std::nullopt;
    }
    if (core::MaybeError error = sendWindowText(hwnd(), markup)) {
        return error;
    }
    requestLayout();
    return std::nullopt;
}

core::Size LinkLabel::idealSize(int maxWidth) const {
    // LM_GETIDEALSIZE is LM_GETIDEALHEIGHT's number, which also fills the SIZE; these
    // headers only know the older name.
    SIZE size{0, 0};
    SendMessageW(hwnd(), LM_GETIDEALHEIGHT, static_cast<WPARAM>(maxWidth), reinterpret_cast<LPARAM>(&size));
    return {size.cx, size.cy};
}

LRESULT LinkLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        textChanged.raise();
        return callDefault(message, wParam, lParam);
    case WM_KILLFOCUS: {
        // The link control clears its own tab stop when it loses the focus; it stays the
        // fourth tab stop.
        const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
        if (!(style & WS_TABSTOP)) {
            SetWindowLongW(hwnd(), GWL_STYLE, style | WS_TABSTOP);
        }
        break;
    }
    case WM_DESTROY:
        // Wine's link control deletes the font it was last given when it is destroyed, and
        // that font is the cache's, shared by every control at this DPI: take it back first.
        if (runningOnWine()) {
            SendMessageW(hwnd(), WM_SETFONT, 0, FALSE);
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) {
            return callDefault(message, wParam, lParam);
        }
        if (!(position.flags & SWP_NOSIZE) && core::Size{position.cx, position.cy} != size()) {
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        recordWindowPos(position);
        return 0;
    }
    default:
        break;
    }
    return Widget::handleMessage(message, wParam, lParam);
}

LRESULT LinkLabel::onNotify(HWND receiver, const NMHDR& header, WPARAM wParam, LPARAM lParam) {
    if (header.code == NM_CLICK || header.code == NM_RETURN) {
        const LITEM& item = reinterpret_cast<const NMLINK*>(lParam)->item;
        const LinkRecord link{this, item.iLink, fieldText(item.szID), fieldText(item.szUrl)};
        linkActivated.raise(link);
    }
    return DefWindowProcW(receiver, WM_NOTIFY, wParam, lParam);
}

}  // namespace vornhalt::toolkit
