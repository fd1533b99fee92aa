/*
 * Performs the process-wide set-up once and keeps its results in file-scope values that the
 * accessors below return. ensureSetUp moves setUpState from 0 to 1 by compare-and-swap, so only
 * its first caller does the work and every later caller returns at once. The accessors give 0 or
 * null until that work has run. Failures of the module handle, icon, cursor, class registration or
 * default font go through panic, which ends the process with status 2.
 */
#include "toolkit/setup.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "toolkit/dpi.h"
#include "toolkit/font.h"

namespace vornhalt::toolkit {
namespace {

std::atomic<int> setUpState{0};
std::atomic<DWORD> uiThread{0};
UINT wakeMessageId = 0;
HBRUSH hollow = nullptr;
HBRUSH dragging = nullptr;

// The executable's icon resource with this id, if it has one, else the system's.
constexpr WORD applicationIconId = 7;

void registerClasses() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) {
        panic("GetModuleHandle");
    }
    // The executable's own icon is tried first, then the system's IDI_APPLICATION; with neither
    // the process panics.
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(applicationIconId));
    if (!icon) {
        icon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    if (!icon) {
        panic("LoadIcon");
    }
    HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!cursor) {
        panic("LoadCursor");
    }
    for (const wchar_t* name :
         {mainWindowClassName, containerClassName, splitterClassName, splitterHandleClassName}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = 0;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = icon;
        windowClass.hCursor = cursor;
        // A system colour index plus one is how a window class names a system colour as its
        // background brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = name;
        if (!RegisterClassExW(&windowClass)) {
            panic("RegisterClassEx");
        }
    }
}

}  // namespace

void ensureSetUp() {
    int expected = 0;
    // Only the call that finds 0 proceeds; any other call returns at once, even while the first is
    // still running.
    if (!setUpState.compare_exchange_strong(expected, 1)) {
        return;
    }
    // Set first, so the thread making this call is the UI thread from here on.
    uiThread = GetCurrentThreadId();

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = 8;
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                     ICC_LINK_CLASS;
    InitCommonControlsEx(&controls);  // its result tells nothing that creating the controls would not

    registerClasses();
    if (!FontCache::instance().get(screenDpi())) {
        panic("failed to create default font");
    }
    wakeMessageId = RegisterWindowMessageW(L"Vornhalt.WakeUp");

    LOGBRUSH none{};
    none.lbStyle = BS_NULL;
    hollow = CreateBrushIndirect(&none);
    dragging = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
}

DWORD uiThreadId() { return uiThread; }

UINT wakeMessage() { return wakeMessageId; }

HBRUSH hollowBrush() { return hollow; }

HBRUSH draggingBrush() { return dragging; }

bool runningOnWine() {
    // Computed on the first call only, since a local static is initialised once.
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

void panic(std::string_view text) {
    std::string report = "panic: ";
    report += text;
    report += "\n\nthread " + std::to_string(GetCurrentThreadId()) + " [running]:\n";
    report += "vornhalt::toolkit one-time set-up\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
    ExitProcess(2);
}

}  // namespace vornhalt::toolkit
