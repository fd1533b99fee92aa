/*
 * Runs this thread's message loop for tests: pumpUntil handles messages and tests a condition
 * until a deadline, pumpPending drains the queue, and both pass each message through handle, which
 * applies the PumpHooks.
 */
#include "tests/support/pump.h"

#include "tests/support/deadline.h"

namespace vornhalt::testing {
namespace {

void handle(MSG& message, const PumpHooks& hooks) {
    // A dispatchOne that answers true takes the message, so it is neither translated nor
    // dispatched; afterEach runs either way.
    if (!hooks.dispatchOne || !hooks.dispatchOne(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (hooks.afterEach) {
        hooks.afterEach();
    }
}

}  // namespace

bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs, const PumpHooks& hooks) {
    const ULONGLONG deadline = GetTickCount64() + withinTestLimit(timeoutMs);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            handle(message, hooks);
            // Tested after each message, so the loop stops at the first message that makes the
            // condition hold, before later ones are handled.
            if (condition()) {
                return true;
            }
        }
        // Also catches a condition that was true before any message, or that another thread or
        // process made true.
        if (condition()) {
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        // Wake for new input, or at least every 50 ms to test conditions other threads or
        // processes change.
        const DWORD wait = static_cast<DWORD>(deadline - now < 50 ? deadline - now : 50);
        MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void pumpPending(const PumpHooks& hooks) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        handle(message, hooks);
    }
}

}  // namespace vornhalt::testing
