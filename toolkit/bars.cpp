/*
 * Creates the main window's tool bar and status bar as common controls. Each bar is first created
 * as a control of the client-area container, then moved into that container, then handed to the
 * main window's window and recorded under the main window. After that the main window places the
 * bars itself. Heights come from each bar's outer window rectangle. The tool bar reports whether
 * it has buttons, and the status bar reports whether its own visible style bit is set.
 */
#include "toolkit/bars.h"

#include <commctrl.h>

#include "toolkit/container.h"
#include "toolkit/main_window.h"
#include "toolkit/win32_error.h"

namespace vornhalt::toolkit {
namespace {

// Outer height in screen pixels, borders included; a failed GetWindowRect leaves the zeroed
// rectangle, giving 0.
int windowHeight(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return bounds.bottom - bounds.top;
}

}  // namespace

// The steps run in a fixed order: createControl, then moveIn, which gives the bar another
// identifier and puts it at the bottom of the z-order, then SetParent to the main window. The
// first failure is returned with the later steps skipped.
core::MaybeError Bar::createBar(MainWindow& window, Container& clientArea, const wchar_t* className, DWORD style) {
    if (core::MaybeError error = createControl({&clientArea, className, style, 0})) {
        return error;
    }
    if (core::MaybeError error = clientArea.moveIn(*this)) {
        return error;
    }
    if (!SetParent(hwnd(), window.hwnd())) {
        return win32Error("SetParent");
    }
    reparent(&window);
    return std::nullopt;
}

std::unique_ptr<ToolBar> ToolBar::Create(MainWindow& window, Container& clientArea, core::MaybeError& error) {
    std::unique_ptr<ToolBar> bar(new ToolBar);
    // CCS_NOPARENTALIGN and CCS_NORESIZE stop the tool bar from aligning and sizing itself against
    // its parent, because the main window places it.
    error = bar->createBar(window, clientArea, TOOLBARCLASSNAMEW,
                           CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE | TBSTYLE_FLAT);
    if (error) {
        return nullptr;
    }
    // A tool bar must be told the size of TBBUTTON before any button is added to it.
    SendMessageW(bar->hwnd(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return bar;
}

bool ToolBar::hasButtons() const { return SendMessageW(hwnd(), TB_BUTTONCOUNT, 0, 0) > 0; }

int ToolBar::height() const { return windowHeight(hwnd()); }

std::unique_ptr<StatusBar> StatusBar::Create(MainWindow& window, Container& clientArea, core::MaybeError& error) {
    std::unique_ptr<StatusBar> bar(new StatusBar);
    // Unlike the tool bar, this bar is not given CCS_NORESIZE.
    error = bar->createBar(window, clientArea, STATUSCLASSNAMEW, CCS_NOPARENTALIGN);
    if (error) {
        return nullptr;
    }
    return bar;
}

// Reads only the bar's own WS_VISIBLE bit, so a hidden main window does not make this false, as
// IsWindowVisible would.
bool StatusBar::isVisible() const { return (GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

int StatusBar::height() const { return windowHeight(hwnd()); }

}  // namespace vornhalt::toolkit
