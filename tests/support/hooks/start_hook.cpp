// The start hook (see tests/support/start_hook.h for what it does): a WH_CBT and a WH_CALLWNDPROC hook that
// the system runs in every thread of the desktop, inert unless its process's environment
// names a record.
#include "tests/support/start_hook_record.h"

namespace {

using vornhalt::testing::StartHookRecord;

// Plain buffers: the hook keeps clear of the C++ library, which is not linked into it.
constexpr DWORD valueCapacity = 1024;
StartHookRecord* record = nullptr;
wchar_t refusedClass[valueCapacity];  // empty: refuse nothing
wchar_t textBeforeFocus[valueCapacity];
bool giveText = false;

// Whether the variable is set (and fits); its value then in the buffer.
bool variable(const wchar_t* name, wchar_t (&value)[valueCapacity]) {
    const DWORD length = GetEnvironmentVariableW(name, value, valueCapacity);
    if (length == 0 || length >= valueCapacity) {
        value[0] = L'\0';
        return false;
    }
    return true;
}

// Whether this process runs the program file of that name.
bool isProgram(const wchar_t* fileName) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const wchar_t* base = path;
    for (const wchar_t* at = path; *at; ++at) {
        if (*at == L'\\' || *at == L'/') base = at + 1;
    }
    return _wcsicmp(base, fileName) == 0;
}

bool isEdit(HWND window) {
    wchar_t name[16];
    return GetClassNameW(window, name, 16) > 0 && _wcsicmp(name, L"Edit") == 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK startHook(int code, WPARAM wParam, LPARAM lParam) {
    if (record) {
        switch (code) {
        case HCBT_CREATEWND: {
            const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            if (refusedClass[0] != L'\0' && !IS_INTRESOURCE(create.lpszClass) &&
                _wcsicmp(create.lpszClass, refusedClass) == 0) {
                InterlockedIncrement(&record->refused);
                return 1;  // the system does not create it, as it would refuse any creation
            }
            InterlockedIncrement(&record->created);
            break;
        }
        case HCBT_ACTIVATE:
            InterlockedIncrement(&record->activated);
            break;
        case HCBT_SETFOCUS: {
            const HWND gaining = reinterpret_cast<HWND>(wParam);
            if (giveText && gaining && isEdit(gaining)) {
                giveText = false;
                SendMessageW(gaining, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(textBeforeFocus));
                record->textWindow = reinterpret_cast<ULONG64>(gaining);
                InterlockedIncrement(&record->textsGiven);
            }
            break;
        }
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK startShowHook(int code, WPARAM wParam, LPARAM lParam) {
    if (record && code == HC_ACTION) {
        const CWPSTRUCT& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        const bool shows = (message.message == WM_SHOWWINDOW && message.wParam) ||
                           (message.message == WM_WINDOWPOSCHANGED &&
                            (reinterpret_cast<const WINDOWPOS*>(message.lParam)->flags & SWP_SHOWWINDOW));
        if (shows && !(GetWindowLongW(message.hwnd, GWL_STYLE) & WS_CHILD)) {
            InterlockedIncrement(&record->topLevelShown);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t name[valueCapacity];
        wchar_t program[valueCapacity];
        if (!variable(vornhalt::testing::startHookRecordVariable, name) ||
            !variable(vornhalt::testing::startHookProgramVariable, program) || !isProgram(program)) {
            return TRUE;  // no test asked for this process
        }
        HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
        if (!mapping) return TRUE;
        record = static_cast<StartHookRecord*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof *record));
        CloseHandle(mapping);  // the view keeps the mapping
        if (!record) return TRUE;
        variable(vornhalt::testing::startHookRefuseVariable, refusedClass);
        giveText = variable(vornhalt::testing::startHookTextVariable, textBeforeFocus);
        InterlockedIncrement(&record->attached);
    }
    return TRUE;
}
