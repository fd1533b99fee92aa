/*
 * Converts layout metrics to pixels: 96-DPI values by scale96, and dialog units by mulDiv with a
 * font's base units.
 */
#include "core/dpi.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace vornhalt::core {

int scale96(int value, int dpi) {
    // lround takes halves away from zero, which is the rounding every metric uses.
    return static_cast<int>(std::lround(static_cast<double>(value) * dpi / 96.0));
}

int mulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Both magnitudes fit: |product| <= 2^62 and |c| <= 2^31.
    const std::uint64_t magnitude = product < 0 ? static_cast<std::uint64_t>(-product)
                                                : static_cast<std::uint64_t>(product);
    // Negating in 64 bits keeps a divisor of INT_MIN from overflowing.
    const std::uint64_t divisor = c < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(c))
                                        : static_cast<std::uint64_t>(c);
    // Adding half the divisor rounds the magnitude half up, and applying the sign afterwards makes
    // it half away from zero: 7 * 1 / 2 gives 4, and -7 * 1 / 2 gives -4.
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    const std::int64_t result =
        negative ? -static_cast<std::int64_t>(quotient) : static_cast<std::int64_t>(quotient);
    if (result > INT_MAX || result < INT_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}

int horizontalBaseUnit(int extentOf52Letters) {
    // Example: 390 / 26 is 15, and (15 + 1) / 2 is 8, the 7.5 average rounded up.
    return (extentOf52Letters / 26 + 1) / 2;
}

Size dialogUnitsToPixels(DialogBaseUnits base, Size dialogUnits) {
    return {mulDiv(dialogUnits.width, base.x, 4), mulDiv(dialogUnits.height, base.y, 8)};
}

}  // namespace vornhalt::core
