#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/layout_item.h"

namespace vornhalt::core {

// The handle width that a setting of 0 leaves, in 96-DPI units.
inline constexpr int splitterHandleWidth96 = 5;

// The handle width that the splitter really uses, in 96-DPI units: 0 keeps the default.
int effectiveHandleWidth96(int setting);

// What the splitter remembers of one pane from pass to pass.
struct PaneRecord {
    int size = 0;          // the pane's width in pixels
    int explicitSize = 0;  // the width the last drag left; 0 while there is none
    int stretch = 1;       // the pane's stretch factor: its share at a division reset and in sharing
    int growth = 0;        // pixels gained minus pixels given back by sharing since the last reset
    bool keepSize = false; // the pane takes no pixel in sharing

    friend bool operator==(const PaneRecord&, const PaneRecord&) = default;
};

// The splitter's division state, kept beside its window for its lifetime. Passes and
// the UI thread both change it; whoever calls from two threads serialises the calls.
struct SplitterState {
    std::vector<PaneRecord> panes;  // one per pane, in child order
    bool resetPending = false;      // the next pass divides the width afresh
};

// A pane was added at the end: it gets a record, and the next pass divides afresh.
void addPane(SplitterState& state);

// The splitter window's size changed: no more division resets, and earlier drags no
// longer pin any width. The splitter window calls this when an applied result resizes it.
void splitterSizeChanged(SplitterState& state);

// The regular space: the client width that the handles between the panes do not take.
int regularSpace(int clientWidth, std::size_t paneCount, int handleWidth);

// Division reset: each pane gets its explicit size, else its stretch share of the
// regular space, raised to its effective minimum when the space holds all the minimums.
// Growths start again from 0.
void resetDivision(std::span<PaneRecord> records, std::span<const LayoutItem> panes, int regular);

// Shares the difference between the regular space and the panes' widths one pixel at a
// time, each pixel to the pane that has gained least (widening) or most (narrowing).
// Gives the index of the pane that took each pixel, in the order they were taken; a
// difference that no pane can take stays unshared.
std::vector<std::size_t> shareWidth(std::span<PaneRecord> records, std::span<const LayoutItem> panes,
                                    int regular);

// One pass over the splitter's client area: takes each pane item's stretch factor into
// its record, resets the division if the reset flag is set (it stays set until
// splitterSizeChanged), shares the difference, and gives the rectangles of the children
// in child order: pane, handle, pane, ...
// `panes` are the panes' items in child order, one per record; `handleWidth` is in pixels.
std::vector<Rect> layoutSplitter(SplitterState& state, std::span<const LayoutItem> panes, Size client,
                                 int handleWidth);

// The panes' effective minimum widths and the handles side by side, by the tallest
// effective minimum height among the panes.
Size splitterMinimumSize(std::span<const LayoutItem> panes, int handleWidth);

// The splitter as an item of its parent box: the union of its panes' flags and its
// minimum size; it has no preferred size. The caller sets its window.
LayoutItem splitterItem(std::span<const LayoutItem> panes, int handleWidth);

// The two panes beside a dragged handle, in pixels relative to the splitter. The
// minimum widths are measured again for each move.
struct HandleNeighbours {
    int leftX = 0;
    int leftMinWidth = 0;
    int rightX = 0;
    int rightWidth = 0;
    int rightMinWidth = 0;
};

// Where a dragged handle goes for a mouse move: its current x moved by the mouse's
// distance from the grab point, kept between the left pane's minimum and the right
// pane's minimum. When the two limits cross, the left pane's minimum wins.
int draggedHandleX(const HandleNeighbours& neighbours, int handleWidth, int handleX, int mouseX,
                   int grabX);

// The panes' widths when the handle is released at handleX: they meet the handle.
struct ReleasedSizes {
    int left = 0;
    int right = 0;

    friend bool operator==(const ReleasedSizes&, const ReleasedSizes&) = default;
};
ReleasedSizes releasedSizes(const HandleNeighbours& neighbours, int handleX, int handleWidth);

// Stores the sizes of a release in the records of panes leftPane and leftPane + 1, as
// both size and explicit size. Growths stay, so later changes of width are still shared
// evenly. Ask for a layout afterwards.
void applyRelease(SplitterState& state, std::size_t leftPane, ReleasedSizes sizes);

}  // namespace vornhalt::core
