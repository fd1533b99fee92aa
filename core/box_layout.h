#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/layout_item.h"

namespace vornhalt::core {

// What a box falls back to when its settings are left at zero, in 96-DPI units.
inline constexpr int boxMargin96 = 9;
inline constexpr int boxSpacing96 = 6;

struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const Margins&, const Margins&) = default;
};

// A vertical box's settings as the window description gives them, in 96-DPI units.
struct BoxSettings {
    Margins margins;     // all four 0: boxMargin96 on each side, unless marginsZero
    int spacing = 0;     // 0: boxSpacing96, unless spacingZero
    Alignment alignment = Alignment::Default;
    bool marginsZero = false;  // keep margins of 0
    bool spacingZero = false;  // keep a spacing of 0

    friend bool operator==(const BoxSettings&, const BoxSettings&) = default;
};

// The margins and spacing that a box really uses, in 96-DPI units.
Margins effectiveMargins96(const BoxSettings& settings);
int effectiveSpacing96(const BoxSettings& settings);

// A box's margins and spacing in pixels, for one pass.
struct BoxMetrics {
    Margins margins;
    int spacing = 0;
};

// The effective settings converted at the pass's DPI.
BoxMetrics boxMetrics(const BoxSettings& settings, int dpi);

// Whether the box takes an item: it is visible, and it is not an item with a preferred
// size of 0 by 0 and no layout flags. An item not taken is neither moved nor given space.
bool takenByBox(const LayoutItem& item);

// The rectangle of each child in child order, relative to the box's client area of the
// given size. A child that the box does not take has no rectangle: leave its window alone.
std::vector<std::optional<Rect>> layoutVerticalBox(const BoxMetrics& metrics,
                                                   std::span<const LayoutItem> children,
                                                   Size client);

// The smallest client size that holds the effective minimums of the items taken.
Size verticalBoxMinimumSize(const BoxMetrics& metrics, std::span<const LayoutItem> children);

}  // namespace vornhalt::core
