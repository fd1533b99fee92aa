/*
 * Builds a core::Error from a failed system function's name, adding the thread's last-error code
 * only when it is nonzero.
 */
#include "toolkit/win32_error.h"

#include <windows.h>

#include <string>

namespace vornhalt::toolkit {

core::Error win32Error(std::string_view function) {
    // The code is read before any other call, since later calls can overwrite the thread's
    // last-error value.
    const DWORD code = GetLastError();
    std::string text(function);
    text += " failed";
    if (code != 0) {
        text += " (error " + std::to_string(code) + ")";
    }
    return core::Error{std::move(text)};
}

}  // namespace vornhalt::toolkit
