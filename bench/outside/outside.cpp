/*
 * Starts a program and drives its window from outside: Started owns one child process handle from
 * start until close or destruction, and its id feeds topLevelWindow, which searches the top-level
 * windows for one of that process and class. EscapeWindow::find then sorts the main window's
 * descendants by system class into two edits, a button and a link, and openEscapeWindow repeats
 * find, laidOut and focus until the window is ready. Text and liveness probes all go through
 * SendMessageTimeoutW, so a hung target cannot block the caller indefinitely.
 */
#include "bench/outside/outside.h"

#include <psapi.h>

#include <vector>

namespace vornhalt::bench {
namespace {

// One minute for each cross-process message of windowText and setWindowText; textLength and
// answers take their own time-out.
constexpr DWORD answerTimeoutMs = 60000;

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    // GetClassNameW returns 0 on failure, which the length guard turns into an empty name; longer
    // names are cut to 255 characters.
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

struct TopLevelSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first window of the process whose class matches
// exactly, so only the first one enumerated is found.
BOOL CALLBACK matchTopLevel(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<TopLevelSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && classOf(window) == search.className) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows visits every descendant, not only direct children, so the edits inside the
// splitter are collected too.
BOOL CALLBACK collectDescendant(HWND window, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

bool hasSize(HWND window) {
    RECT bounds{};
    return window && GetWindowRect(window, &bounds) && bounds.right > bounds.left && bounds.bottom > bounds.top;
}

}  // namespace

double now() {
    // The frequency is read once into a static; dividing the counter by it gives seconds.
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

bool runningOnWine() {
    // ntdll is loaded into every process, so GetModuleHandleW finds it without loading anything.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

Started::~Started() {
    if (process_) {
        if (running()) {
            // A program still running is killed with exit code 255 and given up to 10 s to end
            // before its handle is closed.
            TerminateProcess(process_, 255);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
}

std::string Started::start(const std::wstring& program) {
    // NUL is opened inheritable and CreateProcessW is told to inherit handles, so the child gets
    // it as standard input, output and error.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) {
        return "cannot open NUL, error " + std::to_string(GetLastError());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    // Quoted so a path with blanks stays one argument; CreateProcessW may write into the command
    // line, hence a writable buffer.
    std::wstring line = L"\"" + program + L"\"";
    PROCESS_INFORMATION created{};
    const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                   &startup, &created);
    // Read before CloseHandle, which could overwrite the last error.
    const DWORD failure = GetLastError();
    CloseHandle(nul);
    if (!ok) {
        return "CreateProcessW failed, error " + std::to_string(failure);
    }
    // Only the process handle is kept; the thread handle is not needed.
    CloseHandle(created.hThread);
    process_ = created.hProcess;
    id_ = created.dwProcessId;
    return {};
}

// A zero wait that times out means the process handle is not yet signalled, so the process still
// runs.
bool Started::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

DWORD Started::close(HWND window, DWORD timeoutMs) {
    if (!process_) {
        return 255;
    }
    // A null window skips WM_CLOSE and only waits.
    if (window) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    DWORD code = 255;
    if (WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process_, &code);
    } else {
        TerminateProcess(process_, 255);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
    // Cleared so the destructor and a second close do nothing.
    process_ = nullptr;
    return code;
}

HWND topLevelWindow(DWORD processId, const wchar_t* className) {
    TopLevelSearch search{processId, className};
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool EscapeWindow::find(HWND mainWindow) {
    main = mainWindow;
    std::vector<HWND> all;
    EnumChildWindows(mainWindow, collectDescendant, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> edits;
    // Reset so a second find keeps no stale handles; with several buttons or links the last one
    // enumerated wins.
    button = link = nullptr;
    for (HWND window : all) {
        const std::wstring name = classOf(window);
        if (_wcsicmp(name.c_str(), L"Edit") == 0) {
            edits.push_back(window);
        } else if (_wcsicmp(name.c_str(), L"Button") == 0) {
            button = window;
        } else if (_wcsicmp(name.c_str(), L"SysLink") == 0) {
            link = window;
        }
    }
    if (edits.size() != 2 || !button || !link) {
        return false;
    }
    // The read-only one is the output edit.
    const bool firstReadOnly = (GetWindowLongW(edits[0], GWL_STYLE) & ES_READONLY) != 0;
    // When neither edit is read-only, the first one enumerated becomes the input.
    input = firstReadOnly ? edits[1] : edits[0];
    output = firstReadOnly ? edits[0] : edits[1];
    // The splitter is taken as the input edit's direct parent.
    splitter = GetParent(input);
    return true;
}

bool EscapeWindow::laidOut() const {
    return hasSize(splitter) && hasSize(input) && hasSize(output) && hasSize(button) && hasSize(link);
}

HWND EscapeWindow::focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Null when GetGUIThreadInfo fails for main's thread.
    return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ? info.hwndFocus : nullptr;
}

std::string openEscapeWindow(Started& program, const std::wstring& path, const wchar_t* className,
                             EscapeWindow& window, double timeoutSeconds) {
    if (std::string failure = program.start(path); !failure.empty()) {
        return failure;
    }
    HWND main = nullptr;
    // main is looked up until found and then kept; the rest is retried each poll, and pollUntil
    // also gives up when the process ends.
    const bool ready = pollUntil(program.process(), timeoutSeconds, [&] {
        if (!main) {
            main = topLevelWindow(program.id(), className);
        }
        return main && IsWindowVisible(main) && window.find(main) && window.laidOut() &&
               window.focus() == window.input;
    });
    if (!ready) {
        return main ? "the window was not laid out with the focus in the input edit in time"
                    : "no window of the class appeared";
    }
    return {};
}

std::u16string windowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, answerTimeoutMs, &length)) {
        return {};
    }
    // One unit more than the length for the terminating NUL: length 5 gives a buffer of 6.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                             answerTimeoutMs, &copied)) {
        return {};
    }
    // WM_GETTEXT answers with the units copied, without the NUL, so this trims the buffer to the
    // text.
    buffer.resize(static_cast<std::size_t>(copied));
    return buffer;
}

bool setWindowText(HWND window, const std::u16string& units) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(units.c_str()), SMTO_NORMAL,
                               answerTimeoutMs, &result) &&
           result == TRUE;
}

long long textLength(HWND window, DWORD timeoutMs) {
    DWORD_PTR length = 0;
    // -1 keeps a time-out apart from an empty control's 0.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, timeoutMs, &length)) {
        return -1;
    }
    return static_cast<long long>(length);
}

bool answers(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing; its answer means the window's thread has handled everything sent
    // before it.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

void clickCentre(HWND window, Click how) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    if (how == Click::Posted) {
        // Only width and height of the screen rectangle are used: a 100 by 30 button is clicked at
        // (50, 15).
        const LPARAM centre = MAKELPARAM((bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        PostMessageW(window, WM_LBUTTONUP, 0, centre);
        return;
    }
    INPUT inputs[3] = {};
    inputs[0].type = INPUT_MOUSE;
    // Absolute moves are normalised to 0 to 65535 across the screen: centre x 960 on a 1920-pixel
    // screen gives 32768.
    inputs[0].mi.dx = MulDiv((bounds.left + bounds.right) / 2, 65536, GetSystemMetrics(SM_CXSCREEN));
    inputs[0].mi.dy = MulDiv((bounds.top + bounds.bottom) / 2, 65536, GetSystemMetrics(SM_CYSCREEN));
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].type = INPUT_MOUSE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Move, press and release go in one call, so they are inserted together in the input stream.
    SendInput(3, inputs, sizeof(INPUT));
}

bool readMemory(HANDLE process, Memory& memory) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // On failure memory is left untouched.
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        return false;
    }
    memory.privateBytes = counters.PagefileUsage;
    memory.peakPrivateBytes = counters.PeakPagefileUsage;
    return true;
}

}  // namespace vornhalt::bench
