/*
 * Lays out the children of a vertical box: each one that takes space gets a height shared out of
 * the client height, then a place from top to bottom. takenSlots turns the visible children that
 * have a preferred size or flags into slots with a height range. shareHeight orders the slots,
 * sets their heights and returns the height left over. layoutVerticalBox spreads that leftover by
 * each child's vertical alignment and sets the x and width. Margins and spacing are given in
 * 96-dpi units and fall back to the defaults unless zero is flagged as meant.
 * verticalBoxMinimumSize uses the same rule for which children count.
 */
#include "core/box_layout.h"

#include <algorithm>
#include <cmath>

#include "core/dpi.h"

namespace vornhalt::core {

namespace {

// An item with no maximum height of its own can take this much.
constexpr int unboundedHeight = 32768;

// One slot per child that takes space. child is its index in the children span, so results can be
// written back in child order.
struct Slot {
    std::size_t child = 0;
    int minHeight = 0;
    int maxHeight = 0;
    bool greedy = false;
    int stretch = 1;
    int height = 0;
};

// An explicit maximum wins. An item that does not grow vertically is capped at its preferred
// height when that height is positive. Every other item is capped at unboundedHeight.
int maxHeightOf(const LayoutItem& item) {
    if (item.explicitMax.height > 0) {
        return item.explicitMax.height;
    }
    const int preferredHeight = preferredOrZero(item).height;
    if ((item.flags & growVert) == 0 && preferredHeight > 0) {
        return preferredHeight;
    }
    return unboundedHeight;
}

std::vector<Slot> takenSlots(std::span<const LayoutItem> children) {
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const LayoutItem& item = children[i];
        if (!takenByBox(item)) {
            continue;
        }
        slots.push_back({i, effectiveMinimumSize(item).height, maxHeightOf(item),
                         (item.flags & greedyVert) != 0, item.stretch, 0});
    }
    return slots;
}

// Shares the height among the slots and stores each one's height; gives the height left over.
int shareHeight(std::vector<Slot>& slots, int innerHeight, int spacing) {
    // 1. The order of sharing: greedy first, then the larger minimum, then the smaller
    //    maximum per stretch unit. Ties keep child order.
    std::vector<Slot*> order;
    for (Slot& slot : slots) {
        order.push_back(&slot);
    }
    // The comparator uses integer division: a maximum of 32768 with stretch 2 gives 16384, and a
    // maximum of 100 with stretch 1 gives 100. The capped item goes first, and what its cap leaves
    // passes on to the later slots.
    std::stable_sort(order.begin(), order.end(), [](const Slot* p, const Slot* q) {
        if (p->greedy != q->greedy) {
            return p->greedy;
        }
        if (p->minHeight != q->minHeight) {
            return p->minHeight > q->minHeight;
        }
        return p->maxHeight / p->stretch < q->maxHeight / q->stretch;
    });

    // 2. Each item takes its stretch share of what is left above the minimums, clamped
    //    to its own range. Passing the remainder on lets the rounding even out.
    const int n = static_cast<int>(slots.size());
    // available counts down as slots are placed. minimums and spacings cover only the slots not
    // yet placed.
    int available = innerHeight;
    int minimums = 0;
    for (const Slot& slot : slots) {
        minimums += slot.minHeight;
    }
    int spacings = spacing * (n - 1);
    // Greedy slots share all the space above every minimum first. Non-greedy slots then get only
    // what the greedy maxima leave. Each group counts its own stretch factors.
    for (const bool greedyGroup : {true, false}) {
        int factors = 0;
        for (const Slot* slot : order) {
            if (slot->greedy == greedyGroup) {
                factors += slot->stretch;
            }
        }
        for (Slot* slot : order) {
            if (slot->greedy != greedyGroup) {
                continue;
            }
            int height = slot->minHeight;
            if (slot->minHeight < slot->maxHeight) {
                // Traced: inner height 200, spacing 10, two stretch-1 slots with minimums 30 and
                // 20 and no cap. The first gets 30 + (200 - 50 - 10) / 2 = 100. The second gets 20
                // + (90 - 20 - 0) = 90. Total 100 + 10 + 90 = 200.
                const double share =
                    static_cast<double>(available - minimums - spacings) * slot->stretch / factors;
                height = slot->minHeight + static_cast<int>(std::lround(share));
                height = std::clamp(height, slot->minHeight, slot->maxHeight);
            }
            slot->height = height;
            // The spacing is subtracted after every slot, the last one included. spacings then
            // ends at -spacing, which cancels that extra subtraction in the return value.
            available -= height + spacing;
            minimums -= slot->minHeight;
            spacings -= spacing;
            factors -= slot->stretch;
        }
    }
    // The leftover is zero when the clamps take all the space. It is negative when the minimums
    // and gaps do not fit.
    return available - minimums - spacings;
}

}  // namespace

Margins effectiveMargins96(const BoxSettings& settings) {
    // All-zero margins mean unset unless marginsZero says zero is meant; unset gives boxMargin96
    // on each side.
    if (settings.margins == Margins{} && !settings.marginsZero) {
        return {boxMargin96, boxMargin96, boxMargin96, boxMargin96};
    }
    return settings.margins;
}

int effectiveSpacing96(const BoxSettings& settings) {
    // Zero spacing likewise means unset unless spacingZero is set.
    if (settings.spacing == 0 && !settings.spacingZero) {
        return boxSpacing96;
    }
    return settings.spacing;
}

BoxMetrics boxMetrics(const BoxSettings& settings, int dpi) {
    const Margins m = effectiveMargins96(settings);
    return {{scale96(m.left, dpi), scale96(m.top, dpi), scale96(m.right, dpi), scale96(m.bottom, dpi)},
            scale96(effectiveSpacing96(settings), dpi)};
}

// An invisible child, or one with no preferred size and no flags, takes no slot and no gap.
bool takenByBox(const LayoutItem& item) {
    return item.visible && !(preferredOrZero(item) == Size{} && item.flags == 0);
}

std::vector<std::optional<Rect>> layoutVerticalBox(const BoxMetrics& metrics,
                                                   std::span<const LayoutItem> children,
                                                   Size client) {
    // One entry per child. Children without a slot stay empty.
    std::vector<std::optional<Rect>> rects(children.size());
    std::vector<Slot> slots = takenSlots(children);
    if (slots.empty()) {
        return rects;
    }
    const Margins& m = metrics.margins;
    const int g = metrics.spacing;
    const int n = static_cast<int>(slots.size());
    const int spare = shareHeight(slots, client.height - m.top - m.bottom, g);

    // 3. The height left over is spread as a share per slot, or half of it on each side.
    const int share = spare / n;
    // Integer division: a leftover of 50 over 3 slots gives a share of 16 and a halfShare of 8.
    // The 2 that remain stay unused below the last slot.
    const int halfShare = spare / (2 * n);

    // 4. Placing in child order.
    const int innerWidth = client.width - m.left - m.right;
    int y = m.top;
    for (const Slot& slot : slots) {
        const LayoutItem& item = children[slot.child];
        Rect rect;
        // A Top slot takes its share below itself, a Bottom slot above itself, and a Center slot
        // half on each side. Every case advances y by the slot height plus the spacing plus the
        // share.
        switch (vertPlace(item.alignment)) {
            case VertPlace::Top:
                rect.y = y;
                y += slot.height + g + share;
                break;
            case VertPlace::Bottom:
                y += share;
                rect.y = y;
                y += slot.height + g;
                break;
            case VertPlace::Center:
                y += halfShare;
                rect.y = y;
                y += slot.height + g + halfShare;
                break;
        }
        rect.height = slot.height;
        // A child that shrinks or grows horizontally fills the inner width. Any other child keeps
        // its preferred width and is placed by its horizontal alignment.
        if ((item.flags & (shrinkHorz | growHorz)) != 0) {
            rect.x = m.left;
            rect.width = innerWidth;
        } else {
            rect.width = preferredOrZero(item).width;
            switch (horzPlace(item.alignment)) {
                case HorzPlace::Left:
                    rect.x = m.left;
                    break;
                case HorzPlace::Right:
                    rect.x = client.width - m.right - rect.width;
                    break;
                case HorzPlace::Center:
                    // Centring rounds down: an inner width of 100 and a width of 33 put x at
                    // m.left + 33.
                    rect.x = m.left + (innerWidth - rect.width) / 2;
                    break;
            }
        }
        rects[slot.child] = rect;
    }
    return rects;
}

// The widest minimum width, and the sum of the minimum heights of the children that take space,
// plus the margins and the gaps between those children.
Size verticalBoxMinimumSize(const BoxMetrics& metrics, std::span<const LayoutItem> children) {
    int widest = 0;
    int heights = 0;
    int n = 0;
    for (const LayoutItem& item : children) {
        if (!takenByBox(item)) {
            continue;
        }
        const Size minimum = effectiveMinimumSize(item);
        widest = std::max(widest, minimum.width);
        heights += minimum.height;
        ++n;
    }
    const Margins& m = metrics.margins;
    // With no item there is no gap to count.
    const int gaps = metrics.spacing * std::max(n - 1, 0);
    return {m.left + m.right + widest, m.top + m.bottom + heights + gaps};
}

}  // namespace vornhalt::core
