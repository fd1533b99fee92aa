#include "tests/support/program.h"

#include "tests/support/windows.h"

namespace vornhalt::testing {
namespace {

HANDLE captureFile() {
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"vhp", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string readFrom(HANDLE file) {
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return bytes;
    }
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

bool sameName(const std::wstring& entry, const std::wstring& name) {
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           _wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
}

}  // namespace

std::vector<wchar_t> changedEnvironment(const RunningProgram::Environment& changes) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            entries.emplace_back(entry);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : changes) {
        std::erase_if(entries, [&name](const std::wstring& entry) { return sameName(entry, name); });
        entries.push_back(name + L"=" + value);
    }
    std::vector<wchar_t> block;
    for (const std::wstring& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

RunningProgram::~RunningProgram() {
    if (process_) {
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 255);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
    for (HANDLE file : {output_, error_}) {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
}

std::string RunningProgram::start(const std::wstring& program, const Environment& changes) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    output_ = captureFile();
    error_ = captureFile();
    if (input == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE || error_ == INVALID_HANDLE_VALUE) {
        return "cannot make the standard handles, error " + std::to_string(GetLastError());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output_;
    startup.hStdError = error_;
    std::wstring line = L"\"" + program + L"\"";
    std::vector<wchar_t> environment = changedEnvironment(changes);
    PROCESS_INFORMATION created{};
    const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                   environment.data(), nullptr, &startup, &created);
    const DWORD failure = GetLastError();
    CloseHandle(input);
    if (!ok) {
        return "CreateProcessW failed, error " + std::to_string(failure);
    }
    CloseHandle(created.hThread);
    process_ = created.hProcess;
    id_ = created.dwProcessId;
    return {};
}

HWND RunningProgram::waitForWindow(const wchar_t* className, DWORD timeoutMs) const {
    return findTopLevelWindow(process_, id_, className, timeoutMs);
}

bool RunningProgram::waitForExit(DWORD timeoutMs, DWORD& exitCode) const {
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
        return false;
    }
    return GetExitCodeProcess(process_, &exitCode) != FALSE;
}

std::string RunningProgram::standardOutput() const { return readFrom(output_); }

std::string RunningProgram::standardError() const { return readFrom(error_); }

std::wstring makeTemporaryDirectory() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    for (unsigned attempt = 0;; ++attempt) {
        std::wstring directory = std::wstring(base) + L"vh-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        if (CreateDirectoryW(directory.c_str(), nullptr)) {
            return directory;
        }
    }
}

void removeDirectory(const std::wstring& directory) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW((directory + L"\\" + found.cFileName).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(directory.c_str());
}

}  // namespace vornhalt::testing
