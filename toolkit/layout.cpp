/*
 * Lays out the main window's client-area box. The UI thread measures every box item and every
 * splitter pane into a snapshot, and LayoutWorker turns that snapshot into rectangles using the
 * core vertical-box and splitter algorithms. During a live resize the result is applied at once;
 * otherwise it is posted through UiQueue. Each placement is applied in one deferred
 * window-position batch, and the focus is checked afterwards. startLayoutPass computes the client
 * size from the requested outer size and enlarges the window when the box's minimum needs more
 * room.
 */
#include "toolkit/layout.h"

#include <algorithm>
#include <optional>

#include "core/dpi.h"
#include "toolkit/dpi.h"
#include "toolkit/focus.h"
#include "toolkit/main_window.h"
#include "toolkit/measure.h"
#include "toolkit/splitter.h"
#include "toolkit/ui_queue.h"

namespace vornhalt::toolkit {
namespace {

// The window's screen rectangle is mapped into the parent's client coordinates. Mapping two points
// converts both corners, and the result is turned into position and size.
core::Rect rectInParent(HWND window, HWND parent) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The window's current outer size minus its current client size.
core::Size frameSize(HWND window) {
    // GetClientRect always has left and top at 0, so right and bottom are the client width and
    // height. For example, an outer size of 800 by 600 with a client of 784 by 561 gives a frame
    // of 16 by 39.
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

// Gives whether the whole placement was applied.
bool applyPlacement(const LayoutResult::Placement& placement) {
    // The item count only sizes the batch ahead of time. A failure here applies nothing from this
    // placement.
    HDWP positions = BeginDeferWindowPos(static_cast<int>(placement.items.size()));
    if (!positions) {
        return false;
    }
    for (const LayoutResult::Item& item : placement.items) {
        // A window that is no longer a widget, destroyed after the snapshot, is skipped. So is a
        // window already at its rectangle, which avoids moving and repainting it for nothing.
        if (!Widget::fromHandle(item.window) || rectInParent(item.window, placement.container) == item.rect) {
            continue;
        }
        positions = DeferWindowPos(positions, item.window, nullptr, item.rect.x, item.rect.y, item.rect.width,
                                   item.rect.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        if (!positions) {
            return false;
        }
    }
    return EndDeferWindowPos(positions) != FALSE;
}

}  // namespace

// The box placement comes first and then each splitter's; the first failure stops the rest. The
// focus check runs in every case, even when the result is empty.
void applyLayoutResult(MainWindow& window, const LayoutResult& result) {
    for (const LayoutResult::Placement& placement : result.containers) {
        if (!applyPlacement(placement)) {
            break;
        }
    }
    ensureFocusAfterLayout(window);
}

// The computation runs on the calling thread. Once the worker is stopped, nothing is computed or
// applied.
void LayoutWorker::submit(const LayoutSnapshot& snapshot) {
    if (stopped_) {
        return;
    }
    LayoutResult result = compute(snapshot);
    if (liveResize_) {
        applyLayoutResult(window_, result);
    } else {
        UiQueue::instance().postLayoutResult(window_.hwnd(), std::move(result));
    }
}

// Without a box the result is empty, so nothing is moved.
LayoutResult LayoutWorker::compute(const LayoutSnapshot& snapshot) {
    LayoutResult result;
    if (!snapshot.hasBox) {
        return result;
    }
    const std::vector<std::optional<core::Rect>> rects =
        core::layoutVerticalBox(snapshot.box, snapshot.items, snapshot.clientSize);
    LayoutResult::Placement& box = result.containers.emplace_back();
    box.container = snapshot.container;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Items for which the box gives no rectangle are left out of the placement, and their
        // windows stay where they are.
        if (rects[i]) {
            box.items.push_back({static_cast<HWND>(snapshot.items[i].window), *rects[i]});
        }
    }
    for (const SplitterSnapshot& splitter : snapshot.splitters) {
        // boxItem is the splitter's index among the box items, so the box's rectangle for the
        // splitter decides the room its panes share.
        const std::optional<core::Rect>& given = rects[splitter.boxItem];
        if (!given) {
            continue;  // left out of the box: its panes stay where they are
        }
        // Only the width and height are passed in, so the pane rectangles come out in the splitter
        // window's own coordinates.
        const std::vector<core::Rect> paneRects = core::layoutSplitter(
            *splitter.state, splitter.panes, {given->width, given->height}, splitter.handleWidth);
        LayoutResult::Placement& placement = result.containers.emplace_back();
        placement.container = splitter.window;
        // children holds both panes and handles, in list order. Rectangles are matched to windows
        // by position, stopping at the shorter list.
        for (std::size_t i = 0; i < paneRects.size() && i < splitter.children.size(); ++i) {
            placement.items.push_back({splitter.children[i], paneRects[i]});
        }
    }
    return result;
}

// Reads the current widget tree on the UI thread. The snapshot points to each splitter's state
// rather than holding a copy, so it must not outlive the splitters.
LayoutSnapshot MainWindow::measureLayout(int dpi) const {
    LayoutSnapshot snapshot;
    const Container& container = clientArea();
    snapshot.container = container.hwnd();
    if (!container.box()) {
        return snapshot;
    }
    snapshot.hasBox = true;
    snapshot.box = core::boxMetrics(*container.box(), dpi);
    for (Widget* child : container.children()) {
        snapshot.items.push_back(measureItem(*child, dpi));
        if (child->kind() != WidgetKind::HSplitter) {
            continue;
        }
        auto& splitter = static_cast<HSplitter&>(*child);
        SplitterSnapshot& nested = snapshot.splitters.emplace_back();
        nested.window = splitter.hwnd();
        // This is the index of the item that was pushed just above.
        nested.boxItem = snapshot.items.size() - 1;
        nested.state = &splitter.state();
        nested.handleWidth = core::scale96(splitter.effectiveHandleWidth96(), dpi);
        for (Widget* pane : splitter.children()) {
            nested.children.push_back(pane->hwnd());
            // Handles are placed but not measured; only the panes share the room.
            if (pane->kind() != WidgetKind::SplitterHandle) {
                nested.panes.push_back(measureItem(*pane, dpi));
            }
        }
    }
    return snapshot;
}

void MainWindow::startLayoutPass(bool fromOwnSizeChange) {
    // During a live resize, only passes started by the window's own size change go ahead.
    if (worker_->stopped() || (liveResize_ && !fromOwnSizeChange)) {
        return;
    }
    // 1. The client size that belongs to the requested outer size, with the current frame.
    const core::Size frame = frameSize(hwnd());
    // For example, a requested size of 800 by 600 with a frame of 16 by 39 gives a client size of
    // 784 by 561.
    core::Size clientSize{requestedOuterSize_.width - frame.width, requestedOuterSize_.height - frame.height};
    // Measured before anything moves: the box's minimum comes from the same measures.
    LayoutSnapshot snapshot = measureLayout(dpiForWindow(hwnd()));
    // 2. Never less room than the box's minimum: the window grows to match.
    if (snapshot.hasBox) {
        const core::Size minimum = core::verticalBoxMinimumSize(snapshot.box, snapshot.items);
        // For example, a minimum width of 900 against a client width of 784 raises the client
        // width to 900. The window keeps its top-left corner and becomes 916 wide.
        if (clientSize.width < minimum.width || clientSize.height < minimum.height) {
            clientSize = {std::max(clientSize.width, minimum.width), std::max(clientSize.height, minimum.height)};
            RECT outer{};
            GetWindowRect(hwnd(), &outer);
            MoveWindow(hwnd(), outer.left, outer.top, clientSize.width + frame.width, clientSize.height + frame.height,
                       TRUE);
            // The whole window, frame included, is marked for repainting after the change of size.
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
    }
    // 3. The client-area container covers the client area.
    SetWindowPos(clientArea_->hwnd(), nullptr, 0, 0, clientSize.width, clientSize.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // 4. The snapshot goes to the worker.
    snapshot.clientSize = clientSize;
    // The client size is stored only here, after it may have been enlarged, so the worker lays out
    // the space that was actually given.
    worker_->submit(snapshot);
}

// Without a box the minimum is the frame alone, which means a client area of 0 by 0.
core::Size MainWindow::layoutMinimumOuterSize() const {
    const core::Size frame = frameSize(hwnd());
    const LayoutSnapshot snapshot = measureLayout(dpiForWindow(hwnd()));
    if (!snapshot.hasBox) {
        return frame;
    }
    const core::Size minimum = core::verticalBoxMinimumSize(snapshot.box, snapshot.items);
    return {minimum.width + frame.width, minimum.height + frame.height};
}

}  // namespace vornhalt::toolkit
