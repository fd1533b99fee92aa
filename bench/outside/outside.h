#pragma once

// Driving and watching a running program's window from another process, for the benchmarks
// of the real program: start it, find its window and controls, set and read texts across the
// process boundary, click with real input, read its memory counters, close it.

#include <windows.h>

#include <cstddef>
#include <string>

namespace vornhalt::bench {

// Seconds on the performance counter, for intervals.
double now();

// Whether this process runs on Wine (ntdll exports wine_get_version).
bool runningOnWine();

// One started program, with the null device as its standard handles; terminated when the
// object goes if it still runs.
class Started {
public:
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started();

    // Empty on success, else what went wrong.
    std::string start(const std::wstring& program);
    HANDLE process() const { return process_; }
    DWORD id() const { return id_; }
    bool running() const;

    // Closes its windows as the close box does (WM_CLOSE to top-level window) and waits for
    // the end; terminates it when it has not ended within the deadline. The exit code, or
    // 255 when it had to be terminated.
    DWORD close(HWND window, DWORD timeoutMs = 20000);

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// The process's top-level window of that class, or null; looks once.
HWND topLevelWindow(DWORD processId, const wchar_t* className);

// The controls of the escaping window as seen from outside: found by their system classes,
// so the same look-up serves the program and the minimal window of the start-up benchmark.
struct EscapeWindow {
    HWND main = nullptr;
    HWND splitter = nullptr;  // the edits' parent
    HWND input = nullptr;
    HWND output = nullptr;
    HWND button = nullptr;
    HWND link = nullptr;

    // Fills the controls of a main window; false when one is missing.
    bool find(HWND mainWindow);
    // All of the splitter, both edits, the button and the link have a non-zero size: a
    // layout has been applied.
    bool laidOut() const;
    // The window of its thread that has the keyboard focus.
    HWND focus() const;
};

// Polls the condition (about every millisecond) until it holds or the deadline passes, or
// the process ends; gives whether it held.
template <typename Condition>
bool pollUntil(HANDLE process, double timeoutSeconds, Condition condition) {
    const double deadline = now() + timeoutSeconds;
    while (!condition()) {
        if (now() > deadline || WaitForSingleObject(process, 1) == WAIT_OBJECT_0) {
            return condition();
        }
    }
    return true;
}

// Starts the program and waits until its window is laid out with the focus in the input edit.
std::string openEscapeWindow(Started& program, const std::wstring& path, const wchar_t* className,
                             EscapeWindow& window, double timeoutSeconds = 30);

// Texts across the process boundary (the system copies WM_GETTEXT and WM_SETTEXT buffers).
// A window that does not answer within the time-out reads as empty.
std::u16string windowText(HWND window);
bool setWindowText(HWND window, const std::u16string& units);
// WM_GETTEXTLENGTH, or -1 when the window does not answer within the time-out.
long long textLength(HWND window, DWORD timeoutMs = 60000);
// Whether the window's thread answers a WM_NULL within the time-out: everything sent to it
// before has been handled.
bool answers(HWND window, DWORD timeoutMs = 60000);

// A left click at the window's centre, with real input (the mouse moves there) or with posted
// WM_LBUTTONDOWN and WM_LBUTTONUP in the window's client coordinates.
enum class Click { Input, Posted };
void clickCentre(HWND window, Click how);

// The process's private memory in bytes as the system counts it for another process:
// PagefileUsage of GetProcessMemoryInfo (Windows: the private committed bytes; Wine: the
// resident anonymous and swapped bytes of the process, read from its /proc status), and the
// system's own peak of it (Wine reports the current value there).
struct Memory {
    std::size_t privateBytes = 0;
    std::size_t peakPrivateBytes = 0;
};
bool readMemory(HANDLE process, Memory& memory);

}  // namespace vornhalt::bench
