/*
 * Clamps each wait of a test to the test's own deadline, measured from the start time GoogleTest
 * records, with reserveMs held back.
 */
#include "tests/support/deadline.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vornhalt::testing {
namespace {

// Shared by every wait in the process; setTestTimeLimit replaces it.
DWORD testTimeLimitMs = defaultTestTimeLimitMs;

}  // namespace

void setTestTimeLimit(DWORD limitMs) { testTimeLimitMs = limitMs; }

DWORD withinTestLimit(DWORD timeoutMs) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return timeoutMs;
    // GoogleTest stamps the test's start in milliseconds of the system clock since 1970.
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Start 1000, limit 120000, reserve 40000, now 71000 gives 10000 ms left, so a 30000 ms
    // time-out shrinks to 10000.
    const long long left =
        static_cast<long long>(test->result()->start_timestamp()) + testTimeLimitMs - reserveMs - now;
    if (left <= 0) return 0;
    return left < timeoutMs ? static_cast<DWORD>(left) : timeoutMs;
}

}  // namespace vornhalt::testing
