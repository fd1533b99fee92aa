/*
 * Starts a child program suspended inside a job that kills it when closed, with input from NUL and
 * output and error captured in temporary files that delete themselves; the test then waits for it,
 * ends it and reads the captures. changedEnvironment builds the child's environment block,
 * runChild bounds the whole run by the test's deadline, and openHandleCount counts a process's
 * handles.
 */
#include "tests/support/process.h"

#include "tests/support/deadline.h"

#include <cstdint>

namespace vornhalt::testing {
namespace {

// An inheritable temporary file that disappears with its last handle.
HANDLE createCaptureFile() {
    // GetTempPathW may need MAX_PATH + 1 characters including the terminator.
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // GetTempFileNameW with 0 creates an empty file; CREATE_ALWAYS then reopens it with delete on
    // close.
    if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"vhc", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string readAll(HANDLE file) {
    std::string bytes;
    // The inherited handle shares its file pointer with the child, which left it at the end of
    // what it wrote, so reading starts from a rewind.
    if (file == INVALID_HANDLE_VALUE || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return bytes;
    }
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    return bytes;
}

bool sameName(const std::wstring& entry, const std::wstring& name) {
    // The '=' check keeps PATH from matching PATHEXT=...; the size test keeps that index in range;
    // the comparison ignores case, as Windows variable names do.
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           _wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
}

// A job that ends every process in it when its last handle closes. The handle is not
// inherited, so only this process holds it.
HANDLE createKillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

}  // namespace

std::vector<wchar_t> changedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            entries.emplace_back(entry);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : changes) {
        // Any existing entry of that name is removed and the new one appended, so a later change
        // of the same name wins.
        std::erase_if(entries, [&name](const std::wstring& entry) { return sameName(entry, name); });
        entries.push_back(name + L"=" + value);
    }
    std::vector<wchar_t> block;
    for (const std::wstring& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    // The extra NUL ends the block.
    block.push_back(L'\0');
    return block;
}

ChildProcess::~ChildProcess() {
    end();
    // Closing the job ends anything in it that end() left running.
    for (HANDLE handle : {process_, job_}) {
        if (handle) CloseHandle(handle);
    }
    for (HANDLE file : {output_, error_}) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
}

std::string ChildProcess::start(const std::wstring& program, const std::wstring& commandLine,
                                const EnvironmentChanges& changes, bool standardErrorHandle) {
    job_ = createKillOnCloseJob();
    if (!job_) return "cannot make the child's job object, error " + std::to_string(GetLastError());
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    output_ = createCaptureFile();
    error_ = createCaptureFile();
    // Capture files that were opened stay in the members and are closed by the destructor.
    if (input == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE || error_ == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        return "cannot create the child's standard handles, error " + std::to_string(failure);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output_;
    // With the flag off the child gets no error handle at all, which the logger tests rely on
    // observing.
    startup.hStdError = standardErrorHandle ? error_ : nullptr;
    // CreateProcessW may write into the command line, so it gets a modifiable copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    std::vector<wchar_t> environment;
    // With no changes the block stays empty and nullptr lets the child inherit this environment.
    if (!changes.empty()) environment = changedEnvironment(changes);
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    PROCESS_INFORMATION created{};
    const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                   CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                                   environment.empty() ? nullptr : environment.data(), nullptr, &startup, &created);
    // Read before CloseHandle, which could overwrite the last error.
    const DWORD failure = GetLastError();
    CloseHandle(input);
    if (!ok) return "CreateProcessW failed, error " + std::to_string(failure);
    process_ = created.hProcess;
    id_ = created.dwProcessId;
    if (!AssignProcessToJobObject(job_, process_)) {
        const DWORD assignFailure = GetLastError();
        // The child never ran, since its thread is still suspended; process_ stays set and is
        // closed by the destructor.
        TerminateProcess(process_, 255);
        CloseHandle(created.hThread);
        return "AssignProcessToJobObject failed, error " + std::to_string(assignFailure);
    }
    ResumeThread(created.hThread);
    CloseHandle(created.hThread);
    return {};
}

bool ChildProcess::waitForExit(DWORD timeoutMs, DWORD& exitCode) const {
    // False when nothing was started, on time-out or on a failed wait; exitCode is set only on
    // success.
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(process_, &exitCode) != FALSE;
}

void ChildProcess::end() {
    // A zero wait that times out means the child still runs; ending the job also ends anything the
    // child started.
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateJobObject(job_, 255);
        WaitForSingleObject(process_, 10000);
    }
}

std::string ChildProcess::standardOutput() const { return readAll(output_); }

std::string ChildProcess::standardError() const { return readAll(error_); }

int openHandleCount(HANDLE process) {
    DWORD told = 0;
    // A reported count of 0 is treated like a failure and falls back to probing.
    if (GetProcessHandleCount(process, &told) && told != 0) return static_cast<int>(told);
    const bool self = GetProcessId(process) == GetCurrentProcessId();
    const auto inUse = [&](HANDLE value) {
        if (self) {
            DWORD flags = 0;
            return GetHandleInformation(value, &flags) != FALSE;
        }
        HANDLE copy = nullptr;
        // For another process a value is in use when it can be duplicated here.
        if (!DuplicateHandle(process, value, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return false;
        CloseHandle(copy);
        return true;
    };
    int count = 0;
    // Handle values are multiples of 4; probing stops after 4096 unused values in a row, so sparse
    // tables are still walked.
    for (std::uintptr_t value = 4, unused = 0; unused < 4096; value += 4) {
        if (inUse(reinterpret_cast<HANDLE>(value))) {
            ++count;
            unused = 0;
        } else {
            ++unused;
        }
    }
    return count;
}

ChildRun runChild(const std::wstring& program, const std::wstring& commandLine, bool standardErrorHandle) {
    ChildRun run;
    ChildProcess child;
    run.failure = child.start(program, commandLine, {}, standardErrorHandle);
    if (!run.failure.empty()) return run;
    if (!child.waitForExit(withinTestLimit(processDeadlineMs), run.exitCode)) {
        child.end();
        run.failure = "the child did not end in time";
    }
    // Captures are read even when the child was ended, so a hang still shows what it printed.
    run.standardOutput = child.standardOutput();
    run.standardError = child.standardError();
    return run;
}

}  // namespace vornhalt::testing
