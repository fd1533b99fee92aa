#include "toolkit/splitter.h"

#include "core/layout_settings.h"
#include "toolkit/setup.h"

namespace vornhalt::toolkit {

std::unique_ptr<SplitterHandle> SplitterHandle::Create(HSplitter& splitter, core::MaybeError& error) {
    std::unique_ptr<SplitterHandle> handle(new SplitterHandle);
    error = handle->createWindow(splitterHandleClassName, WS_CHILD | WS_VISIBLE, 0, splitter.hwnd(),
                                 splitter.nextControlId(), &splitter);
    if (error) {
        return nullptr;
    }
    SetWindowLongW(handle->hwnd(), GWL_STYLE, GetWindowLongW(handle->hwnd(), GWL_STYLE) & ~WS_CLIPSIBLINGS);
    handle->setBackground(hollowBrush());
    return handle;
}

LRESULT SplitterHandle::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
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
        ValidateRect(hwnd(), nullptr);
        return 0;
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
        return DefWindowProcW(hwnd(), message, wParam, lParam);
    }
    return Container::handleMessage(message, wParam, lParam);
}

}  // namespace vornhalt::toolkit
