#include "toolkit/link_label.h"

#include <commctrl.h>

#include <memory>

#include "core/utf.h"
#include "toolkit/setup.h"
#include "toolkit/text.h"

// The same message as LM_GETIDEALHEIGHT, which also fills the SIZE; older headers know
// only that name.
#ifndef LM_GETIDEALSIZE
#define LM_GETIDEALSIZE (LM_GETIDEALHEIGHT)
#endif

namespace vornhalt::toolkit {
namespace {

// Wider than any line the link shows, and still a valid GDI coordinate.
constexpr int wineUnlimitedLinkWidth = 32767;

// The link item's text fields are read up to their first NUL, or whole without one: 48 units
// for the identifier, 2,083 for the address (2048 + 32 + the three units of "://"; the
// headers' constant also counts the string's NUL, one unit more than the address holds).
constexpr std::size_t idUnits = MAX_LINKID_TEXT;
constexpr std::size_t urlUnits = 2048 + 32 + 3;

std::string fieldText(const WCHAR* field, std::size_t units) {
    return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(field), units));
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
    if (runningOnWine() && !textSet_) {
        textSet_ = true;
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(heldFont_), TRUE);
    }
    requestLayout();
    return std::nullopt;
}

core::Size LinkLabel::idealSize(int maxWidth) const {
    WPARAM width = static_cast<WPARAM>(maxWidth);
    if (maxWidth == 0 && runningOnWine()) {
        // Windows reads a maximum width of 0 as no limit and answers the one-line size;
        // Wine's link control wraps at every word instead. A width no line of this control
        // reaches gets Wine's one-line answer.
        width = wineUnlimitedLinkWidth;
    }
    SIZE size{0, 0};
    SendMessageW(hwnd(), LM_GETIDEALSIZE, width, reinterpret_cast<LPARAM>(&size));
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
    case WM_SETFONT:
        // Wine's link control loses its anchors when it is given a text after a font: there
        // the font waits until the first text is set.
        if (runningOnWine() && !textSet_) {
            heldFont_ = reinterpret_cast<HFONT>(wParam);
            return 0;
        }
        break;
    case WM_GETFONT:
        if (runningOnWine() && !textSet_) {
            return reinterpret_cast<LRESULT>(heldFont_);
        }
        break;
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
        const LinkRecord link{this, item.iLink, fieldText(item.szID, idUnits), fieldText(item.szUrl, urlUnits)};
        linkActivated.raise(link);
    }
    return DefWindowProcW(receiver, WM_NOTIFY, wParam, lParam);
}

}  // namespace vornhalt::toolkit
