/*
 * Hands work from any thread to the UI thread through one process-wide queue guarded by a mutex,
 * whose entries drain takes on the UI thread after a posted wake-up message.
 */
#include "toolkit/ui_queue.h"

#include <algorithm>

#include "toolkit/main_window.h"
#include "toolkit/setup.h"

namespace vornhalt::toolkit {

UiQueue& UiQueue::instance() {
    static UiQueue queue;
    return queue;
}

void UiQueue::post(HWND window, std::function<void()> call) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // The message is posted after the lock is released, so the lock is never held across
    // PostMessageW.
    PostMessageW(window, wakeMessage(), 0, 0);
}

void UiQueue::postLayoutResult(HWND mainWindow, LayoutResult result) {
    {
        const std::lock_guard lock(mutex_);
        // At most one result per main window is kept: two passes finished for the same window
        // before a drain leave only the second.
        const auto pending = std::find_if(results_.begin(), results_.end(),
                                          [mainWindow](const auto& entry) { return entry.first == mainWindow; });
        if (pending != results_.end()) {
            pending->second = std::move(result);
        } else {
            results_.emplace_back(mainWindow, std::move(result));
        }
    }
    PostMessageW(mainWindow, wakeMessage(), 0, 0);
}

void UiQueue::drain() {
    std::vector<std::function<void()>> calls;
    std::vector<std::pair<HWND, LayoutResult>> results;
    {
        const std::lock_guard lock(mutex_);
        // Swapping empties the shared lists under the lock; work posted while these calls run
        // lands in the next drain.
        calls.swap(calls_);
        results.swap(results_);
    }
    for (const auto& [handle, result] : results) {
        // A window destroyed since its pass was computed is no longer known: nothing to apply.
        if (Widget* widget = Widget::fromHandle(handle); widget && widget->kind() == WidgetKind::MainWindow) {
            applyLayoutResult(*static_cast<MainWindow*>(widget), result);
        }
    }
    for (const auto& call : calls) {
        call();
    }
}

}  // namespace vornhalt::toolkit
