#include "platform/logger.h"

#include <windows.h>

#include <string>

#include "core/failure_line.h"
#include "core/utf.h"

namespace vornhalt::platform {

void fatal(const core::Error& error) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string line = core::failureLine(
        {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, error.text);

    // One write, so the line cannot be split by anything else writing to the same console or
    // file. A failure to write changes nothing: the process ends with status 1 either way.
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE) {
        DWORD mode = 0;
        DWORD written = 0;
        if (GetConsoleMode(standardError, &mode)) {
            // A console shows UTF-16 whatever its code page is.
            const std::u16string wide = core::utf16FromUtf8(line);
            WriteConsoleW(standardError, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            WriteFile(standardError, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
    }
    ExitProcess(1);
}

}  // namespace vornhalt::platform
