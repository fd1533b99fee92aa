/*
 * Implements a horizontal splitter: a container whose panes lie left to right, with a handle
 * window between each neighbouring pair, and the handles that let the user drag that boundary. A
 * handle forwards its presses, moves, releases and lost capture to its splitter, which keeps the
 * drag in dragged_ and grabX_. During a drag only the handle moves, to the x that
 * core::draggedHandleX derives from the geometry neighboursOf gathers. On release
 * core::releasedSizes and core::applyRelease store the new widths in state_, and a layout pass
 * applies them.
 */
#include "toolkit/splitter.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>

#include "core/layout_settings.h"
#include "toolkit/measure.h"
#include "toolkit/setup.h"

namespace vornhalt::toolkit {
namespace {

core::Rect rectInWindow(HWND window, HWND reference) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // The screen rectangle is mapped as its two corner points into the reference window's client
    // coordinates, then turned into x, y, width and height.
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

bool isVisible(const Widget& widget) { return (GetWindowLongW(widget.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

// Erases and paints the window before returning, so the handle shows its fill at once.
void repaintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
}

}  // namespace

std::unique_ptr<SplitterHandle> SplitterHandle::Create(HSplitter& splitter, core::MaybeError& error) {
    std::unique_ptr<SplitterHandle> handle(new SplitterHandle);
    error = handle->createWindow(splitterHandleClassName, WS_CHILD | WS_VISIBLE, 0, splitter.hwnd(),
                                 splitter.nextControlId(), &splitter);
    if (error) {
        return nullptr;
    }
    SetWindowLongW(handle->hwnd(), GWL_STYLE, GetWindowLongW(handle->hwnd(), GWL_STYLE) & ~WS_CLIPSIBLINGS);
    // Idle, the handle uses the hollow brush, which its WM_ERASEBKGND treats as nothing to draw.
    handle->setBackground(hollowBrush());
    return handle;
}

LRESULT SplitterHandle::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        // Only over the client area is the cursor the east-west sizing arrow; elsewhere the
        // default handling chooses it.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        // Idle, the hollow brush: erased without drawing, so the splitter's face shows.
        if (background() && background() != hollowBrush()) {
            RECT client{};
            GetClientRect(hwnd(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background());
        }
        return 1;
    case WM_PAINT:
        // The handle draws nothing; validating its whole area stops further WM_PAINT for it.
        ValidateRect(hwnd(), nullptr);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Every button press is passed on, and pressOnHandle itself keeps only the left button;
        // after forwarding, each message still goes to Widget::handleMessage.
        splitter().pressOnHandle(*this, wParam, GET_X_LPARAM(lParam));
        break;
    case WM_MOUSEMOVE:
        splitter().moveOnHandle(*this, GET_X_LPARAM(lParam));
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        splitter().releaseOnHandle(*this);
        break;
    case WM_CAPTURECHANGED:
        // The mouse went elsewhere mid-drag (another window took it, a menu or dialog ended
        // the mode, Alt+Tab): no release will come, so the drag ends here as one would. The
        // handle's own release has already ended its drag when it lets the capture go.
        if (reinterpret_cast<HWND>(lParam) != hwnd()) {
            splitter().releaseOnHandle(*this);
        }
        break;
    default:
        break;
    }
    return Widget::handleMessage(message, wParam, lParam);
}

Created<HSplitter> HSplitter::Create(Container& container) {
    std::unique_ptr<HSplitter> splitter(new HSplitter);
    if (core::MaybeError error =
            splitter->createWindow(splitterClassName, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT,
                                   container.creationParentWindow(), container.nextControlId(), &container)) {
        return {nullptr, std::move(error)};
    }
    splitter->setBackground(hollowBrush());
    splitter->applyControlFont(true);
    return container.add(std::move(splitter));
}

core::MaybeError HSplitter::setHandleWidth96(int width) {
    // updateSetting gives any validation error and whether a layout is needed; a layout is
    // requested only in that case, and the error is returned either way.
    core::SettingOutcome outcome = core::updateSetting(handleWidth96_, width, core::validateHandleWidth);
    if (outcome.layoutNeeded) {
        requestLayout();
    }
    return outcome.error;
}

core::MaybeError HSplitter::insertChild(std::unique_ptr<Widget> child) {
    const std::size_t position = children_.size();
    children_.push_back(std::move(child));
    core::addPane(state_);
    // Panes and handles alternate, so the second pane lands at 1 and gets a handle inserted at 1
    // ([P0, H, P1]); the third lands at 3 and its handle goes in at 3 ([P0, H, P1, H, P2]). The
    // first pane gets no handle.
    if (children_.size() % 2 == 0) {
        core::MaybeError error;
        std::unique_ptr<SplitterHandle> handle = SplitterHandle::Create(*this, error);
        if (error) {
            return error;
        }
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position - position % 2 + 1),
                         std::move(handle));
    }
    return std::nullopt;
}

LRESULT HSplitter::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGED) {
        if (recordWindowPos(*reinterpret_cast<const WINDOWPOS*>(lParam))) {
            // A new size: no more division resets, and earlier drags pin no width.
            core::splitterSizeChanged(state_);
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        // Finished by DefWindowProcW directly, not Container::handleMessage, whether or not the
        // size changed.
        return DefWindowProcW(hwnd(), message, wParam, lParam);
    }
    return Container::handleMessage(message, wParam, lParam);
}

HSplitter& SplitterHandle::splitter() const { return *static_cast<HSplitter*>(parent()); }

bool HSplitter::neighboursOf(const SplitterHandle& handle, Neighbours& neighbours) const {
    const auto at = std::find_if(children_.begin(), children_.end(),
                                 [&](const std::unique_ptr<Widget>& child) { return child.get() == &handle; });
    if (at == children_.end()) {
        return false;
    }
    const auto left = std::find_if(std::make_reverse_iterator(at), children_.rend(),
                                   [](const std::unique_ptr<Widget>& child) { return isVisible(*child); });
    const auto right = std::find_if(std::next(at), children_.end(),
                                    [](const std::unique_ptr<Widget>& child) { return isVisible(*child); });
    if (left == children_.rend() || right == children_.end()) {
        return false;
    }
    neighbours.left = left->get();
    neighbours.right = right->get();
    // Counts the non-handle children before the left neighbour: in [P0, H, P1, H, P2] the second
    // handle has P1 on its left and a count of 1.
    neighbours.leftPane = static_cast<std::size_t>(
        std::count_if(children_.begin(), std::prev(left.base()), [](const std::unique_ptr<Widget>& child) {
            return child->kind() != WidgetKind::SplitterHandle;
        }));
    // The minimums are measured again for every move.
    const int dpi = handle.dpi();
    const core::Rect leftRect = rectInWindow(neighbours.left->hwnd(), hwnd());
    const core::Rect rightRect = rectInWindow(neighbours.right->hwnd(), hwnd());
    neighbours.geometry = {leftRect.x, core::effectiveMinimumSize(measureItem(*neighbours.left, dpi)).width,
                           rightRect.x, rightRect.width,
                           core::effectiveMinimumSize(measureItem(*neighbours.right, dpi)).width};
    return true;
}

void HSplitter::pressOnHandle(SplitterHandle& handle, WPARAM buttons, int x) {
    // The masked buttons must be exactly the left one: a left press while the right is held, or
    // any right or middle press, starts no drag.
    if ((buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) {
        return;  // the left button alone; Shift and Ctrl do not matter
    }
    dragged_ = &handle;
    grabX_ = x;
    handle.setBackground(draggingBrush());
    repaintNow(handle.hwnd());
}

void HSplitter::moveOnHandle(SplitterHandle& handle, int x) {
    Neighbours neighbours;
    // Moves while another handle or none is dragged are ignored.
    if (dragged_ != &handle || !neighboursOf(handle, neighbours)) {
        return;
    }
    const core::Rect at = rectInWindow(handle.hwnd(), hwnd());
    // x is the mouse in the handle's client coordinates, at.x the handle's current place in the
    // splitter and the width in pixels at the handle's DPI.
    const int newX = core::draggedHandleX(neighbours.geometry, handleWidthPixels(handle), at.x, x, grabX_);
    // Only the handle follows the mouse; the panes keep their widths until the release.
    SetWindowPos(handle.hwnd(), nullptr, newX, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    repaintNow(handle.hwnd());
}

void HSplitter::releaseOnHandle(SplitterHandle& handle) {
    if (dragged_ != &handle) {
        return;
    }
    Neighbours neighbours;
    // When no neighbours are found the drag still ends and the handle is restored, but no widths
    // change.
    const bool found = neighboursOf(handle, neighbours);
    const core::Rect at = rectInWindow(handle.hwnd(), hwnd());
    if (found) {
        neighbours.left->setSuspended(true);
        neighbours.right->setSuspended(true);
        core::applyRelease(state_, neighbours.leftPane,
                           core::releasedSizes(neighbours.geometry, at.x, handleWidthPixels(handle)));
    }
    dragged_ = nullptr;
    handle.setBackground(hollowBrush());
    // The handle paints nothing of its own: the splitter's face shows through it again.
    const RECT strip{at.x, at.y, at.x + at.width, at.y + at.height};
    RedrawWindow(hwnd(), &strip, nullptr, RDW_INVALIDATE | RDW_ERASE);
    if (found) {
        // Resuming redraws each pane; then one pass, with neither pane suspended any more,
        // gives them their new widths.
        neighbours.left->setSuspended(false, false);
        neighbours.right->setSuspended(false, false);
        requestLayout();
    }
}

}  // namespace vornhalt::toolkit
