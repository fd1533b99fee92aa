/*
 * Works out the DPI of a window or of the screen. For a window it first tries GetDpiForWindow,
 * which is looked up at run time. If that gives nothing, it reads LOGPIXELSY from a device
 * context, and 96 is the last fallback.
 */
#include "toolkit/dpi.h"

namespace vornhalt::toolkit {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up once: the headers declare nothing newer than Windows 7.
GetDpiForWindowFn getDpiForWindow() {
    // The function-local static is set up once and in a thread-safe way; after that every call
    // returns the same pointer, or null.
    static const GetDpiForWindowFn function = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        // GetModuleHandleW takes no reference on the module, and user32 is already loaded because
        // this file calls its functions.
        return user32 ? reinterpret_cast<GetDpiForWindowFn>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                      : nullptr;
    }();
    return function;
}

int deviceDpi(HWND window) {
    // A null window gives the screen's device context, which is how screenDpi works.
    HDC dc = GetDC(window);
    if (!dc) {
        return USER_DEFAULT_SCREEN_DPI;
    }
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    // A failed or nonpositive reading falls back to USER_DEFAULT_SCREEN_DPI, which is 96.
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int dpiForWindow(HWND window) {
    if (GetDpiForWindowFn function = getDpiForWindow()) {
        // A result of 0 counts as failure, for example for an invalid window, and the
        // device-context reading is used instead.
        if (const UINT dpi = function(window); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return deviceDpi(window);
}

int screenDpi() { return deviceDpi(nullptr); }

}  // namespace vornhalt::toolkit
