#pragma once

#include <windows.h>

namespace vornhalt::toolkit {

// The window's DPI: GetDpiForWindow where the system has it (Windows 10 and later), else
// the LOGPIXELSY capability of the window's device context. Read afresh on every call, so
// converted values follow the window to a monitor with another DPI.
int dpiForWindow(HWND window);

// The same for the screen, before any window exists.
int screenDpi();

}  // namespace vornhalt::toolkit
