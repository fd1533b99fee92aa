#pragma once

#include <string>

namespace vornhalt::testing {

// The folder that holds the running test executable; the program and the helper
// programs are built into the same folder.
std::wstring binDirectory();

// binDirectory() joined with a file name, e.g. binPath(L"vornhalt.exe").
std::wstring binPath(const std::wstring& fileName);

}  // namespace vornhalt::testing
