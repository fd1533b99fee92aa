/*
 * Maps an alignment to its vertical and horizontal place, and computes a layout item's effective
 * minimum size from its own minimum, its preferred size and the explicit bounds.
 */
#include "core/layout_item.h"

#include <algorithm>

namespace vornhalt::core {

VertPlace vertPlace(Alignment alignment) {
    switch (alignment) {
        case Alignment::TopLeft:
        case Alignment::Top:
        case Alignment::TopRight:
            return VertPlace::Top;
        case Alignment::BottomLeft:
        case Alignment::Bottom:
        case Alignment::BottomRight:
            return VertPlace::Bottom;
        // Default, Left, Center and Right all centre vertically.
        default:
            return VertPlace::Center;
    }
}

HorzPlace horzPlace(Alignment alignment) {
    switch (alignment) {
        case Alignment::TopLeft:
        case Alignment::Left:
        case Alignment::BottomLeft:
            return HorzPlace::Left;
        case Alignment::TopRight:
        case Alignment::Right:
        case Alignment::BottomRight:
            return HorzPlace::Right;
        // Default, Top, Center and Bottom all centre horizontally.
        default:
            return HorzPlace::Center;
    }
}

namespace {

int effectiveMinimumOnAxis(int base, int explicitMin, int explicitMax) {
    int value = std::max(base, explicitMin);
    // The maximum is applied last, so it wins over a larger explicit minimum: base 30, min 50 and
    // max 40 give 40.
    if (explicitMax > 0) {
        value = std::min(value, explicitMax);
    }
    return value;
}

}  // namespace

Size effectiveMinimumSize(const LayoutItem& item) {
    // An item with neither a minimum nor a preferred size starts from 0 by 0.
    const Size base = item.minimum ? *item.minimum : preferredOrZero(item);
    return {effectiveMinimumOnAxis(base.width, item.explicitMin.width, item.explicitMax.width),
            effectiveMinimumOnAxis(base.height, item.explicitMin.height, item.explicitMax.height)};
}

Size preferredOrZero(const LayoutItem& item) {
    return item.preferred ? *item.preferred : Size{};
}

}  // namespace vornhalt::core
