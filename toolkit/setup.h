#pragma once

#include <windows.h>

#include <string_view>

namespace vornhalt::toolkit {

// The toolkit's private window classes; all share the settings of registerClasses.
inline constexpr wchar_t mainWindowClassName[] = L"Vornhalt.MainWindow";
inline constexpr wchar_t containerClassName[] = L"Vornhalt.Container";
inline constexpr wchar_t splitterClassName[] = L"Vornhalt.Splitter";
inline constexpr wchar_t splitterHandleClassName[] = L"Vornhalt.SplitterHandle";

// The one-time set-up, run by the first window of the process before its own creation and
// guarded by one compare-and-swap: the calling thread becomes the UI thread, the common
// controls are initialised, the classes registered, the default font made and the wake-up
// message registered. A failure here ends the process through panic.
void ensureSetUp();

// The UI thread's id; 0 before the set-up.
DWORD uiThreadId();

// The registered message that wakes the message loop for queued work; it does nothing itself.
UINT wakeMessage();

// A BS_NULL brush, made once: a window with it lets its parent's background show.
HBRUSH hollowBrush();

// The splitter handle's fill while it is dragged: COLOR_BTNSHADOW, made once at set-up.
HBRUSH draggingBrush();

// Whether the process runs on Wine (its ntdll exports wine_get_version), for the few places
// where Wine's controls differ from Windows'.
bool runningOnWine();

// Writes "panic: " and the text, an empty line and a trace of the running thread to
// standard error, then ends the process with exit status 2.
[[noreturn]] void panic(std::string_view text);

// The one window procedure of the toolkit's classes and of the controls it subclasses.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vornhalt::toolkit
