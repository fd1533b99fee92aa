#pragma once

#include "core/error.h"

namespace vornhalt::platform {

// Writes the error's text as one line to standard error, stamped with the local date and time
// ("YYYY/MM/DD HH:MM:SS text", then LF unless the text ends with one), and ends the process with
// exit status 1. Nothing else runs afterwards: no clean-up, no destructors, no window closing.
[[noreturn]] void fatal(const core::Error& error);

}  // namespace vornhalt::platform
