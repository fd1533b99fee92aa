#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "core/error.h"
#include "core/geometry.h"
#include "core/layout_item.h"
#include "toolkit/description.h"
#include "toolkit/event.h"

namespace vornhalt::toolkit {

class Container;
class MainWindow;

enum class WidgetKind {
    MainWindow,
    Container,  // the client-area container
    HSplitter,
    SplitterHandle,
    TextEdit,
    PushButton,
    LinkLabel,
    ToolBar,
    StatusBar,
};

// What a Create operation gives: the widget, owned by its container (or by the caller for
// a main window), or the error that stopped it.
template <typename W>
struct Created {
    W* widget = nullptr;
    core::MaybeError error;
};

// Every window that the toolkit knows: the main window, its containers and its controls.
// A widget enters the toolkit's handle table when its window is created and leaves it when
// the window is destroyed; messages for windows not in the table get the default handling.
class Widget {
public:
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    virtual ~Widget();

    // The widget of a window, if the toolkit knows the window.
    static Widget* fromHandle(HWND window);

    HWND hwnd() const { return hwnd_; }
    WidgetKind kind() const { return kind_; }

    // The toolkit parent: the container that holds the widget; the main window for the
    // client-area container and the bars; none for the main window.
    Widget* parent() const { return parent_; }
    MainWindow* mainWindow();

    // The widgets inside this one, in child order (a container's layout items).
    virtual std::vector<Widget*> children() const { return {}; }
    // Whether the widget lays out children: containers with a layout.
    virtual bool hasLayout() const { return false; }

    // The widget's own settings in its parent's layout, in 96-DPI units.
    core::Size minSize96() const { return minSize96_; }
    core::Size maxSize96() const { return maxSize96_; }
    int stretchFactor() const { return stretchFactor_; }
    core::Alignment alignment() const { return alignment_; }
    core::MaybeError setMinMaxSize96(core::Size minimum, core::Size maximum);
    core::MaybeError setStretchFactor(int factor);
    core::MaybeError setAlignment(core::Alignment alignment);

    // While suspended a widget does not redraw, and layout requests passing through it are
    // dropped. Resuming redraws it and requests a layout, unless the caller resumes several
    // widgets and then asks for the one pass itself (requestLayoutOnResume false).
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended, bool requestLayoutOnResume = true);

    // Asks for a layout pass over the whole main window, climbing from this widget.
    void requestLayout();

    // The widget's own background brush (borrowed; none when null). The hollow brush lets
    // the parent's background show.
    HBRUSH background() const { return background_; }
    void setBackground(HBRUSH brush) { background_ = brush; }

    // The window's DPI now, and its last size as the system reported it.
    int dpi() const;
    core::Size size() const { return size_; }

    // Sends the control font for the window's current DPI when it differs from the one
    // last sent (or always, with force), and then requests a layout; the DPI-change step
    // of every control.
    void applyControlFont(bool force);
    // The widget and everything inside it take the current DPI.
    virtual void applyDpi();

    Event<int> keyDown;  // the virtual-key code
    Event<int> keyUp;
    Event<const MouseEventArgs&> mouseDown;
    Event<const MouseEventArgs&> mouseUp;
    Event<const MouseEventArgs&> mouseWheel;
    PlainEvent<bool> focusChanged;  // true: the focus arrived
    PlainEvent<> sizeChanged;
    Event<> boundsChanged;

protected:
    explicit Widget(WidgetKind kind);

    // CreateWindowEx for a window of one of the toolkit's own classes; the window enters the
    // table once the call has returned, so earlier messages get the default handling.
    core::MaybeError createWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow,
                                  int id, Widget* parent);

    // Creates a system control for a container: steps 2 to 4 of every control's creation
    // (CreateWindowEx with WS_CHILD and WS_CLIPSIBLINGS added and the container's next
    // identifier, the table, the subclass, the control font). Joining the container is
    // Container::add.
    struct ControlArgs {
        Container* container = nullptr;
        const wchar_t* className = nullptr;
        DWORD style = 0;
        DWORD exStyle = 0;
    };
    core::MaybeError createControl(const ControlArgs& args);

    // The window that stops redrawing while the widget is suspended: its own.
    virtual HWND redrawWindow() const { return hwnd_; }

    // The widget's own handling of its messages; whatever it does not consume goes to
    // callDefault: the system class's procedure for a control, DefWindowProc otherwise.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callDefault(UINT message, WPARAM wParam, LPARAM lParam);

    // Records a WM_WINDOWPOSCHANGED that moved or sized the window and raises the
    // size-changed (when the size changed) and bounds-changed events. Gives whether the size
    // changed. Messages with both SWP_NOMOVE and SWP_NOSIZE are not recorded.
    bool recordWindowPos(const WINDOWPOS& position);

    // Notifications that a container routes to the control that sent them.
    virtual void onCommand(WORD notificationCode, HWND control);
    virtual LRESULT onNotify(HWND receiver, const NMHDR& header, WPARAM wParam, LPARAM lParam);
    // The colour rule's answer to WM_CTLCOLOR*: a brush, or 0 for the default processing.
    virtual HBRUSH onColour(HDC dc);

    // Step 2 of the colour rule: this widget's brush, or while that is the hollow brush its
    // parent's, and so on; prepares the device context when one is found.
    HBRUSH backgroundForColour(HDC dc);

    // Where the window of a widget leaves the table; then hwnd() is null.
    void forget();
    void reparent(Widget* parent) { parent_ = parent; }

private:
    friend class Container;
    friend class MainWindow;
    friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM);

    const WidgetKind kind_;
    HWND hwnd_ = nullptr;
    Widget* parent_ = nullptr;
    WNDPROC classProc_ = nullptr;   // the system class's own procedure; null for the toolkit's classes
    HFONT appliedFont_ = nullptr;   // we don't own it: the font cache does
    HBRUSH background_ = nullptr;   // we don't own it
    bool suspended_ = false;
    core::Size minSize96_;
    core::Size maxSize96_;
    int stretchFactor_ = 1;
    core::Alignment alignment_ = core::Alignment::Default;
    core::Size size_;
};

}  // namespace vornhalt::toolkit
