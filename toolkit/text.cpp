/*
 * Moves a window's text between UTF-8 strings and the UTF-16 window messages, each call one round
 * of SendMessageW on the given window.
 */
#include "toolkit/text.h"

#include "core/utf.h"

namespace vornhalt::toolkit {

std::string readWindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // A zero or negative length gives a buffer holding only the terminator, so the size never
    // wraps.
    const std::size_t units = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::u16string buffer(units + 1, u'\0');
    SendMessageW(window, WM_GETTEXT, units + 1, reinterpret_cast<LPARAM>(buffer.data()));
    return core::utf8FromUtf16(buffer);
}

core::MaybeError sendWindowText(HWND window, std::string_view text) {
    const std::u16string units = core::utf16FromUtf8(text);  // its c_str() ends with the NUL unit
    if (SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(units.c_str())) != 1) {
        return core::Error{"WM_SETTEXT failed"};
    }
    return std::nullopt;
}

}  // namespace vornhalt::toolkit
