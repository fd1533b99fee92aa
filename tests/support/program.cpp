/*
 * Starts and waits on a program under test through a ChildProcess, and makes and removes scratch
 * directories for it; every wait passes through the test's time limit, directly or inside
 * findTopLevelWindow.
 */
#include "tests/support/program.h"

#include "tests/support/deadline.h"
#include "tests/support/windows.h"

namespace vornhalt::testing {

std::string RunningProgram::start(const std::wstring& program, const Environment& changes) {
    // The path in quotes becomes the command line's first argument, so a path with spaces stays
    // one argument.
    return child_.start(program, L"\"" + program + L"\"", changes);
}

HWND RunningProgram::waitForWindow(const wchar_t* className, DWORD timeoutMs) const {
    return findTopLevelWindow(process(), id(), className, timeoutMs);
}

bool RunningProgram::waitForExit(DWORD timeoutMs, DWORD& exitCode) const {
    return child_.waitForExit(withinTestLimit(timeoutMs), exitCode);
}

std::wstring makeTemporaryDirectory() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    // Process id, tick count and attempt number make the name; a name already taken moves on to
    // the next attempt.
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
            // Subdirectories, the . and .. entries among them, are left in place.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW((directory + L"\\" + found.cFileName).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(directory.c_str());
}

}  // namespace vornhalt::testing
