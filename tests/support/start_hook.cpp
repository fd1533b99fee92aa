/*
 * Prepares the desktop-wide start hooks for a test: it makes the shared record, loads
 * start_hook.dll and sets its two hooks. The constructor stops at the first failure, with failure_
 * set and the later handles left null; the destructor releases whatever was made, the hooks before
 * the module that holds their code.
 */
#include "tests/support/start_hook.h"

#include "tests/support/paths.h"

#include <utility>

namespace vornhalt::testing {

StartHook::StartHook(std::wstring programFileName)
    : name_(L"Local\\VornhaltStartHook-" + std::to_wstring(GetCurrentProcessId())), program_(std::move(programFileName)) {
    // Backed by the paging file and sized to one record; a newly created mapping starts zeroed, so
    // every count starts at 0.
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StartHookRecord),
                                  name_.c_str());
    if (mapping_) {
        record_ = static_cast<StartHookRecord*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof *record_));
    }
    if (!record_) {
        failure_ = "cannot make the hook's record, error " + std::to_string(GetLastError());
        return;
    }
    module_ = LoadLibraryW(binPath(L"start_hook.dll").c_str());
    const auto procedure = [this](const char* name) {
        return module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    };
    const HOOKPROC creation = procedure(startHookProcName);
    const HOOKPROC show = procedure(startShowHookProcName);
    if (!creation || !show) {
        failure_ = "cannot load start_hook.dll, error " + std::to_string(GetLastError());
        return;
    }
    // Thread id 0 sets the hook for every thread of the desktop, so the procedures must come from
    // a DLL that the other processes can load.
    hook_ = SetWindowsHookExW(WH_CBT, creation, module_, 0);
    showHook_ = hook_ ? SetWindowsHookExW(WH_CALLWNDPROC, show, module_, 0) : nullptr;
    if (!showHook_) {
        failure_ = "SetWindowsHookExW failed, error " + std::to_string(GetLastError());
    }
}

StartHook::~StartHook() {
    if (showHook_) UnhookWindowsHookEx(showHook_);
    if (hook_) UnhookWindowsHookEx(hook_);
    if (module_) FreeLibrary(module_);
    if (record_) UnmapViewOfFile(record_);
    if (mapping_) CloseHandle(mapping_);
}

RunningProgram::Environment StartHook::environment(const RunningProgram::Environment& requests) const {
    // The record name and program file name come first; the test's requests follow them.
    RunningProgram::Environment changes{{startHookRecordVariable, name_}, {startHookProgramVariable, program_}};
    changes.insert(changes.end(), requests.begin(), requests.end());
    return changes;
}

}  // namespace vornhalt::testing
