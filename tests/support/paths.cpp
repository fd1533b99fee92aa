/*
 * Finds the directory of the running executable and joins file names onto it.
 */
#include "tests/support/paths.h"

#include <windows.h>

#include <vector>

namespace vornhalt::testing {

std::wstring binDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A return equal to the buffer size means the path was cut short, so the buffer doubles
        // and the call repeats.
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return L".";
        }
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            // Without a separator, find_last_of gives npos and the whole path is kept.
            return path.substr(0, path.find_last_of(L"\\/"));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring binPath(const std::wstring& fileName)
{
    return binDirectory() + L"\\" + fileName;
}

}  // namespace vornhalt::testing
