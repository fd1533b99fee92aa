#pragma once

// What the start hook in start_hook.dll shares with the tests that set it (see start_hook.h):
// the names it is found and steered by, and the record of what it saw.

#include <windows.h>

namespace vornhalt::testing {

inline constexpr char startHookProcName[] = "startHook";          // WH_CBT
inline constexpr char startShowHookProcName[] = "startShowHook";  // WH_CALLWNDPROC: what shows a window
inline constexpr wchar_t startHookRecordVariable[] = L"VORNHALT_HOOK_RECORD";
// The file name of the program to act in: the processes that it starts (Wine's console host
// among them) inherit its environment.
inline constexpr wchar_t startHookProgramVariable[] = L"VORNHALT_HOOK_PROGRAM";
inline constexpr wchar_t startHookRefuseVariable[] = L"VORNHALT_HOOK_REFUSE_CLASS";
inline constexpr wchar_t startHookTextVariable[] = L"VORNHALT_HOOK_TEXT_BEFORE_FOCUS";

struct StartHookRecord {
    volatile LONG attached;          // processes of the program in which the hook found this record
    volatile LONG created;           // window creations let through
    volatile LONG refused;           // window creations refused
    volatile LONG activated;         // activations of a window
    volatile LONG topLevelShown;     // top-level windows shown (WM_SHOWWINDOW or SWP_SHOWWINDOW)
    volatile LONG textsGiven;        // texts given to an edit before its first focus
    volatile ULONG64 textWindow;     // that edit
};

}  // namespace vornhalt::testing
