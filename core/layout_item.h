#pragma once

#include <optional>

#include "core/geometry.h"

namespace vornhalt::core {

// Layout flags, combined with |.
using LayoutFlags = unsigned;
inline constexpr LayoutFlags shrinkHorz = 1;   // may be narrower than its preferred width
inline constexpr LayoutFlags shrinkVert = 2;   // may be lower than its preferred height
inline constexpr LayoutFlags growHorz = 4;     // may be wider than its preferred width
inline constexpr LayoutFlags growVert = 8;     // may be taller than its preferred height
inline constexpr LayoutFlags greedyHorz = 16;  // takes spare width before items that are not greedy
inline constexpr LayoutFlags greedyVert = 32;  // takes spare height before items that are not greedy
inline constexpr LayoutFlags allLayoutFlags = 63;

// Where an item sits in its slot. Default centres it both ways; the other nine name
// the places of a three-by-three grid. The numeric values are the setting's values.
enum class Alignment : int {
    Default = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Center = 5,
    Right = 6,
    BottomLeft = 7,
    Bottom = 8,
    BottomRight = 9,
};

enum class VertPlace { Top, Center, Bottom };
enum class HorzPlace { Left, Center, Right };
VertPlace vertPlace(Alignment alignment);
HorzPlace horzPlace(Alignment alignment);

// One widget's snapshot for one layout pass, measured on the UI thread.
struct LayoutItem {
    void* window = nullptr;  // the widget's window; not owned, never touched by the arithmetic
    bool visible = true;
    Alignment alignment = Alignment::Default;
    Size explicitMin;  // 0 on an axis: none
    Size explicitMax;  // 0 on an axis: none
    LayoutFlags flags = 0;
    std::optional<Size> preferred;  // empty: the item has no preferred size
    std::optional<Size> minimum;    // empty: the item has no minimum size of its own
    int stretch = 1;                // the item's share of spare height in a vertical box
};

// On each axis: the minimum size (else the preferred size, else 0), raised to the
// explicit minimum, then lowered to the explicit maximum where that is above 0.
Size effectiveMinimumSize(const LayoutItem& item);

// The preferred size, 0 by 0 for an item without one.
Size preferredOrZero(const LayoutItem& item);

}  // namespace vornhalt::core
