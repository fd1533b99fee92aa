#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "core/box_layout.h"
#include "core/geometry.h"
#include "core/layout_item.h"
#include "core/splitter_layout.h"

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

// A splitter among the box's items, as a pass measured it.
struct SplitterSnapshot {
    HWND window = nullptr;
    std::size_t boxItem = 0;                  // which of the box's items the splitter is
    core::SplitterState* state = nullptr;     // its pane records; passes change them (UI thread only)
    std::vector<core::LayoutItem> panes;      // the panes' items, in child order
    std::vector<HWND> children;               // pane, handle, pane, ... in child order
    int handleWidth = 0;                      // in pixels at the pass's DPI
};

// What a pass measured on the UI thread, for the worker to compute from: the client-area
// container's box with its client size and items, and each splitter among them.
struct LayoutSnapshot {
    core::Size clientSize;
    HWND container = nullptr;
    bool hasBox = false;
    core::BoxMetrics box;
    std::vector<core::LayoutItem> items;  // the box's children, in child order
    std::vector<SplitterSnapshot> splitters;
};

// The main window's means of computing passes, prepared when the window is created and
// stopped when it is destroyed; a stopped worker delivers nothing.
class LayoutWorker {
public:
    explicit LayoutWorker(MainWindow& window) : window_(window) {}

    // Computes the snapshot, here on the UI thread, and delivers its result: during a live
    // resize it is applied at once, before the size notification returns; otherwise it goes
    // through the UI thread's queue, replacing a result not applied yet. Computing where the
    // snapshot is taken means no computation can be overtaken or left waiting, and the
    // splitters' pane records have one user, the UI thread.
    void submit(const LayoutSnapshot& snapshot);
    void setLiveResize(bool liveResize) { liveResize_ = liveResize; }
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // The box for the snapshot's client size, then each splitter for the rectangle the box
    // gave it; the box's placement comes first. Sends no message and touches no window.
    static LayoutResult compute(const LayoutSnapshot& snapshot);

private:

    MainWindow& window_;
    bool liveResize_ = false;
    bool stopped_ = false;
};

}  // namespace vornhalt::toolkit
