#pragma once

#include <windows.h>

#include <string>

#include "tests/support/process.h"

namespace vornhalt::testing {

// One run of a windowed program under test, started as ChildProcess starts a child (in a job
// that ends it with the test), optionally with environment variables changed. A program
// still running when the object goes is ended.
class RunningProgram {
public:
    using Environment = EnvironmentChanges;

    // Empty on success, else what went wrong.
    std::string start(const std::wstring& program, const Environment& changes = {});

    HANDLE process() const { return child_.process(); }
    DWORD id() const { return child_.id(); }

    // The program's top-level window of that class, waiting up to the deadline.
    HWND waitForWindow(const wchar_t* className = L"Vornhalt.MainWindow", DWORD timeoutMs = 30000) const;

    // Whether the program ended within the deadline (cut to the test's limit); its exit code then.
    bool waitForExit(DWORD timeoutMs, DWORD& exitCode) const;

    std::string standardOutput() const { return child_.standardOutput(); }
    std::string standardError() const { return child_.standardError(); }

private:
    ChildProcess child_;
};

// A fresh empty directory below the temporary folder; the caller removes it.
std::wstring makeTemporaryDirectory();
// Removes a directory and the files directly in it.
void removeDirectory(const std::wstring& directory);

}  // namespace vornhalt::testing
