#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace vornhalt::testing {

// One run of a windowed program under test: started with the null device as standard input
// and its standard output and error captured, optionally with environment variables changed.
// A program still running when the object goes is terminated.
class RunningProgram {
public:
    // name=value pairs; each replaces every variable of that name (in any letter case).
    using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

    RunningProgram() = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // Empty on success, else what went wrong.
    std::string start(const std::wstring& program, const Environment& changes = {});

    HANDLE process() const { return process_; }
    DWORD id() const { return id_; }

    // The program's top-level window of that class, waiting up to the deadline.
    HWND waitForWindow(const wchar_t* className = L"Vornhalt.MainWindow", DWORD timeoutMs = 30000) const;

    // Whether the program ended within the deadline; its exit code then.
    bool waitForExit(DWORD timeoutMs, DWORD& exitCode) const;

    std::string standardOutput() const;
    std::string standardError() const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    HANDLE error_ = INVALID_HANDLE_VALUE;
};

// The whole environment block of this process with the changes applied, as CreateProcessW
// takes it (CREATE_UNICODE_ENVIRONMENT).
std::vector<wchar_t> changedEnvironment(const RunningProgram::Environment& changes);

// A fresh empty directory below the temporary folder; the caller removes it.
std::wstring makeTemporaryDirectory();
// Removes a directory and the files directly in it.
void removeDirectory(const std::wstring& directory);

}  // namespace vornhalt::testing
