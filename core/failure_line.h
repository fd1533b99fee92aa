#pragma once

#include <string>
#include <string_view>

namespace vornhalt::core {

// A local date and time to the second, as the system's clock gives it.
struct LocalDateTime {
    int year = 0;
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;
    int second = 0;
};

// The line the fatal call writes: "YYYY/MM/DD HH:MM:SS " and the text unchanged, then one LF
// unless the text already ends with one. The year has at least four digits; the other fields two.
std::string failureLine(const LocalDateTime& time, std::string_view text);

}  // namespace vornhalt::core
