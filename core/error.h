#pragma once

#include <optional>
#include <string>

namespace vornhalt::core {

// A failure carried as a value. Its text is the whole report: it names what failed
// and, where the system gave one, the system's reason.
struct Error {
    std::string text;
};

// Success is an empty optional.
using MaybeError = std::optional<Error>;

}  // namespace vornhalt::core
