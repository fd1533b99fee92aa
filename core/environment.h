#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornhalt::core {

// The environment handed to a started program, from this process's entries in block order.
// An entry's name is its text before the first '='; names are compared without regard to ASCII
// letter case. A later entry of a name replaces the earlier one in the earlier one's place.
// Entries without '=' and the system's hidden entries that begin with '=' (per-drive current
// directories) pass unchanged and are never merged. When no entry is named SYSTEMROOT in any
// letter case, "SYSTEMROOT=" + systemRoot is appended. The order is kept; nothing is sorted.
std::vector<std::string> childEnvironment(const std::vector<std::string>& entries, std::string_view systemRoot);

}  // namespace vornhalt::core
