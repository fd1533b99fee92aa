#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/error.h"

namespace vornhalt::toolkit {

// A window's whole text as UTF-8: WM_GETTEXTLENGTH, a zeroed buffer of that many units plus
// one, WM_GETTEXT, the units before the first NUL, decoded (an unpaired surrogate becomes
// U+FFFD). Line breaks pass unchanged.
std::string readWindowText(HWND window);

// WM_SETTEXT with the text in UTF-16; any answer but exactly 1 is "WM_SETTEXT failed".
core::MaybeError sendWindowText(HWND window, std::string_view text);

}  // namespace vornhalt::toolkit
