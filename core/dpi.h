#pragma once

#include "core/geometry.h"

namespace vornhalt::core {

// Every metric is named at 96 DPI and becomes pixels here: v * dpi / 96, taken to the
// nearest whole pixel with halves away from zero (6 at 120 dpi is 8, 9 at 120 dpi is 11).
int scale96(int value, int dpi);

// The system's MulDiv: a * b / c with a 64-bit product, rounded half away from zero.
// Gives -1 when c is 0 or the result does not fit in an int, as the system does.
int mulDiv(int a, int b, int c);

// A font's dialog base units in pixels: x is the average character width, y the height.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// The horizontal base unit from the width of the 52 letters A-Z and a-z: their average
// width to the nearest pixel, both divisions dropping the remainder.
int horizontalBaseUnit(int extentOf52Letters);

// A size of x by y dialog units in pixels: MulDiv(x, base.x, 4) by MulDiv(y, base.y, 8).
Size dialogUnitsToPixels(DialogBaseUnits base, Size dialogUnits);

}  // namespace vornhalt::core
