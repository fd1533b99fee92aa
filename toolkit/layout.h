#pragma once

#include <windows.h>

#include <vector>

#include "core/geometry.h"

namespace vornhalt::toolkit {

class MainWindow;

// What a pass computed: for each container laid out, in the order the pass finished them,
// the container's window and a rectangle per item window, relative to the container's
// client area.
struct LayoutResult {
    struct Item {
        HWND window = nullptr;
        core::Rect rect;
    };
    struct Placement {
        HWND container = nullptr;
        std::vector<Item> items;
    };
    std::vector<Placement> containers;
};

// Moves the windows of a result on the UI thread: per container one deferred positioning
// (SWP_NOZORDER, SWP_NOACTIVATE, SWP_NOOWNERZORDER) of the items whose rectangle changed,
// skipping windows the toolkit no longer knows; a failing call ends the application of the
// rest, unreported, since the next pass places the windows again. Then the focus step runs
// once.
void applyLayoutResult(MainWindow& window, const LayoutResult& result);

// What a pass measured on the UI thread, for the worker to compute from. The pass gives
// the client size; the items come with the box and splitter arithmetic.
struct LayoutSnapshot {
    core::Size clientSize;
};

// The main window's means of computing passes, prepared when the window is created and
// stopped when it is destroyed; a stopped worker delivers nothing.
class LayoutWorker {
public:
    explicit LayoutWorker(MainWindow& window) : window_(window) {}

    // Computes the snapshot and delivers its result: during a live resize straight to the
    // UI thread, which applies it before the size notification returns; otherwise through
    // the UI thread's queue, replacing a result not applied yet.
    void submit(const LayoutSnapshot& snapshot);
    void setLiveResize(bool liveResize) { liveResize_ = liveResize; }
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

private:
    LayoutResult compute(const LayoutSnapshot& snapshot) const;

    MainWindow& window_;
    bool liveResize_ = false;
    bool stopped_ = false;
};

}  // namespace vornhalt::toolkit
