/*
 * Turns the controls' dialog-unit and 96-DPI sizes into pixels for a font's base units or a DPI.
 */
#include "core/control_metrics.h"

#include <algorithm>

namespace vornhalt::core {

Size pushButtonPreferredSize(DialogBaseUnits base, std::optional<Size> idealSize) {
    // With base units 7 by 16, 50 x 14 dialog units give 88 by 28 pixels.
    Size size = dialogUnitsToPixels(base, buttonMinimumDialogUnits);
    if (idealSize) {
        size.width = std::max(size.width, idealSize->width);
        size.height = std::max(size.height, idealSize->height);
    }
    return size;
}

Size editMinimumSize(DialogBaseUnits base) {
    return dialogUnitsToPixels(base, editMinimumDialogUnits);
}

Size editPreferredSize(int dpi) {
    const int side = scale96(editPreferred96, dpi);
    return {side, side};
}

}  // namespace vornhalt::core
