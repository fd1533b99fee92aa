#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vornhalt::testing {

// Whether this process runs on Wine (ntdll exports wine_get_version).
bool runningOnWine();

// A system text (UTF-16 in wchar_t) as UTF-8.
std::string utf8(std::wstring_view text);

// Every time-out here is cut to the test's limit (tests/support/deadline.h).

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
// An edit's selection, read with EM_GETSEL's answer, which packs start and end into one
// value (pointers do not cross processes): both below 65,536.
struct Selection {
    int start = 0;
    int end = 0;
    bool operator==(const Selection&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Selection& selection);
Selection selectionOf(HWND edit);
// Direct children in the system's child-window order.
std::vector<HWND> childWindows(HWND parent);
// The direct child with that class, the index-th of them in child-window order.
HWND childOfClass(HWND parent, const wchar_t* className, int index = 0);
// A round trip to the window's thread (WM_NULL): false when it did not answer in time. The
// thread has then handled every message sent to it before, but not necessarily the input and
// posted messages in its queue, which come after sent messages.
bool roundTrip(HWND window, DWORD timeoutMs);
// The window's rectangle relative to another window's client area.
RECT rectIn(HWND window, HWND reference);

// A mouse input at a screen point, in the absolute scale that maps 0..65535 onto the screen
// (rounded up, so that it lands on that pixel), with the extra flags (buttons) given.
INPUT mouseInputAt(POINT screenPoint, DWORD flags = 0);
// Moves the mouse there with real input and waits until the cursor is there, since the system
// may still be handling earlier input, and, under Wine, until the window's process has taken
// the X server's report of that move (see windows.cpp); false when either was not done by the
// deadline.
bool moveMouseTo(POINT screenPoint, DWORD timeoutMs);

// Real input, as the user gives it: moves the mouse to a screen point and clicks the left
// button there; presses keys (with modifiers held while they go down and up).
void clickAt(POINT screenPoint);
void clickCentre(HWND window);
void pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});

}  // namespace vornhalt::testing
