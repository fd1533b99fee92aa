#pragma once

#include <optional>

#include "core/dpi.h"
#include "core/geometry.h"

namespace vornhalt::core {

// Sizes that the controls measure from, in dialog units or 96-DPI units.
inline constexpr Size buttonMinimumDialogUnits{50, 14};
inline constexpr Size editMinimumDialogUnits{20, 12};
inline constexpr int editPreferred96 = 100;  // on each axis

// A push button's preferred size: 50 x 14 dialog units, widened on each axis to the
// control's ideal size when it has a text (idealSize is empty while it has none).
Size pushButtonPreferredSize(DialogBaseUnits base, std::optional<Size> idealSize);

// A multi-line edit's minimum (20 x 12 dialog units) and preferred size (100 x 100 at 96 DPI).
Size editMinimumSize(DialogBaseUnits base);
Size editPreferredSize(int dpi);

}  // namespace vornhalt::core
