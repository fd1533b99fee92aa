#include "core/splitter_layout.h"

#include <algorithm>

namespace vornhalt::core {

namespace {

int handleCount(std::size_t paneCount) {
    return paneCount > 1 ? static_cast<int>(paneCount) - 1 : 0;
}

int sumOfMinimumWidths(std::span<const LayoutItem> panes) {
    int sum = 0;
    for (const LayoutItem& pane : panes) {
        sum += effectiveMinimumSize(pane).width;
    }
    return sum;
}

bool hasRoomBelowMax(const PaneRecord& record, const LayoutItem& pane) {
    const int maxWidth = pane.explicitMax.width;
    return maxWidth <= 0 || record.size < maxWidth;
}

bool widerThanMinimum(const PaneRecord& record, const LayoutItem& pane) {
    return record.size > effectiveMinimumSize(pane).width;
}

double growthPerStretch(const PaneRecord& record) {
    return static_cast<double>(record.growth) / record.stretch;
}

// The order in which panes are offered the next pixel: P goes before Q only when it has
// gained less (widening) or more (narrowing) per stretch unit and can still move that way.
bool offeredBefore(int direction, const PaneRecord& p, const LayoutItem& pPane, const PaneRecord& q) {
    if (direction > 0) {
        return growthPerStretch(p) < growthPerStretch(q) && hasRoomBelowMax(p, pPane);
    }
    return growthPerStretch(p) > growthPerStretch(q) && widerThanMinimum(p, pPane);
}

bool canTakePixel(int direction, const PaneRecord& record, const LayoutItem& pane) {
    if (record.keepSize) {
        return false;
    }
    const int preferredWidth = preferredOrZero(pane).width;
    if (direction > 0) {
        return hasRoomBelowMax(record, pane) &&
               ((pane.flags & growHorz) != 0 || record.size < preferredWidth);
    }
    return widerThanMinimum(record, pane) &&
           ((pane.flags & shrinkHorz) != 0 || record.size > preferredWidth);
}

}  // namespace

int effectiveHandleWidth96(int setting) {
    return setting > 0 ? setting : splitterHandleWidth96;
}

void addPane(SplitterState& state) {
    state.panes.push_back({});
    state.resetPending = true;
}

void splitterSizeChanged(SplitterState& state) {
    state.resetPending = false;
    for (PaneRecord& record : state.panes) {
        record.explicitSize = 0;
    }
}

int regularSpace(int clientWidth, std::size_t paneCount, int handleWidth) {
    return clientWidth - handleCount(paneCount) * handleWidth;
}

void resetDivision(std::span<PaneRecord> records, std::span<const LayoutItem> panes, int regular) {
    int stretches = 0;
    for (const PaneRecord& record : records) {
        stretches += record.stretch;
    }
    const bool roomForMinimums = regular >= sumOfMinimumWidths(panes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        PaneRecord& record = records[i];
        const int minWidth = effectiveMinimumSize(panes[i]).width;
        record.growth = 0;
        record.keepSize = false;
        if ((panes[i].flags & growHorz) == 0) {
            // A pane that cannot grow keeps its minimum; the others share the rest.
            record.size = minWidth;
            record.keepSize = true;
            continue;
        }
        if (record.explicitSize >= 1) {
            record.size = record.explicitSize;
        } else {
            record.size = static_cast<int>(static_cast<double>(record.stretch) / stretches * regular);
        }
        if (roomForMinimums && record.size < minWidth) {
            record.size = minWidth;
        }
    }
}

std::vector<std::size_t> shareWidth(std::span<PaneRecord> records, std::span<const LayoutItem> panes,
                                    int regular) {
    // 1. Each pane starts from its recorded width, kept within its preferred width on
    //    the axes where it may not shrink or grow.
    int difference = regular;
    for (std::size_t i = 0; i < records.size(); ++i) {
        PaneRecord& record = records[i];
        const int preferredWidth = preferredOrZero(panes[i]).width;
        if ((panes[i].flags & shrinkHorz) == 0) {
            record.size = std::max(record.size, preferredWidth);
        }
        if ((panes[i].flags & growHorz) == 0) {
            record.size = std::min(record.size, preferredWidth);
        }
        difference -= record.size;
    }

    // 2. One pixel at a time. The offer list starts in child order and is re-sorted
    //    before each pixel by a stable insertion sort, so ties go to the pane that took
    //    the previous pixel.
    std::vector<std::size_t> takers;
    if (records.size() < 2) {
        return takers;
    }
    std::vector<std::size_t> offers(records.size());
    for (std::size_t i = 0; i < offers.size(); ++i) {
        offers[i] = i;
    }
    while (difference != 0) {
        const int direction = difference > 0 ? 1 : -1;
        for (std::size_t i = 1; i < offers.size(); ++i) {
            const std::size_t moving = offers[i];
            std::size_t j = i;
            while (j > 0 && offeredBefore(direction, records[moving], panes[moving], records[offers[j - 1]])) {
                offers[j] = offers[j - 1];
                --j;
            }
            offers[j] = moving;
        }
        const auto taker = std::find_if(offers.begin(), offers.end(), [&](std::size_t i) {
            return canTakePixel(direction, records[i], panes[i]);
        });
        if (taker == offers.end()) {
            break;  // the rest stays unshared
        }
        records[*taker].size += direction;
        records[*taker].growth += direction;
        difference -= direction;
        takers.push_back(*taker);
    }
    return takers;
}

std::vector<Rect> layoutSplitter(SplitterState& state, std::span<const LayoutItem> panes, Size client,
                                 int handleWidth) {
    std::span<PaneRecord> records(state.panes);
    // Each pane's share follows its widget's stretch factor, as this pass measured it.
    for (std::size_t i = 0; i < records.size() && i < panes.size(); ++i) {
        records[i].stretch = panes[i].stretch;
    }
    const int regular = regularSpace(client.width, records.size(), handleWidth);
    if (state.resetPending) {
        resetDivision(records, panes, regular);
    }
    shareWidth(records, panes, regular);

    std::vector<Rect> rects;
    int x = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            rects.push_back({x, 0, handleWidth, client.height});
            x += handleWidth;
        }
        rects.push_back({x, 0, records[i].size, client.height});
        x += records[i].size;
    }
    return rects;
}

Size splitterMinimumSize(std::span<const LayoutItem> panes, int handleWidth) {
    int tallest = 0;
    for (const LayoutItem& pane : panes) {
        tallest = std::max(tallest, effectiveMinimumSize(pane).height);
    }
    return {sumOfMinimumWidths(panes) + handleCount(panes.size()) * handleWidth, tallest};
}

LayoutItem splitterItem(std::span<const LayoutItem> panes, int handleWidth) {
    LayoutItem item;
    for (const LayoutItem& pane : panes) {
        item.flags |= pane.flags;
    }
    item.minimum = splitterMinimumSize(panes, handleWidth);
    return item;
}

int draggedHandleX(const HandleNeighbours& n, int handleWidth, int handleX, int mouseX, int grabX) {
    const int lower = n.leftX + n.leftMinWidth;
    const int upper = n.rightX + n.rightWidth - n.rightMinWidth - handleWidth;
    // Lowered to the upper limit first, then raised to the lower one, so the left pane's
    // minimum wins whenever the limits cross, whichever way the mouse went.
    return std::max(lower, std::min(handleX + (mouseX - grabX), upper));
}

ReleasedSizes releasedSizes(const HandleNeighbours& n, int handleX, int handleWidth) {
    return {handleX - n.leftX, n.rightX + n.rightWidth - handleX - handleWidth};
}

void applyRelease(SplitterState& state, std::size_t leftPane, ReleasedSizes sizes) {
    if (leftPane + 1 >= state.panes.size()) {
        return;  // a handle always stands between two panes
    }
    PaneRecord& left = state.panes[leftPane];
    PaneRecord& right = state.panes[leftPane + 1];
    left.size = left.explicitSize = sizes.left;
    right.size = right.explicitSize = sizes.right;
}

}  // namespace vornhalt::core
