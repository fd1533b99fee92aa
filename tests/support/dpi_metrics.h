#pragma once

// What the window measures in pixels at each DPI, written out by hand rather than computed
// with the program's conversions, so that a fault in them cannot agree with itself.

#include <optional>
#include <string>

#include "core/geometry.h"

namespace vornhalt::testing {

// The values fixed in 96-dpi units, at each DPI: margin 9, spacing 6, handle 5, the edits'
// preferred 100 x 100, the window's minimum outer size 800 x 600 (v x dpi / 96 to the
// nearest pixel, halves away from zero), and the control font's LOGFONT height (8 points:
// -MulDiv(8, dpi, 72)).
struct DpiMetrics {
    int dpi;
    int margin;
    int spacing;
    int handle;
    int fontHeight;
    core::Size editPreferred;
    core::Size minimumOuter;
};
inline constexpr DpiMetrics dpiMetrics[] = {
    {96, 9, 6, 5, -11, {100, 100}, {800, 600}},
    {120, 11, 8, 6, -13, {125, 125}, {1000, 750}},
    {144, 14, 9, 8, -16, {150, 150}, {1200, 900}},
    {168, 16, 11, 9, -19, {175, 175}, {1400, 1050}},
    {192, 18, 12, 10, -21, {200, 200}, {1600, 1200}},
};

// The sizes that follow from the control font and the system controls, at the DPIs the
// tests run at. They depend on the face the system renders for "MS Shell Dlg 2" (under
// Wine here: Liberation Sans), so they were measured once under Wine and checked by hand
// against the rules; tests that use them first compare the font's own measure
// (measureControlFont) with baseX, baseY and lineHeight, so a changed font is told apart
// from a layout fault.
//   dialog units: x = MulDiv(dx, baseX, 4), y = MulDiv(dy, baseY, 8), rounded half up
//   96 dpi:  edit 20 x 12 -> 30 x 18; button 50 x 14 -> 75 x 21
//   144 dpi: edit 20 x 12 -> 45 x 26 (25.5); button 50 x 14 -> 113 (112.5) x 30 (29.75)
//   splitter minimum: two edit minimums and the handle; box minimum: the margins around the
//   widest item (the site link) and the sum of the minimum heights with two spacings.
struct ControlMetrics {
    int dpi;
    int baseX;          // (width of A-Z a-z / 26 + 1) / 2
    int baseY;          // the font's height
    int lineHeight;     // one line of the font
    core::Size editMinimum;
    core::Size button;  // the larger of 50 x 14 dialog units and the button's ideal size;
                        // Wine's button answers a smaller ideal size, so 50 x 14 decides
    core::Size emptyButton;     // 50 x 14 dialog units exactly
    core::Size siteLink;        // one line of "Yo can get more programs on vornhalt.example"
    core::Size splitterMinimum;
    core::Size boxMinimum;
};
inline constexpr ControlMetrics controlMetrics[] = {
    {96, 6, 12, 12, {30, 18}, {75, 21}, {75, 21}, {231, 12}, {65, 18}, {249, 81}},
    {144, 9, 17, 17, {45, 26}, {113, 30}, {113, 30}, {335, 17}, {98, 26}, {363, 119}},
};

std::optional<DpiMetrics> metricsFor(int dpi);
std::optional<ControlMetrics> controlMetricsFor(int dpi);

// Empty when the control font, measured here with plain GDI (measureControlFont), has the
// base units and the line height the row was measured with; else what differs.
std::string controlFontMismatch(const ControlMetrics& row);

// The screen's DPI as this process sees it (LOGPIXELSY), the DPI of the prefix the test runs in.
int systemDpi();

}  // namespace vornhalt::testing
