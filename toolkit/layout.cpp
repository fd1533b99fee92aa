#include "toolkit/layout.h"

#include "toolkit/focus.h"
#include "toolkit/main_window.h"
#include "toolkit/ui_queue.h"

namespace vornhalt::toolkit {
namespace {

core::Rect rectInParent(HWND window, HWND parent) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Gives whether the whole placement was applied.
bool applyPlacement(const LayoutResult::Placement& placement) {
    HDWP positions = BeginDeferWindowPos(static_cast<int>(placement.items.size()));
    if (!positions) {
        return false;
    }
    for (const LayoutResult::Item& item : placement.items) {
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

void applyLayoutResult(MainWindow& window, const LayoutResult& result) {
    for (const LayoutResult::Placement& placement : result.containers) {
        if (!applyPlacement(placement)) {
            break;
        }
    }
    ensureFocusAfterLayout(window);
}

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

LayoutResult LayoutWorker::compute(const LayoutSnapshot&) const {
    // The box and the splitter place their items here once their arithmetic is wired in;
    // until then a pass only places the client-area container.
    return {};
}

void MainWindow::startLayoutPass(bool fromOwnSizeChange) {
    if (worker_->stopped() || (liveResize_ && !fromOwnSizeChange)) {
        return;
    }
    // 1. The client size that belongs to the requested outer size, with the current frame.
    RECT outer{};
    RECT client{};
    GetWindowRect(hwnd(), &outer);
    GetClientRect(hwnd(), &client);
    const core::Size frame{(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
    const core::Size clientSize{requestedOuterSize_.width - frame.width, requestedOuterSize_.height - frame.height};
    // 2. (The box's minimum raises the client size here once the box is measured.)
    // 3. The client-area container covers the client area.
    SetWindowPos(clientArea_->hwnd(), nullptr, 0, 0, clientSize.width, clientSize.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // 4. (Every widget is measured into the snapshot here.)
    worker_->submit(LayoutSnapshot{clientSize});
}

core::Size MainWindow::layoutMinimumOuterSize() const {
    RECT outer{};
    RECT client{};
    GetWindowRect(hwnd(), &outer);
    GetClientRect(hwnd(), &client);
    // The box's minimum (nothing until the box is measured) plus the current frame.
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

}  // namespace vornhalt::toolkit
