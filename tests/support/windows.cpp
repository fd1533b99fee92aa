#include "tests/support/windows.h"

#include "core/utf.h"
#include "tests/support/deadline.h"

namespace vornhalt::testing {
namespace {

struct Search {
    DWORD processId;
    const wchar_t* className;
    HWND found = nullptr;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM parameter) {
    Search& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && windowClass(window) == search.className) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

void send(std::initializer_list<INPUT> inputs) {
    std::vector<INPUT> list(inputs);
    SendInput(static_cast<UINT>(list.size()), list.data(), sizeof(INPUT));
}

// Marks the tests' own mouse input in the system's record of recent pointer places, so that
// a report of the same place from anywhere else can be told from it.
constexpr ULONG_PTR testInputMark = 0x56524e48;

// Under Wine a move of the real pointer by SendInput also moves the X server's pointer, and the
// X server reports that move back to the process whose window lies under the pointer, whose
// thread takes the report as a new move of the mouse to that place when it reads it, which can
// be after the next input. A report that late takes the place of the next move: the program's
// window is told the pointer is back where it was while the cursor is where the test put it,
// and nothing tells it otherwise until the pointer moves again (seen in Wine's traces: a
// captured handle left at its place before the last move, about one drag in a thousand under
// load). So each move waits until that report has been taken; then the place it gives is the
// current one. A window of this process takes no such report: Wine drops a thread's reports
// of its own earlier moves itself.
bool reportExpectedAt(POINT screenPoint) {
    if (!runningOnWine()) return false;
    HWND under = WindowFromPoint(screenPoint);
    if (!under || under == GetDesktopWindow()) return false;
    DWORD owner = 0;
    GetWindowThreadProcessId(under, &owner);
    return owner != GetCurrentProcessId();
}

// Whether the newest recorded pointer place at the point came from elsewhere than the tests'
// input: the report of the move that put it there has been taken.
bool reportTakenAt(POINT screenPoint) {
    MOUSEMOVEPOINT at{};
    at.x = screenPoint.x;
    at.y = screenPoint.y;
    MOUSEMOVEPOINT newest{};
    return GetMouseMovePointsEx(sizeof at, &at, &newest, 1, GMMP_USE_DISPLAY_POINTS) == 1 &&
           newest.dwExtraInfo != testInputMark;
}

// Under Wine a process sends no pointer move to the X server until its graphics driver is
// loaded, which nothing else in a test that only drives another process's windows does; the
// X pointer would stay where it was, and the program's thread would be told of that place,
// not the test's, whenever X reports the pointer (a window shown or moved under it).
void loadGraphicsDriver() {
    static const bool loaded = [] {
        HDC screen = GetDC(nullptr);
        if (screen) ReleaseDC(nullptr, screen);
        return true;
    }();
    (void)loaded;
}

INPUT keyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

bool runningOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string utf8(std::wstring_view text) {
    return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

HWND findTopLevelWindow(HANDLE process, DWORD processId, const wchar_t* className, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + withinTestLimit(timeoutMs);
    for (;;) {
        Search search{processId, className};
        EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            return search.found;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return nullptr;
        }
        // Wakes early when the process ends; otherwise looks again a moment later.
        if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0) {
            return nullptr;
        }
    }
}

std::wstring windowClass(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

std::u16string rawWindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::u16string buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return buffer;
}

std::string windowText(HWND window) { return core::utf8FromUtf16(rawWindowText(window)); }

void setRawWindowText(HWND window, const std::u16string& units) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(units.c_str()));
}

std::ostream& operator<<(std::ostream& out, const Selection& selection) {
    return out << selection.start << " to " << selection.end;
}

Selection selectionOf(HWND edit) {
    const LRESULT answer = SendMessageW(edit, EM_GETSEL, 0, 0);
    return {LOWORD(answer), HIWORD(answer)};
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

HWND childOfClass(HWND parent, const wchar_t* className, int index) {
    for (HWND child : childWindows(parent)) {
        if (_wcsicmp(windowClass(child).c_str(), className) == 0 && index-- == 0) {
            return child;
        }
    }
    return nullptr;
}

bool roundTrip(HWND window, DWORD timeoutMs) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, withinTestLimit(timeoutMs), &ignored) != 0;
}

RECT rectIn(HWND window, HWND reference) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

INPUT mouseInputAt(POINT screenPoint, DWORD flags) {
    const auto absolute = [](LONG pixel, int metric) {
        const long long extent = GetSystemMetrics(metric);
        return static_cast<LONG>((pixel * 65536LL + extent - 1) / extent);
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = absolute(screenPoint.x, SM_CXSCREEN);
    input.mi.dy = absolute(screenPoint.y, SM_CYSCREEN);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    input.mi.dwExtraInfo = testInputMark;
    return input;
}

bool moveMouseTo(POINT screenPoint, DWORD timeoutMs) {
    const auto cursorThere = [&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == screenPoint.x && at.y == screenPoint.y;
    };
    if (cursorThere()) return true;  // no move, so nothing to report back either
    if (runningOnWine()) loadGraphicsDriver();
    send({mouseInputAt(screenPoint)});
    const bool reported = reportExpectedAt(screenPoint);
    const ULONGLONG deadline = GetTickCount64() + withinTestLimit(timeoutMs);
    while (!cursorThere() || (reported && !reportTakenAt(screenPoint))) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
    return true;
}

void clickAt(POINT screenPoint) {
    // The buttons follow only once the pointer is there: under Wine a press sent together
    // with a move can land where the pointer was before.
    moveMouseTo(screenPoint, 2000);
    // Two clicks within the double-click time would make the second a double click, which a
    // link does not take as a click; a user clicking twice in a row waits that long too.
    static ULONGLONG lastClick = 0;
    while (GetTickCount64() - lastClick <= GetDoubleClickTime()) {
        Sleep(10);
    }
    // Each button input carries the point again, so that the click is where it was aimed
    // whatever moved the pointer since.
    send({mouseInputAt(screenPoint, MOUSEEVENTF_LEFTDOWN), mouseInputAt(screenPoint, MOUSEEVENTF_LEFTUP)});
    lastClick = GetTickCount64();
}

void clickCentre(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    clickAt({(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
}

void pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) {
        inputs.push_back(keyInput(modifier, false));
    }
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        inputs.push_back(keyInput(*modifier, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace vornhalt::testing
