#include "tests/support/process.h"

#include <windows.h>

#include <vector>

namespace vornhalt::testing {
namespace {

// An inheritable temporary file that disappears with its last handle.
HANDLE createCaptureFile() {
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"vhc", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string readAll(HANDLE file) {
    std::string bytes;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    return bytes;
}

}  // namespace

ChildRun runChild(const std::wstring& program, const std::wstring& commandLine, bool standardErrorHandle) {
    ChildRun run;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                     OPEN_EXISTING, 0, nullptr);
    const HANDLE output = createCaptureFile();
    const HANDLE error = createCaptureFile();
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) {
        run.failure = "cannot create the child's standard handles, error " + std::to_string(GetLastError());
    } else {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = standardErrorHandle ? error : nullptr;
        PROCESS_INFORMATION created{};
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &created)) {
            run.failure = "CreateProcessW failed, error " + std::to_string(GetLastError());
        } else {
            CloseHandle(created.hThread);
            if (WaitForSingleObject(created.hProcess, processDeadlineMs) != WAIT_OBJECT_0) {
                TerminateProcess(created.hProcess, 255);
                run.failure = "the child did not end in time";
            } else {
                GetExitCodeProcess(created.hProcess, &run.exitCode);
            }
            CloseHandle(created.hProcess);
            run.standardOutput = readAll(output);
            run.standardError = readAll(error);
        }
    }
    for (HANDLE handle : {input, output, error}) {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    return run;
}

}  // namespace vornhalt::testing
