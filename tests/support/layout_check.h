#pragma once

// The one check of where the vertical box puts the splitter, the escape button and the site
// link, and of the splitter's panes and handle, for the window in this process or another.

#include <windows.h>

#include <string>

#include "core/geometry.h"
#include "tests/support/dpi_metrics.h"

namespace vornhalt::testing {

struct LayoutWindows {
    HWND main;
    HWND container;
    HWND splitter;
    HWND button;
    HWND link;
    HWND input;
    HWND handle;
    HWND output;
};

// Where the windows stand, each relative to its parent's client area.
struct WindowLayout {
    core::Size client;  // the main window's client area
    core::Rect container;
    core::Rect splitter, button, link;  // in the container
    core::Rect input, handle, output;   // in the splitter
};
WindowLayout readLayout(const LayoutWindows& windows);
std::string describe(const WindowLayout& layout);

// What the layout must follow from: the pixel values of the DPI, the escape button's height
// and the site link's size; a height or width of 0 takes the placed one.
struct LayoutWant {
    DpiMetrics px;
    int buttonHeight = 0;
    core::Size link;
};

// Each way the layout differs from the box's and the splitter's placing, one line each
// with want and got; empty when it tiles the client area as it must. The splitter's part
// alone: the panes and the handle fill the splitter side by side, the handle between them.
std::string layoutProblems(const WindowLayout& got, const LayoutWant& want);
std::string splitterProblems(const WindowLayout& got, int handleWidth);

}  // namespace vornhalt::testing
