#pragma once

#include <windows.h>

namespace vornhalt::testing {

// Every wait of a test ends by the test's own deadline, well inside the time-out that CTest
// holds it to, so that a test that waits too long fails with its own message instead of being
// killed, and still has time to close the program that it started.
//
// The time limit of each test: CTest's TIMEOUT (cmake/VornhaltTesting.cmake sets 120 s). A
// test's waits end when reserveMs of it are left: that much is kept for closing the program
// (closeDeadlineMs), for ending it if it does not close, and for Wine starting and ending the
// test process, which CTest counts too.
constexpr DWORD defaultTestTimeLimitMs = 120000;
constexpr DWORD reserveMs = 40000;
constexpr DWORD closeDeadlineMs = 10000;
// For a test program whose tests CTest holds to another limit (the soak's).
void setTestTimeLimit(DWORD limitMs);

// The time-out cut to what is left before the current test's waits must end; the time-out
// itself outside a test.
DWORD withinTestLimit(DWORD timeoutMs);

}  // namespace vornhalt::testing
