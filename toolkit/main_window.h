#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/geometry.h"
#include "toolkit/bars.h"
#include "toolkit/container.h"
#include "toolkit/focus.h"
#include "toolkit/layout.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// The top-level window: its bars, its client-area container, its minimum size and the
// requested outer size for which layout passes are made.
class MainWindow : public Widget {
public:
    // Creates the window hidden at the system's default position and size, with its menu
    // bar, tool bar, status bar, client-area container and layout worker. The first window
    // of the process performs the toolkit's one-time set-up first.
    static std::unique_ptr<MainWindow> Create(core::MaybeError& error);

    ~MainWindow() override;

    // The handle the message loop watches: zero from the moment the window is destroyed.
    HWND handle() const { return handle_; }

    Container& clientArea() const { return *clientArea_; }
    ToolBar* toolBar() const { return toolBar_.get(); }
    StatusBar* statusBar() const { return statusBar_.get(); }
    HMENU menuBar() const { return menu_; }
    std::vector<Widget*> children() const override { return {clientArea_.get()}; }
    bool hasLayout() const override { return clientArea_ && clientArea_->hasLayout(); }

    // The minimum outer size (frame, title bar and menu bar included) is the widget's
    // minimum size, set with setMinMaxSize96; this is it in pixels at the window's DPI now.
    core::Size scaledMinimumSize() const;

    // The outer size for which the next layout pass is made; 0 by 0 until the show.
    core::Size requestedOuterSize() const { return requestedOuterSize_; }
    bool liveResize() const { return liveResize_; }
    bool started() const { return started_; }
    bool visible() const { return visible_; }

    // The title, set with WM_SETTEXT only when it differs from the one shown.
    core::MaybeError setTitle(std::string_view title);
    std::string title() const;

    // Shows the window (step 4 of the run): the requested outer size from the scaled
    // minimum, the menu bar drawn, SW_SHOWNA, which starts the first layout pass.
    void show();
    // Starts the shown window (step 5): the bounds rule on the current bounds, resumed.
    void start();
    // The bounds rule: each dimension raised to the layout's minimum outer size, then
    // MoveWindow; on success the requested outer size becomes the size asked for.
    bool applyBounds(const RECT& bounds);
    // The close operation: sends WM_CLOSE.
    void close();
    // Destroys the window: the layout worker is stopped first, then the disposing event,
    // the handle set to zero and DestroyWindow. Safe to call more than once.
    void destroy();

    // Layout plug points. A layout request that reached the main window; the start of a
    // pass (fromOwnSizeChange: started by the window's own change of size); the layout's
    // minimum outer size (the box's minimum plus the frame); the worker.
    void layoutRequested();
    void startLayoutPass(bool fromOwnSizeChange);
    core::Size layoutMinimumOuterSize() const;
    // Every widget of the client area measured into its layout item at this DPI, with the
    // box's settings in pixels; the client size is the caller's.
    LayoutSnapshot measureLayout(int dpi) const;
    LayoutWorker& layoutWorker() { return *worker_; }
    // Called when the outermost plain event has ended: a request held back meanwhile runs.
    void runHeldLayout();

    FocusState& focus() { return focus_; }

    Event<> starting;
    Event<bool&> closing;  // set the flag to keep the window open
    Event<> disposing;
    Event<> titleChanged;
    Event<> visibleChanged;
    Event<> activating;
    Event<> deactivating;

    // Used by Container::CreateClientArea: the window takes its container.
    Container* adoptClientArea(std::unique_ptr<Container> container);

protected:
    HWND redrawWindow() const override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    MainWindow() : Widget(WidgetKind::MainWindow) {}

    core::MaybeError createParts();
    void placeBars();
    void handleDpiChanged(WPARAM wParam, const RECT& suggested);
    void handleClose();

    HWND handle_ = nullptr;
    bool visible_ = false;
    core::Size requestedOuterSize_;
    bool started_ = false;
    bool liveResize_ = false;
    bool layoutHeld_ = false;
    HMENU menu_ = nullptr;  // destroyed with the window it is attached to
    std::unique_ptr<ToolBar> toolBar_;
    std::unique_ptr<StatusBar> statusBar_;
    std::unique_ptr<Container> clientArea_;
    std::unique_ptr<LayoutWorker> worker_;
    FocusState focus_;
};

}  // namespace vornhalt::toolkit
