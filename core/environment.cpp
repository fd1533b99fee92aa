/*
 * Builds a child's environment in one pass: indexByName maps each upper-cased name to its slot in
 * the output, so a repeated name overwrites that slot, and SYSTEMROOT is appended last when no
 * slot holds it.
 */
#include "core/environment.h"

#include <unordered_map>

namespace vornhalt::core {
namespace {

std::string upperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& entries, std::string_view systemRoot) {
    std::vector<std::string> out;
    // The extra slot is for a SYSTEMROOT entry appended at the end.
    out.reserve(entries.size() + 1);
    std::unordered_map<std::string, std::size_t> indexByName;
    for (const std::string& entry : entries) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            out.push_back(entry);
            continue;
        }
        const auto [where, inserted] = indexByName.try_emplace(upperName(std::string_view(entry).substr(0, equals)), out.size());
        if (inserted) {
            out.push_back(entry);
        } else {
            // Example: Path=a then PATH=b leave one entry, PATH=b, where Path=a stood.
            out[where->second] = entry;
        }
    }
    if (!indexByName.contains("SYSTEMROOT")) {
        std::string entry = "SYSTEMROOT=";
        entry += systemRoot;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace vornhalt::core
