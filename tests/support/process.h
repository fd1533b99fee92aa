#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace vornhalt::testing {

// name=value pairs; each replaces every variable of that name (in any letter case).
using EnvironmentChanges = std::vector<std::pair<std::wstring, std::wstring>>;

// The whole environment block of this process with the changes applied, as CreateProcessW
// takes it (CREATE_UNICODE_ENVIRONMENT).
std::vector<wchar_t> changedEnvironment(const EnvironmentChanges& changes);

// A child process, started with the null device as standard input and its standard output
// and error captured in temporary files. It runs in a job object that ends it when the job's
// last handle closes: when this object goes, and also when the test process ends however it
// ends (an assertion, a crash, CTest killing it at its time-out), so that no program under
// test stays on the desktop for the tests after it. A child still running when the object
// goes is ended.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Empty on success, else what went wrong. Without standardErrorHandle the child gets no
    // standard error handle at all; without changes it inherits this process's environment.
    std::string start(const std::wstring& program, const std::wstring& commandLine,
                      const EnvironmentChanges& changes = {}, bool standardErrorHandle = true);

    HANDLE process() const { return process_; }
    DWORD id() const { return id_; }

    // Whether the child ended within the time-out; its exit code then.
    bool waitForExit(DWORD timeoutMs, DWORD& exitCode) const;
    // Ends the child now, if it still runs, and waits for its end.
    void end();

    std::string standardOutput() const;
    std::string standardError() const;

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    HANDLE error_ = INVALID_HANDLE_VALUE;
};

// What a child process did: its exit status and the bytes it wrote to standard output and
// standard error.
struct ChildRun {
    std::string failure;  // empty when the child started and ended in time; else what went wrong
    unsigned long exitCode = 0;
    std::string standardOutput;
    std::string standardError;
};

// Runs a program to its end (processDeadlineMs at most) as ChildProcess starts it.
ChildRun runChild(const std::wstring& program, const std::wstring& commandLine, bool standardErrorHandle = true);

// The handles open in a process: what GetProcessHandleCount tells, or, where it answers 0
// (as Wine does), the handle values in use, each found by probing: duplicating it out of
// another process, reading its information in this one. Handle values are handed out lowest
// free first, so a long run of unused values ends the table.
int openHandleCount(HANDLE process = GetCurrentProcess());

// A deadline for waiting on a process: generous, since a test that waits has already failed
// if it reaches it, and short enough that a test's few waits fit inside its time-out.
constexpr unsigned long processDeadlineMs = 20000;

}  // namespace vornhalt::testing
