/*
 * Creates the top-level window and its parts, shows and starts it, and answers its messages so
 * that each change of size or visibility leads to a layout pass. The order of use is Create, then
 * show, then start. Plain events nest through a depth counter: while the active main window is
 * inside one, its layout requests are only marked as held, and when the outermost event ends every
 * live window runs the pass it held. Size changes start passes only while the window is not
 * suspended and has a layout. The minimum tracking size is set only from the show on.
 */
#include "toolkit/main_window.h"

#include <algorithm>
#include <vector>

#include "core/dpi.h"
#include "toolkit/dpi.h"
#include "toolkit/font.h"
#include "toolkit/setup.h"
#include "toolkit/text.h"
#include "toolkit/win32_error.h"

namespace vornhalt::toolkit {
namespace {

// The live main windows of the UI thread, for the end of the outermost plain event.
std::vector<MainWindow*>& liveWindows() {
    // Windows are added once Create has made their window and erased only in the destructor, so a
    // window that was destroyed but not yet deleted stays listed.
    static std::vector<MainWindow*> windows;
    return windows;
}

// How many plain events are open on this thread; held passes run when it returns to 0.
int plainDepth = 0;

// The outer size, frame included; if GetWindowRect fails the rectangle stays zero and the answer
// is 0 by 0.
core::Size outerSize(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Called for every descendant by EnumChildWindows, with the message number carried in the LPARAM;
// TRUE keeps the enumeration going.
BOOL CALLBACK forwardToChild(HWND child, LPARAM message) {
    SendMessageW(child, static_cast<UINT>(message), 0, 0);
    return TRUE;
}

}  // namespace

void enterPlainEvent() { ++plainDepth; }

void leavePlainEvent() {
    if (--plainDepth == 0) {
        // A copy, so that a pass which adds or erases a window does not change the vector being
        // iterated.
        const std::vector<MainWindow*> windows = liveWindows();
        for (MainWindow* window : windows) {
            window->runHeldLayout();
        }
    }
}

int plainEventDepth() { return plainDepth; }

std::unique_ptr<MainWindow> MainWindow::Create(core::MaybeError& error) {
    ensureSetUp();
    std::unique_ptr<MainWindow> window(new MainWindow);
    error = window->createWindow(mainWindowClassName, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, nullptr, 0, nullptr);
    if (error) {
        return nullptr;
    }
    // Set only once the window exists; destroy and WM_DESTROY set it back to zero.
    window->handle_ = window->hwnd();
    liveWindows().push_back(window.get());
    // If a part fails, destroy stops any worker already made and raises disposing, and the
    // returned null deletes the window, whose destructor erases it from the live list.
    error = window->createParts();
    if (error) {
        window->destroy();
        return nullptr;
    }
    return window;
}

core::MaybeError MainWindow::createParts() {
    applyControlFont(true);
    Created<Container> clientArea = Container::CreateClientArea(*this);
    if (clientArea.error) {
        return clientArea.error;
    }
    // Made after the client area; if an earlier step fails it stays null, which destroy allows
    // for.
    worker_ = std::make_unique<LayoutWorker>(*this);
    menu_ = CreateMenu();
    if (!menu_) {
        return win32Error("CreateMenu");
    }
    if (!SetMenu(hwnd(), menu_)) {
        core::Error error = win32Error("SetMenu");
        // The menu was never attached, so the window would not destroy it.
        DestroyMenu(menu_);
        menu_ = nullptr;
        return error;
    }
    core::MaybeError error;
    toolBar_ = ToolBar::Create(*this, *clientArea_, error);
    if (error) {
        return error;
    }
    statusBar_ = StatusBar::Create(*this, *clientArea_, error);
    return error;
}

Container* MainWindow::adoptClientArea(std::unique_ptr<Container> container) {
    clientArea_ = std::move(container);
    return clientArea_.get();
}

MainWindow::~MainWindow() {
    destroy();
    std::erase(liveWindows(), this);
}

HWND MainWindow::redrawWindow() const { return clientArea_ ? clientArea_->hwnd() : hwnd(); }

core::Size MainWindow::scaledMinimumSize() const {
    const int dpi = dpiForWindow(hwnd());
    return {core::scale96(minSize96().width, dpi), core::scale96(minSize96().height, dpi)};
}

core::MaybeError MainWindow::setTitle(std::string_view title) {
    if (readWindowText(hwnd()) == title) {
        return std::nullopt;
    }
    return sendWindowText(hwnd(), title);
}

std::string MainWindow::title() const { return readWindowText(hwnd()); }

void MainWindow::show() {
    const core::Size minimum = scaledMinimumSize();
    const core::Size current = outerSize(hwnd());
    // Each dimension of the current outer size is raised to the scaled minimum, so the first pass
    // is never made for a window smaller than its minimum.
    requestedOuterSize_ = {std::max(current.width, minimum.width), std::max(current.height, minimum.height)};
    DrawMenuBar(hwnd());
    // Shows without activating; the SWP_SHOWWINDOW this produces starts the first pass.
    ShowWindow(hwnd(), SW_SHOWNA);
    visible_ = true;
    visibleChanged.raise();
}

void MainWindow::start() {
    started_ = true;
    starting.raise();
    RECT bounds{};
    GetWindowRect(hwnd(), &bounds);
    applyBounds(bounds);
    // The MoveWindow in applyBounds runs while the window is still suspended.
    setSuspended(false);
}

bool MainWindow::applyBounds(const RECT& bounds) {
    const core::Size minimum = layoutMinimumOuterSize();
    const int width = std::max<int>(bounds.right - bounds.left, minimum.width);
    const int height = std::max<int>(bounds.bottom - bounds.top, minimum.height);
    // MoveWindow sends WM_WINDOWPOSCHANGED, which may already record a requested size and start a
    // pass before the lines below run. On failure the requested size is left as it was.
    if (!MoveWindow(hwnd(), bounds.left, bounds.top, width, height, TRUE)) {
        return false;
    }
    // The system may have raised the size further, to the minimum tracking size: the next
    // pass is made for the size the window really has, not for a smaller one asked for.
    const core::Size now = outerSize(hwnd());
    // For example, bounds 300 wide under a layout minimum of 400 move the window to 400; if the
    // system makes it 420, 420 is recorded.
    requestedOuterSize_ = {std::max(width, now.width), std::max(height, now.height)};
    return true;
}

void MainWindow::close() { SendMessageW(hwnd(), WM_CLOSE, 0, 0); }

void MainWindow::destroy() {
    // A second call finds no handle and does nothing.
    if (!hwnd()) {
        return;
    }
    if (worker_) {
        // Stopped before the disposing handlers run, so nothing the worker delivers is applied
        // from then on.
        worker_->stop();
    }
    disposing.raise();
    // Zero before DestroyWindow, so the message loop sees the window as gone.
    handle_ = nullptr;
    DestroyWindow(hwnd());
}

void MainWindow::layoutRequested() {
    if (!IsWindowVisible(hwnd())) {
        return;  // the first pass is the one that the show starts
    }
    // Only the active main window is held back; any other window starts its pass at once.
    if (activeMainWindow() == this && plainEventDepth() > 0) {
        layoutHeld_ = true;
        return;
    }
    startLayoutPass(false);
}

void MainWindow::runHeldLayout() {
    if (layoutHeld_) {
        layoutHeld_ = false;
        startLayoutPass(false);
    }
}

void MainWindow::placeBars() {
    RECT client{};
    GetClientRect(hwnd(), &client);
    int layoutTop = 0;
    if (toolBar_) {
        const int height = toolBar_->height();
        SetWindowPos(toolBar_->hwnd(), nullptr, 0, 0, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // The tool bar's height is kept off the layout only when it has buttons.
        if (toolBar_->hasButtons()) {
            layoutTop = height;
        }
    }
    if (statusBar_) {
        const int height = statusBar_->height();
        // A hidden status bar is placed just below the client area, where it cannot be seen.
        const int layoutBottom = statusBar_->isVisible() ? client.bottom - height : client.bottom;
        // Keeps the status bar below the tool bar's part on a short client area: with a 30-pixel
        // tool bar and a 40-pixel client area, a 22-pixel status bar goes to 30 rather than 18.
        SetWindowPos(statusBar_->hwnd(), nullptr, 0, std::max(layoutTop, layoutBottom), client.right, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainWindow::handleDpiChanged(WPARAM wParam, const RECT& suggested) {
    const bool wasSuspended = suspended();
    // Suspended so the font and DPI changes below start no pass on the way; the previous state is
    // restored after, not forced to resumed.
    setSuspended(true);
    const int dpi = HIWORD(wParam);
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(FontCache::instance().get(dpi)), TRUE);
    // The client area, tool bar and status bar must all exist, as they do after a successful
    // Create.
    clientArea_->applyDpi();
    toolBar_->applyDpi();
    statusBar_->applyDpi();
    setSuspended(wasSuspended);
    requestedOuterSize_ = {suggested.right - suggested.left, suggested.bottom - suggested.top};
    // The suggested rectangle goes through the bounds rule, which may raise the size recorded just
    // above.
    applyBounds(suggested);
}

void MainWindow::handleClose() {
    bool cancel = false;
    // A handler keeps the window open by setting the flag to true.
    closing.raise(cancel);
    if (!cancel) {
        destroy();
    }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        return handleActivate(*this, wParam);
    case WM_SETTEXT:
        titleChanged.raise();
        return DefWindowProcW(hwnd(), message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(position.flags & SWP_NOSIZE)) {
            placeBars();
        }
        // Visibility is followed from the window's own show and hide changes, as well as from
        // show.
        if (position.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
            visible_ = (position.flags & SWP_SHOWWINDOW) != 0;
        }
        if (position.flags & SWP_SHOWWINDOW) {
            // A change that both shows and resizes starts two passes: this one, then one for the
            // own size change.
            startLayoutPass(false);
        }
        if (!(position.flags & SWP_NOSIZE) && !suspended() && hasLayout()) {
            // The pass is made for the size the window has just taken.
            requestedOuterSize_ = {position.cx, position.cy};
            startLayoutPass(true);
        }
        recordWindowPos(position);
        if ((position.flags & (SWP_NOSIZE | SWP_NOMOVE)) == (SWP_NOSIZE | SWP_NOMOVE)) {
            return DefWindowProcW(hwnd(), message, wParam, lParam);
        }
        // Answered here, so the window gets no WM_SIZE or WM_MOVE.
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Before the show, while the requested size is 0 by 0, and while suspended, the system's
        // default tracking sizes stay.
        if (suspended() || requestedOuterSize_ == core::Size{}) {
            break;
        }
        const core::Size layoutMinimum = layoutMinimumOuterSize();
        const core::Size scaled = scaledMinimumSize();
        MINMAXINFO& info = *reinterpret_cast<MINMAXINFO*>(lParam);
        // Each dimension takes the larger of the layout's minimum and the widget's scaled minimum.
        info.ptMinTrackSize.x = std::max(layoutMinimum.width, scaled.width);
        info.ptMinTrackSize.y = std::max(layoutMinimum.height, scaled.height);
        return 0;
    }
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        // The worker is told too, so that during a drag its results are applied before the size
        // notification returns.
        liveResize_ = message == WM_ENTERSIZEMOVE;
        worker_->setLiveResize(liveResize_);
        break;
    case WM_DPICHANGED:
        handleDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        break;
    case WM_CLOSE:
        handleClose();
        return 0;
    case WM_DESTROY:
        // Cleared here as well, for a window destroyed without going through destroy.
        handle_ = nullptr;
        // A WM_CLOSE sent from another process is handled inside GetMessage, which would then
        // wait on for a message that never comes: this one lets the loop see the zero handle.
        PostThreadMessageW(GetCurrentThreadId(), wakeMessage(), 0, 0);
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
        if (clientArea_) {
            // Commands and notifications from the children go through the client-area container.
            return clientArea_->route(hwnd(), message, wParam, lParam);
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // The colours are looked up at every request; the controls repaint with the new ones.
        EnumChildWindows(hwnd(), forwardToChild, static_cast<LPARAM>(message));
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    case WM_ERASEBKGND:
        return 0;  // the client-area container covers the client area and erases itself
    default:
        break;
    }
    return Widget::handleMessage(message, wParam, lParam);
}

}  // namespace vornhalt::toolkit
