#pragma once

#include <windows.h>

#include <functional>

namespace vornhalt::testing {

// Handles this thread's messages until the condition holds or the deadline (cut to the
// test's limit) passes; gives
// whether it held. Each message goes through dispatchOne (by default TranslateMessage and
// DispatchMessage) and afterEach runs once per message, as a message loop's queued work does.
// Waits for input without spinning; never sleeps blindly.
struct PumpHooks {
    std::function<bool(MSG&)> dispatchOne;  // true: the message was taken
    std::function<void()> afterEach;
};
bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000, const PumpHooks& hooks = {});

// Handles every message already waiting, and those that handling them posts.
void pumpPending(const PumpHooks& hooks = {});

constexpr DWORD pumpDeadlineMs = 10000;

}  // namespace vornhalt::testing
