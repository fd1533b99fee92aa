#pragma once

#include <string>

namespace vornhalt::platform {

// The system's text for a Win32 error code, in US English when the system has it, else in the
// language the system picks, else "winapi error #" and the code in decimal. Inserts such as %1
// stay as they are; the CR/LF at the end is removed, line breaks inside stay.
std::string systemMessage(unsigned long code);

}  // namespace vornhalt::platform
