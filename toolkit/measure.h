#pragma once

#include <windows.h>

#include "core/dpi.h"
#include "core/geometry.h"
#include "core/layout_item.h"

namespace vornhalt::toolkit {

class Widget;

// The dialog base units of the widget's font (the control font's object for the widget's
// DPI): measured once per font face, point size, style and DPI with the 52 letters A-Z and
// a-z, then remembered for the run. A metric the system cannot give counts as 0, and that
// is remembered too.
core::DialogBaseUnits dialogBaseUnits(const Widget& widget);

// A size in dialog units in the widget's pixels.
core::Size dialogUnitsToPixels(const Widget& widget, core::Size dialogUnits);

// The handle width of the splitter that holds a handle, in pixels at the handle's DPI.
int handleWidthPixels(const Widget& handle);

// The widget's layout item for a pass at the given DPI, measured now on the UI thread: its
// window, visibility, alignment, explicit minimum and maximum, stretch factor, flags and
// sizes. A splitter's item follows from its panes and its handle width.
core::LayoutItem measureItem(const Widget& widget, int dpi);

}  // namespace vornhalt::toolkit
