#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vornhalt::testing {

// Whether this process runs on Wine (ntdll exports wine_get_version).
bool runningOnWine();

// A visible or hidden top-level window of the process with that class; waits up to the
// deadline while the process runs. Null when there is none by then.
HWND findTopLevelWindow(HANDLE process, DWORD processId, const wchar_t* className, DWORD timeoutMs);

std::wstring windowClass(HWND window);
// The window's text through WM_GETTEXT (which the system carries across processes), UTF-8.
std::string windowText(HWND window);
// The window's text as raw UTF-16 units, as the control holds them.
std::u16string rawWindowText(HWND window);
// Sets the text from raw UTF-16 units (WM_SETTEXT carries them across processes).
void setRawWindowText(HWND window, const std::u16string& units);
// Direct children in the system's child-window order.
std::vector<HWND> childWindows(HWND parent);
// The direct child with that class, the index-th of them in child-window order.
HWND childOfClass(HWND parent, const wchar_t* className, int index = 0);
// The window's rectangle relative to another window's client area.
RECT rectIn(HWND window, HWND reference);

// Real input, as the user gives it: moves the mouse to a screen point and clicks the left
// button there; presses keys (with modifiers held while they go down and up).
void clickAt(POINT screenPoint);
void clickCentre(HWND window);
void pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});

}  // namespace vornhalt::testing
