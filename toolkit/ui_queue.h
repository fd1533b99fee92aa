#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "toolkit/layout.h"

namespace vornhalt::toolkit {

// Work handed to the UI thread: calls, made in the order queued, and finished layout
// results, keyed by main window (a newer result replaces one not applied yet). Any thread
// may queue; posting the toolkit's wake-up message to the window concerned wakes the
// message loop, which drains the queue after each message.
class UiQueue {
public:
    static UiQueue& instance();

    void post(HWND window, std::function<void()> call);
    void postLayoutResult(HWND mainWindow, LayoutResult result);

    // On the UI thread: takes everything pending under the lock, then, unlocked, applies
    // the layout results and afterwards makes the calls in order.
    void drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> calls_;
    std::vector<std::pair<HWND, LayoutResult>> results_;
};

}  // namespace vornhalt::toolkit
