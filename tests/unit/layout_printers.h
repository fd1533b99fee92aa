/*
 * Prints Size, Rect, an optional Rect and PaneRecord so that gtest can show want and got values of
 * these layout types when an expectation fails. The operators sit in vornhalt::core so that
 * argument-dependent lookup finds them from the tests.
 */
#pragma once

#include <optional>
#include <ostream>

#include "core/geometry.h"
#include "core/splitter_layout.h"

// Readable want/got in failure messages.
namespace vornhalt::core {

inline std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << s.width << " x " << s.height;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(x " << r.x << ", y " << r.y << ", " << r.width << " x " << r.height << ")";
}

// An empty optional prints as "(left out)" instead of being dereferenced.
inline std::ostream& operator<<(std::ostream& out, const std::optional<Rect>& r) {
    if (!r) {
        return out << "(left out)";
    }
    return out << *r;
}

// keep-size is printed only when set, so two records that differ only in it still print
// differently.
inline std::ostream& operator<<(std::ostream& out, const PaneRecord& p) {
    return out << "{size " << p.size << ", explicit " << p.explicitSize << ", stretch " << p.stretch
               << ", growth " << p.growth << (p.keepSize ? ", keep-size" : "") << "}";
}

}  // namespace vornhalt::core
