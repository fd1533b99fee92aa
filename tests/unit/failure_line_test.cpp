/*
 * Checks the one-line failure record: a local time stamp as year/month/day hour:minute:second, a
 * blank, the text unchanged, and one line feed at the end.
 */
#include "core/failure_line.h"

#include <gtest/gtest.h>

namespace vornhalt::core {
namespace {

struct LineCase {
    const char* name;
    // Year, month, day, hour, minute and second, in that order.
    LocalDateTime time;
    std::string text;
    std::string want;
};

TEST(FailureLine, StampsTextAndEndsWithOneLineFeed) {
    // Fields are zero-padded to two digits and the year to at least four, while a longer year is
    // kept whole. A line feed is added only when the text does not already end in one, so a
    // trailing CR is followed by an added LF.
    const LineCase cases[] = {
        {"single digits get a leading zero", {2024, 1, 2, 3, 4, 5}, "boom", "2024/01/02 03:04:05 boom\n"},
        {"two-digit fields and the last hour", {2023, 12, 31, 23, 59, 59}, "x", "2023/12/31 23:59:59 x\n"},
        {"midnight is hour 00", {2024, 6, 15, 0, 0, 0}, "x", "2024/06/15 00:00:00 x\n"},
        {"year padded to four digits", {987, 7, 8, 9, 10, 11}, "x", "0987/07/08 09:10:11 x\n"},
        {"longer year kept whole", {30827, 12, 31, 23, 59, 59}, "x", "30827/12/31 23:59:59 x\n"},
        {"text ending in LF gets no second", {2024, 1, 2, 3, 4, 5}, "done\n", "2024/01/02 03:04:05 done\n"},
        {"text unchanged: quotes, CR, inner LF", {2024, 1, 2, 3, 4, 5}, "exec: \"a\\\\b\"\r\nz\r",
         "2024/01/02 03:04:05 exec: \"a\\\\b\"\r\nz\r\n"},
        {"empty text", {2024, 1, 2, 3, 4, 5}, "", "2024/01/02 03:04:05 \n"},
        {"not-found text", {2024, 1, 2, 3, 4, 5}, "exec: \"rundll32\": executable file not found in %PATH%",
         "2024/01/02 03:04:05 exec: \"rundll32\": executable file not found in %PATH%\n"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(failureLine(c.time, c.text), c.want) << "case: " << c.name;
    }
}

}  // namespace
}  // namespace vornhalt::core
