#pragma once

// Hooks for the program's start, in start_hook.dll: a test sets them for every thread of
// the desktop before it starts the program, since the program creates its windows and takes
// the first focus before a test could learn its thread. They act only in a process of the
// program whose environment names the test's record (so not in the test, nor in any other
// process), and do there what the environment asks:
//   - refuse the creation of every window of one class (a creation the system turns down);
//   - give the first edit that takes the focus a text just before it takes it.
// They count what they saw in the record, a mapping that the test made.

#include <windows.h>

#include <string>

#include "tests/support/program.h"
#include "tests/support/start_hook_record.h"

namespace vornhalt::testing {

// Loads start_hook.dll, makes the record and sets the hooks for the whole desktop; all undone
// when it goes. The program (its file name, such as L"vornhalt.exe") must be started with
// environment() among its changes.
class StartHook {
public:
    explicit StartHook(std::wstring programFileName);
    ~StartHook();
    StartHook(const StartHook&) = delete;
    StartHook& operator=(const StartHook&) = delete;

    // Empty when the hook is set, else what failed.
    const std::string& failure() const { return failure_; }
    // The record's name, and what the environment asks of the hook.
    RunningProgram::Environment environment(const RunningProgram::Environment& requests) const;
    const StartHookRecord& record() const { return *record_; }

private:
    std::wstring name_;
    std::wstring program_;
    std::string failure_;
    HANDLE mapping_ = nullptr;
    StartHookRecord* record_ = nullptr;
    HMODULE module_ = nullptr;
    HHOOK hook_ = nullptr;
    HHOOK showHook_ = nullptr;
};

}  // namespace vornhalt::testing
