/*
 * Prefixes a failure text with its local time stamp and makes the line end with a line feed.
 */
#include "core/failure_line.h"

#include <cstdio>

namespace vornhalt::core {

std::string failureLine(const LocalDateTime& time, std::string_view text) {
    char stamp[64];
    const int length = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", time.year, time.month,
                                     time.day, time.hour, time.minute, time.second);
    std::string line(stamp, static_cast<std::size_t>(length));
    line += text;
    // The stamp ends with a blank, so line is never empty here.
    if (line.back() != '\n') line += '\n';
    return line;
}

}  // namespace vornhalt::core
