/*
 * Holds child widgets in one window, owns them, and numbers their control identifiers per
 * container. Children enter through join: their window is moved in if its parent is another
 * window, they are inserted into the list, a layout is requested and the control font is applied.
 * The vertical-box settings are checked before they are stored, and only a real change requests a
 * layout. Messages that children send to their parent are routed by route to the sending widget's
 * handlers. Anything not handled there falls through to DefWindowProcW of the receiving window.
 */
#include "toolkit/container.h"

#include "core/layout_settings.h"
#include "toolkit/main_window.h"
#include "toolkit/setup.h"
#include "toolkit/win32_error.h"

namespace vornhalt::toolkit {

// WS_EX_CONTROLPARENT lets dialog-style keyboard navigation go down into this window's children. A
// creation failure destroys the new container with its unique_ptr. On success, ownership passes to
// the main window, and the pointer returned is the one that adoptClientArea gives back.
Created<Container> Container::CreateClientArea(MainWindow& window) {
    std::unique_ptr<Container> container(new Container(WidgetKind::Container));
    if (core::MaybeError error = container->createWindow(containerClassName, WS_CHILD | WS_VISIBLE,
                                                         WS_EX_CONTROLPARENT, window.hwnd(), 0, &window)) {
        return {nullptr, std::move(error)};
    }
    // No brush of its own: the class brush, the button face, shows wherever no control is.
    container->setBackground(nullptr);
    container->applyControlFont(true);
    return {window.adoptClientArea(std::move(container)), std::nullopt};
}

// Non-owning pointers in list order; they stay valid only while this container keeps the children.
std::vector<Widget*> Container::children() const {
    std::vector<Widget*> list;
    list.reserve(children_.size());
    for (const auto& child : children_) {
        list.push_back(child.get());
    }
    return list;
}

// All three checks run before anything is stored, so a setting that fails leaves the earlier box
// unchanged.
core::MaybeError Container::setBox(const core::BoxSettings& box) {
    if (core::MaybeError error = core::validateMargins(box.margins)) {
        return error;
    }
    if (core::MaybeError error = core::validateSpacing(box.spacing)) {
        return error;
    }
    if (core::MaybeError error = core::validateAlignment(static_cast<int>(box.alignment))) {
        return error;
    }
    if (box_ == box) {
        return std::nullopt;  // the box already has these settings: nothing to lay out again
    }
    box_ = box;
    requestLayout();
    return std::nullopt;
}

// A plain container with a parent creates its controls in the parent's window (for the client
// area, the main window's). Any other kind, or a container without a parent, uses its own window.
HWND Container::creationParentWindow() const {
    if (kind() == WidgetKind::Container && parent()) {
        return parent()->hwnd();
    }
    return hwnd();
}

// The identifier is written only after SetParent succeeds. A control created here and then moved
// in takes two numbers, for example 1 at creation and 2 here.
core::MaybeError Container::moveIn(Widget& widget) {
    if (!SetParent(widget.hwnd(), hwnd())) {
        return win32Error("SetParent");
    }
    SetWindowLongPtrW(widget.hwnd(), GWLP_ID, nextControlId());
    // SWP_FRAMECHANGED makes the system recompute the frame after the change of parent; the
    // position and size stay as they were.
    if (!SetWindowPos(widget.hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED)) {
        return win32Error("SetWindowPos");
    }
    return std::nullopt;
}

// The reference is taken first because the unique_ptr is moved away below. If moveIn fails, the
// widget is destroyed along with the parameter.
core::MaybeError Container::join(std::unique_ptr<Widget> widget) {
    Widget& child = *widget;
    if (GetParent(child.hwnd()) != hwnd()) {
        if (core::MaybeError error = moveIn(child)) {
            return error;
        }
    }
    if (core::MaybeError error = insertChild(std::move(widget))) {
        return error;
    }
    requestLayout();
    child.applyControlFont(true);
    return std::nullopt;
}

// The base version appends at the end and never fails; subclasses can choose another position.
core::MaybeError Container::insertChild(std::unique_ptr<Widget> child) {
    children_.push_back(std::move(child));
    return std::nullopt;
}

// The container's own font comes first, then each child is updated recursively, in list order.
void Container::applyDpi() {
    applyControlFont(false);
    for (const auto& child : children_) {
        child->applyDpi();
    }
}

// Works out which widget sent the message and lets that widget handle it. If no widget can be
// found, or the widget gives no answer, the message goes to the receiver's default procedure.
LRESULT Container::route(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        if (lParam == 0) {
            // A menu or accelerator command: the toolkit has no menu items, tool bar buttons
            // or dialog buttons for it (IDOK and IDCANCEL included), so it goes nowhere.
            break;
        }
        // LOWORD(wParam) is the sender's identifier. Identifiers are counted per container, so the
        // lookup only searches this container's direct children.
        HWND child = GetDlgItem(hwnd(), LOWORD(wParam));
        Widget* target = nullptr;
        if (child) {
            target = fromHandle(child);
        } else if (MainWindow* window = mainWindow();
                   window && window->toolBar() && reinterpret_cast<HWND>(lParam) == window->toolBar()->hwnd()) {
            target = window->toolBar();
        }
        if (!target) {
            break;
        }
        // HIWORD(wParam) is the notification code, and lParam is the sending control's window.
        target->onCommand(HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    }
    case WM_NOTIFY: {
        // For WM_NOTIFY, lParam points to the sender's NMHDR, and hwndFrom identifies the sending
        // window.
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (Widget* sender = fromHandle(header.hwndFrom)) {
            return sender->onNotify(receiver, header, wParam, lParam);
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (Widget* control = fromHandle(reinterpret_cast<HWND>(lParam))) {
            // A null brush means the control keeps the default colours, so the message falls
            // through to DefWindowProcW.
            if (HBRUSH brush = control->onColour(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(receiver, message, wParam, lParam);
}

// Only the four kinds of message that children send are routed, with this container as the
// receiver; all other messages go to Widget.
LRESULT Container::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return route(hwnd(), message, wParam, lParam);
    default:
        return Widget::handleMessage(message, wParam, lParam);
    }
}

}  // namespace vornhalt::toolkit
