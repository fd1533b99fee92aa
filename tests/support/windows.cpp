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
    return input;
}

bool moveMouseTo(POINT screenPoint, DWORD timeoutMs) {
    send({mouseInputAt(screenPoint)});
    const ULONGLONG deadline = GetTickCount64() + withinTestLimit(timeoutMs);
    for (;;) {
        POINT at{};
        if (GetCursorPos(&at) && at.x == screenPoint.x && at.y == screenPoint.y) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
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
    // Each button input carries the point again: under Wine a late echo of an earlier pointer
    // move (see HandleDrag) can put the pointer back for a moment, and the click would land there.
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
