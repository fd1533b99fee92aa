#pragma once

// What the window's layout must give: the written-out pixel values per DPI and, for a link
// text other than the one measured there, the link control's own answer.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "core/geometry.h"
#include "tests/support/dpi_metrics.h"
#include "tests/support/layout_check.h"
#include "tests/support/spy.h"
#include "tests/support/windows.h"
#include "tests/unit/layout_printers.h"
#include "tests/win32/program_window.h"

#ifndef LM_GETIDEALSIZE
#define LM_GETIDEALSIZE (LM_GETIDEALHEIGHT)
#endif

namespace vornhalt::testing {

// How often the spied window received a message; on the escape button, BCM_GETIDEALSIZE
// counts layout passes, since each pass measures the button once.
inline long countOf(const MessageSpy& spy, UINT message) {
    return std::count_if(spy.messages().begin(), spy.messages().end(),
                         [message](const RecordedMessage& m) { return m.message == message; });
}

// A window's rectangle relative to its parent's client area.
inline core::Rect rectInParent(HWND window) {
    const RECT r = rectIn(window, GetParent(window));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline core::Size clientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

inline core::Size outerSize(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The link's one-line size as the system control answers it: Windows for a maximum width
// of 0, Wine (which wraps at every word for 0) for a width no line reaches.
inline core::Size linkOneLineSize(HWND link) {
    SIZE size{};
    SendMessageW(link, LM_GETIDEALSIZE, runningOnWine() ? 32767 : 0, reinterpret_cast<LPARAM>(&size));
    return {size.cx, size.cy};
}

// The widths of the splitter's two panes.
struct PaneWidths {
    int left = 0;
    int right = 0;

    friend bool operator==(const PaneWidths&, const PaneWidths&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PaneWidths& w) {
        return out << w.left << " | " << w.right;
    }
};

// Everything the rectangles follow from, for the window as it stands.
struct WindowMeasures {
    DpiMetrics px{};
    ControlMetrics sizes{};
    core::Size client;
    core::Size link;  // the link's one-line size for the text it shows now

    std::string describe() const {
        std::ostringstream out;
        out << "dpi " << px.dpi << ", client " << client << ", button height " << sizes.button.height << ", link "
            << link;
        return out.str();
    }
};

inline WindowMeasures measureWindow(const ProgramWindow& program) {
    WindowMeasures m;
    const int dpi = systemDpi();
    m.px = metricsFor(dpi).value_or(DpiMetrics{dpi, 0, 0, 0, 0, {}, {}});
    m.sizes = controlMetricsFor(dpi).value_or(ControlMetrics{});
    m.client = clientSize(program.window().clientArea().hwnd());
    m.link = linkOneLineSize(program.link->hwnd());
    return m;
}

inline LayoutWindows layoutWindows(const ProgramWindow& program) {
    return {program.hwnd(),         program.window().clientArea().hwnd(), program.splitter->hwnd(),
            program.button->hwnd(), program.link->hwnd(),                 program.inTE->hwnd(),
            program.splitter->children()[1]->hwnd(), program.outTE->hwnd()};
}

}  // namespace vornhalt::testing
