/*
 * Connects toolkit widgets to their Win32 windows: a table maps each handle to its widget,
 * windowProcedure looks the widget up and hands it the message, and system controls are subclassed
 * so handleMessage sees their messages before the class procedure. Layout settings, suspension and
 * font changes climb the parent chain through requestLayout to the main window, and the colour
 * rule walks the same chain for a background brush. A widget leaves the table through forget: on
 * WM_DESTROY for a control, on WM_NCDESTROY, or in its destructor.
 */
#include "toolkit/widget.h"

#include <windowsx.h>

#include <unordered_map>

#include "core/layout_settings.h"
#include "toolkit/container.h"
#include "toolkit/dpi.h"
#include "toolkit/font.h"
#include "toolkit/main_window.h"
#include "toolkit/setup.h"
#include "toolkit/win32_error.h"

namespace vornhalt::toolkit {
namespace {

// Every window the toolkit knows, by handle. Only the UI thread touches it.
std::unordered_map<HWND, Widget*>& handleTable() {
    static std::unordered_map<HWND, Widget*> table;
    return table;
}

// Both kinds hold children; requestLayout stops climbing at one without a layout.
bool isContainerKind(WidgetKind kind) { return kind == WidgetKind::Container || kind == WidgetKind::HSplitter; }

MouseEventArgs mouseArgs(WPARAM wParam, LPARAM lParam) {
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so positions left of or above the client area
    // come out negative.
    return MouseEventArgs{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<unsigned>(GET_KEYSTATE_WPARAM(wParam))};
}

}  // namespace

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Widget* widget = Widget::fromHandle(window);
    if (!widget) {
        // Messages sent before CreateWindowEx has returned, and to windows the toolkit has let go.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return widget->handleMessage(message, wParam, lParam);
}

Widget::Widget(WidgetKind kind) : kind_(kind) {}

Widget::~Widget() {
    if (hwnd_) {
        // The window outlives this widget only when a build stopped half way; it must not
        // keep calling into a procedure that no longer knows it.
        if (classProc_) {
            // Putting back the class procedure leaves the window's messages to the control's own
            // code.
            SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
        }
        forget();
    }
}

Widget* Widget::fromHandle(HWND window) {
    if (!window) {
        return nullptr;
    }
    const auto found = handleTable().find(window);
    return found == handleTable().end() ? nullptr : found->second;
}

void Widget::forget() {
    handleTable().erase(hwnd_);
    hwnd_ = nullptr;
}

MainWindow* Widget::mainWindow() {
    Widget* widget = this;
    // Climbs to the topmost widget; a chain that does not end at a main window gives null.
    while (widget->parent_) {
        widget = widget->parent_;
    }
    return widget->kind_ == WidgetKind::MainWindow ? static_cast<MainWindow*>(widget) : nullptr;
}

core::MaybeError Widget::setMinMaxSize96(core::Size minimum, core::Size maximum) {
    if (minimum.width < 0 || minimum.height < 0) {
        return core::Error{"minimum size cannot be negative"};
    }
    // A maximum of zero or less in a dimension is not compared: minimum 100 with maximum 50 is an
    // error, with maximum 0 it is accepted.
    if ((maximum.width > 0 && maximum.width < minimum.width) ||
        (maximum.height > 0 && maximum.height < minimum.height)) {
        return core::Error{"maximum size is smaller than the minimum size"};
    }
    // Equal settings return early so no layout pass is requested.
    if (minimum == minSize96_ && maximum == maxSize96_) {
        return std::nullopt;
    }
    minSize96_ = minimum;
    maxSize96_ = maximum;
    requestLayout();
    return std::nullopt;
}

core::MaybeError Widget::setStretchFactor(int factor) {
    core::SettingOutcome outcome = core::updateSetting(stretchFactor_, factor, core::validateStretchFactor);
    if (outcome.layoutNeeded) {
        requestLayout();
    }
    return outcome.error;
}

core::MaybeError Widget::setAlignment(core::Alignment alignment) {
    core::SettingOutcome outcome = core::updateSetting(
        alignment_, alignment, [](core::Alignment value) { return core::validateAlignment(static_cast<int>(value)); });
    if (outcome.layoutNeeded) {
        requestLayout();
    }
    return outcome.error;
}

void Widget::setSuspended(bool suspended, bool requestLayoutOnResume) {
    if (suspended == suspended_) {
        return;
    }
    suspended_ = suspended;
    // Redraw is switched on the window that redrawWindow names, which a subclass may override.
    HWND target = redrawWindow();
    SendMessageW(target, WM_SETREDRAW, suspended ? FALSE : TRUE, 0);
    if (!suspended) {
        // Turning redraw back on does not repaint by itself, so the whole window is invalidated
        // and erased.
        InvalidateRect(target, nullptr, TRUE);
        if (!requestLayoutOnResume) {
            return;
        }
        // The request starts from the widget of the redrawn window when the toolkit knows it,
        // otherwise from this one.
        Widget* requester = fromHandle(target);
        (requester ? requester : this)->requestLayout();
    }
}

void Widget::requestLayout() {
    for (Widget* widget = this; widget; widget = widget->parent_) {
        // A hidden ancestor ends the climb, as do a suspended widget and a container without a
        // layout; only the widget itself may be hidden. For example, a button inside a visible
        // container with a layout inside a visible main window reaches layoutRequested.
        if (widget != this && !IsWindowVisible(widget->hwnd_)) {
            return;
        }
        if (widget->suspended_) {
            return;
        }
        if (widget->kind_ == WidgetKind::MainWindow) {
            static_cast<MainWindow*>(widget)->layoutRequested();
            return;
        }
        if (isContainerKind(widget->kind_) && !widget->hasLayout()) {
            return;
        }
    }
}

int Widget::dpi() const { return dpiForWindow(hwnd_); }

void Widget::applyControlFont(bool force) {
    HFONT font = controlFontFor(hwnd_);
    // The remembered font handle makes a repeated call at the same DPI do nothing.
    if (force || font != appliedFont_) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        appliedFont_ = font;
        requestLayout();  // the font sets the control's measures
    }
}

void Widget::applyDpi() { applyControlFont(false); }

core::MaybeError Widget::createWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow,
                                      int id, Widget* parent) {
    // Position and size are left to the system; size_ starts from whatever rectangle
    // CreateWindowExW chose.
    HWND window = CreateWindowExW(exStyle, className, nullptr, style | WS_CLIPSIBLINGS, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, parentWindow,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (!window) {
        return win32Error("CreateWindowEx");
    }
    hwnd_ = window;
    parent_ = parent;
    handleTable()[window] = this;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    size_ = {bounds.right - bounds.left, bounds.bottom - bounds.top};
    return std::nullopt;
}

core::MaybeError Widget::createControl(const ControlArgs& args) {
    Container& container = *args.container;
    if (core::MaybeError error = createWindow(args.className, args.style | WS_CHILD, args.exStyle,
                                              container.creationParentWindow(), container.nextControlId(),
                                              &container)) {
        return error;
    }
    // SetWindowLongPtrW does not clear the last error when it succeeds, so it is cleared first; a
    // zero previous procedure is taken as failure.
    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProcedure));
    if (!previous) {
        return win32Error("SetWindowLongPtr");
    }
    classProc_ = reinterpret_cast<WNDPROC>(previous);
    // Forced, because the new control has not yet been sent any font, whatever appliedFont_ holds.
    applyControlFont(true);
    return std::nullopt;
}

LRESULT Widget::callDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    if (classProc_) {
        return CallWindowProcW(classProc_, hwnd_, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Widget::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        keyDown.raise(static_cast<int>(wParam));
        break;
    case WM_KEYUP:
        keyUp.raise(static_cast<int>(wParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (message == WM_LBUTTONDOWN && !classProc_) {
            // A window of the toolkit's own classes keeps the mouse until the left button is
            // released, so a dragged splitter handle follows it beyond its own strip.
            SetCapture(hwnd_);
        }
        mouseDown.raise(mouseArgs(wParam, lParam));
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // The capture is released only if this window still holds it.
        if (message == WM_LBUTTONUP && !classProc_ && GetCapture() == hwnd_) {
            ReleaseCapture();
        }
        mouseUp.raise(mouseArgs(wParam, lParam));
        break;
    case WM_MOUSEWHEEL:
        mouseWheel.raise(mouseArgs(wParam, lParam));
        break;
    case WM_SETFOCUS:
        focusChanged.raise(true);
        break;
    case WM_KILLFOCUS:
        focusChanged.raise(false);
        break;
    case WM_ERASEBKGND:
        // A control erases with the background that the colour rule finds; without one the
        // system control erases itself.
        if (classProc_) {
            if (HBRUSH brush = backgroundForColour(reinterpret_cast<HDC>(wParam))) {
                RECT client{};
                GetClientRect(hwnd_, &client);
                // Returning 1 tells the system the background is erased.
                FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
                return 1;
            }
        }
        break;
    case WM_DESTROY:
        if (classProc_) {
            // The control gets its own procedure back before it handles its destruction.
            const WNDPROC classProc = classProc_;
            HWND window = hwnd_;
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
            classProc_ = nullptr;
            forget();
            return CallWindowProcW(classProc, window, message, wParam, lParam);
        }
        break;
    case WM_NCDESTROY: {
        HWND window = hwnd_;
        // The handle is kept aside because forget clears hwnd_ before the default procedure runs.
        forget();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        if (message == wakeMessage() && message != 0) {
            return 0;  // it only wakes the message loop, which then runs the queued work
        }
        break;
    }
    return callDefault(message, wParam, lParam);
}

bool Widget::recordWindowPos(const WINDOWPOS& position) {
    if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) {
        return false;
    }
    // For example, a move from (0,0) to (10,0) with SWP_NOSIZE keeps size_, raises only
    // boundsChanged and gives false.
    const core::Size newSize = (position.flags & SWP_NOSIZE) ? size_ : core::Size{position.cx, position.cy};
    const bool changed = newSize != size_;
    size_ = newSize;
    if (changed) {
        sizeChanged.raise();
    }
    boundsChanged.raise();
    return changed;
}

void Widget::onCommand(WORD, HWND) {}

LRESULT Widget::onNotify(HWND receiver, const NMHDR&, WPARAM wParam, LPARAM lParam) {
    // Unhandled notifications get the default window procedure's answer for the receiving window.
    return DefWindowProcW(receiver, WM_NOTIFY, wParam, lParam);
}

HBRUSH Widget::onColour(HDC dc) { return backgroundForColour(dc); }

HBRUSH Widget::backgroundForColour(HDC dc) {
    Widget* owner = this;
    // Skips widgets whose brush is the hollow brush; a null brush ends the walk there, giving no
    // background even if a parent has one.
    while (owner && owner->background_ && owner->background_ == hollowBrush()) {
        owner = owner->parent_;
    }
    if (!owner || !owner->background_) {
        return nullptr;
    }
    HBRUSH brush = owner->background_;
    if (isContainerKind(owner->kind_)) {
        // Over a container's brush the text is drawn without filling its own background box.
        SetBkMode(dc, TRANSPARENT);
    }
    POINT ownerOrigin{0, 0};
    POINT origin{0, 0};
    ClientToScreen(owner->hwnd_, &ownerOrigin);
    ClientToScreen(hwnd_, &origin);
    // Aligning the brush origin with the owner's client origin makes a patterned brush continue
    // across children: owner origin at screen (100,50) and this window's at (130,80) give
    // (-30,-30).
    SetBrushOrgEx(dc, ownerOrigin.x - origin.x, ownerOrigin.y - origin.y, nullptr);
    LOGBRUSH description{};
    if (GetObjectW(brush, sizeof description, &description) && description.lbStyle == BS_SOLID) {
        // Only a solid brush has a single colour to give the text background.
        SetBkColor(dc, description.lbColor);
    }
    return brush;
}

}  // namespace vornhalt::toolkit
