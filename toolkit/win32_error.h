#pragma once

#include <string_view>

#include "core/error.h"

namespace vornhalt::toolkit {

// An error naming the system function that failed, with the thread's last-error number
// when the system set one: "CreateWindowEx failed (error 1407)".
core::Error win32Error(std::string_view function);

}  // namespace vornhalt::toolkit
