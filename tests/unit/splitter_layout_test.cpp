/*
 * Tests the two-pane horizontal splitter. layoutSplitter takes the splitter width less the handle
 * as the regular space. While a reset is pending it divides that space afresh; after
 * splitterSizeChanged it hands out or takes back each change one pixel at a time with shareWidth,
 * counting each pane's pixels in its growth. Minimums, maximums, keep-size and stretch factors
 * limit and weigh the shares. When a handle is dragged, draggedHandleX gives its positions, and
 * releasedSizes with applyRelease turn the final position into explicit sizes that later passes
 * keep.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dpi.h"
#include "core/splitter_layout.h"
#include "layout_printers.h"

namespace vornhalt::core {
namespace {

// An edit at 96 dpi with base units 6/13: minimum 20 x 12 dialog units, preferred 100 x 100.
LayoutItem editPane() {
    LayoutItem item;
    item.flags = allLayoutFlags;
    item.minimum = Size{30, 20};
    item.preferred = Size{100, 100};
    return item;
}

// Shared by the tests; a test that changes a pane copies it first.
const std::vector<LayoutItem> twoEdits = {editPane(), editPane()};
// Handle width at 96 dpi, so a splitter 765 wide leaves 760 for the panes.
constexpr int handle96 = 5;

// Two panes and a fresh state, so the first layout divides the space.
SplitterState newSplitter() {
    SplitterState state;
    addPane(state);
    addPane(state);
    return state;
}

// Index 0 is named left and every other index right; the text lists which pane took each pixel, in
// order.
std::string takersText(const std::vector<std::size_t>& takers) {
    std::string text;
    for (std::size_t i : takers) {
        text += text.empty() ? "" : ", ";
        text += i == 0 ? "left" : "right";
    }
    return text;
}

TEST(Splitter, FirstLayoutDividesTheRegularSpace) {
    struct Case {
        const char* name;
        int width;
        Rect wantLeft, wantHandle, wantRight;
        int wantLeftGrowth;
    };
    // 765 - 5 leaves 760, halved to 380 each, with the handle at x 380 and the right pane starting
    // at 385. At 766 the division drops the half pixel and gives 380/380; the leftover pixel is
    // then shared to the left, which the left pane's growth of 1 records.
    const Case cases[] = {
        {"R = 760", 765, {0, 0, 380, 300}, {380, 0, 5, 300}, {385, 0, 380, 300}, 0},
        {"R = 761: the odd pixel goes left", 766, {0, 0, 381, 300}, {381, 0, 5, 300}, {386, 0, 380, 300}, 1},
    };
    for (const Case& c : cases) {
        SplitterState state = newSplitter();
        const std::vector<Rect> rects = layoutSplitter(state, twoEdits, {c.width, 300}, handle96);
        ASSERT_EQ(rects.size(), 3u) << c.name;
        EXPECT_EQ(rects[0], c.wantLeft) << c.name;
        EXPECT_EQ(rects[1], c.wantHandle) << c.name;
        EXPECT_EQ(rects[2], c.wantRight) << c.name;
        EXPECT_EQ(state.panes[0].growth, c.wantLeftGrowth) << c.name;
        EXPECT_EQ(state.panes[1].growth, 0) << c.name;
    }
}

TEST(Splitter, ResetRepeatsUntilTheSplitterIsResized) {
    SplitterState state = newSplitter();
    layoutSplitter(state, twoEdits, {765, 300}, handle96);
    // Set by hand to show that the second pass divides again while the reset is pending.
    state.panes[0].size = 100;  // whatever happened in between, the next pass divides afresh
    layoutSplitter(state, twoEdits, {765, 300}, handle96);
    EXPECT_EQ(state.panes[0].size, 380);

    state.panes[0].explicitSize = 200;
    // Ends the pending reset and clears explicit sizes, so later passes share changes instead of
    // dividing.
    splitterSizeChanged(state);
    EXPECT_FALSE(state.resetPending);
    EXPECT_EQ(state.panes[0].explicitSize, 0) << "a change of size clears the explicit sizes";
}

TEST(Splitter, DivisionReset) {
    struct Case {
        const char* name;
        int regular;
        int explicitLeft;
        int leftMin;
        int wantLeft, wantRight;
    };
    // 761 halves to 380 each, with the odd pixel left for sharing. An explicit 200 is kept, and
    // the other pane still gets half of 760. With 900 the minimums 500 + 30 fit, so the left pane
    // is raised to 500 and the right keeps 450; with 500 the minimums would need 510, so the
    // halves stay.
    const Case cases[] = {
        {"halves, fraction dropped", 761, 0, 30, 380, 380},
        {"an explicit size is kept", 760, 200, 30, 200, 380},
        {"raised to the minimum when all minimums fit", 900, 0, 500, 500, 450},
        {"not raised when they do not fit", 500, 0, 480, 250, 250},
    };
    for (const Case& c : cases) {
        std::vector<LayoutItem> panes = twoEdits;
        panes[0].minimum = Size{c.leftMin, 20};
        // Every record starts with size 7, growth 3 and keep-size set, showing that the reset sets
        // size, clears growth and keep-size, and leaves stretch alone.
        std::vector<PaneRecord> records(2, PaneRecord{7, 0, 1, 3, true});
        records[0].explicitSize = c.explicitLeft;
        resetDivision(records, panes, c.regular);
        EXPECT_EQ(records[0], (PaneRecord{c.wantLeft, c.explicitLeft, 1, 0, false})) << c.name;
        EXPECT_EQ(records[1], (PaneRecord{c.wantRight, 0, 1, 0, false})) << c.name;
    }
}

TEST(Splitter, SharesChangesOfWidthPixelByPixel) {
    struct Case {
        const char* name;
        int left, right, leftGrowth, rightGrowth;
        int regular;
        int wantLeft, wantRight;
        const char* wantOrder;
    };
    // Each pixel goes to the pane with the smaller growth, with ties broken as the order strings
    // show. Widening 380/380 by 3 goes left (growths 1/0), right (1/1), right (1/2), giving
    // 381/382. Narrowing takes pixels back the same way, so growths 5/5 fall to 0/0.
    const Case cases[] = {
        {"380/380 widened by 3", 380, 380, 0, 0, 763, 381, 382, "left, right, right"},
        {"then one more", 381, 382, 1, 2, 764, 382, 382, "left"},
        {"381/380 with growths 1/0 widened by 3", 381, 380, 1, 0, 764, 382, 382, "right, right, left"},
        {"385/385 with growths 5/5 narrowed by 10", 385, 385, 5, 5, 760, 380, 380,
         "left, right, right, left, left, right, right, left, left, right"},
        {"no change", 380, 380, 0, 0, 760, 380, 380, ""},
    };
    for (const Case& c : cases) {
        std::vector<PaneRecord> records = {{c.left, 0, 1, c.leftGrowth, false}, {c.right, 0, 1, c.rightGrowth, false}};
        const std::vector<std::size_t> takers = shareWidth(records, twoEdits, c.regular);
        EXPECT_EQ(takersText(takers), c.wantOrder) << c.name;
        EXPECT_EQ(records[0].size, c.wantLeft) << c.name;
        EXPECT_EQ(records[1].size, c.wantRight) << c.name;
        // Growth moves by exactly the pixels a pane gained or lost.
        EXPECT_EQ(records[0].growth - c.leftGrowth, c.wantLeft - c.left) << c.name;
        EXPECT_EQ(records[1].growth - c.rightGrowth, c.wantRight - c.right) << c.name;
    }
}

// The stretch factor that a pass measured on each pane's widget weighs that pane's share: at
// the division reset, and in sharing, where each pixel goes to the smaller growth per factor.
TEST(Splitter, PaneStretchFactorsWeighTheShares) {
    struct Case {
        const char* name;
        int leftStretch, rightStretch;
        int change;  // of the splitter's width after the first division of 760
        int wantFirstLeft, wantFirstRight;
        int wantLeftGain, wantRightGain;
    };
    // Widening by 40 with factors 3 and 1 splits 30/10, the same quarters as the first division of
    // 760 into 570/190.
    const Case cases[] = {
        {"equal factors widened by 40", 1, 1, 40, 380, 380, 20, 20},
        {"factor 3 on the left widened by 40", 3, 1, 40, 570, 190, 30, 10},
        // 253.33 and 506.67 with the fractions dropped; the pixel left over goes left.
        {"factor 2 on the right narrowed by 30", 1, 2, -30, 254, 506, -11, -19},
    };
    for (const Case& c : cases) {
        std::vector<LayoutItem> panes = twoEdits;
        panes[0].stretch = c.leftStretch;
        panes[1].stretch = c.rightStretch;
        SplitterState state = newSplitter();
        std::vector<Rect> rects = layoutSplitter(state, panes, {765, 300}, handle96);
        EXPECT_EQ(rects[0].width, c.wantFirstLeft) << c.name;
        EXPECT_EQ(rects[2].width, c.wantFirstRight) << c.name;
        // Without this call, the second pass would divide again instead of sharing the change.
        splitterSizeChanged(state);
        rects = layoutSplitter(state, panes, {765 + c.change, 300}, handle96);
        EXPECT_EQ(rects[0].width - c.wantFirstLeft, c.wantLeftGain) << c.name;
        EXPECT_EQ(rects[2].width - c.wantFirstRight, c.wantRightGain) << c.name;
    }
}

TEST(Splitter, PixelsStopAtMinimumsMaximumsAndKeepSize) {
    struct Case {
        const char* name;
        int leftMax;
        bool rightKeepsSize;
        int regular;
        int wantLeft, wantRight;
    };
    // The left pane stops at 382 after 2 of the 10 pixels, and the right takes the other 8.
    // Narrowing to 40 stops both panes at their minimum of 30, leaving 20 pixels unshared. A
    // keep-size right pane takes no pixel, so the left gets all 10; a maximum of 0 sets no limit
    // there.
    const Case cases[] = {
        {"the left pane stops at its maximum", 382, false, 770, 382, 388},
        {"narrowing stops at both minimums, the rest unshared", 0, false, 40, 30, 30},
        {"a keep-size pane takes no pixel", 0, true, 770, 390, 380},
    };
    for (const Case& c : cases) {
        std::vector<LayoutItem> panes = twoEdits;
        panes[0].explicitMax.width = c.leftMax;
        std::vector<PaneRecord> records = {{380, 0, 1, 0, false}, {380, 0, 1, 0, c.rightKeepsSize}};
        shareWidth(records, panes, c.regular);
        EXPECT_EQ(records[0].size, c.wantLeft) << c.name;
        EXPECT_EQ(records[1].size, c.wantRight) << c.name;
    }
}

TEST(Splitter, PaneThatCannotGrowKeepsItsMinimum) {
    std::vector<LayoutItem> panes = twoEdits;
    // Without a grow flag the pane is set to its minimum width and marked keep-size, and the other
    // pane takes the rest: 760 - 30 = 730.
    panes[1].flags = shrinkHorz;
    SplitterState state = newSplitter();
    layoutSplitter(state, panes, {765, 300}, handle96);
    EXPECT_EQ(state.panes[1], (PaneRecord{30, 0, 1, 0, true}));
    EXPECT_EQ(state.panes[0].size, 730);
}

TEST(Splitter, DragThenWidenKeepsTheDivisionMovingEvenly) {
    SplitterState state = newSplitter();
    layoutSplitter(state, twoEdits, {765, 300}, handle96);
    splitterSizeChanged(state);

    // Released at x = 200: the panes meet the handle.
    const HandleNeighbours neighbours{0, 30, 385, 380, 30};
    // The left pane gets 200 and the right the rest of the 760: 560.
    const ReleasedSizes sizes = releasedSizes(neighbours, 200, handle96);
    EXPECT_EQ(sizes, (ReleasedSizes{200, 560}));
    // Both sizes become explicit sizes, and growths start over from 0.
    applyRelease(state, 0, sizes);
    EXPECT_EQ(state.panes[0], (PaneRecord{200, 200, 1, 0, false}));
    EXPECT_EQ(state.panes[1], (PaneRecord{560, 560, 1, 0, false}));

    // The explicit sizes survive this pass because no reset is pending.
    std::vector<Rect> rects = layoutSplitter(state, twoEdits, {765, 300}, handle96);
    EXPECT_EQ(rects[0], (Rect{0, 0, 200, 300}));
    EXPECT_EQ(rects[1], (Rect{200, 0, 5, 300}));
    EXPECT_EQ(rects[2], (Rect{205, 0, 560, 300}));

    // The extra 10 pixels split 5/5 from the released division.
    rects = layoutSplitter(state, twoEdits, {775, 300}, handle96);
    EXPECT_EQ(rects[0].width, 205);
    EXPECT_EQ(rects[2].width, 565);
}

TEST(Splitter, DragLimits) {
    struct Case {
        const char* name;
        HandleNeighbours neighbours;
        int mouseX;
        int wantX;
    };
    // The handle at 380 grabbed at 2 in a splitter of 765: limits 30 and 730.
    const HandleNeighbours wide{0, 30, 385, 380, 30};
    const HandleNeighbours narrow{0, 30, 35, 20, 30};  // limits 30 and 20 cross
    // The right limit 730 leaves 765 - 730 - 5 = 30 for the right pane's minimum. When the limits
    // cross, the left limit wins in both directions.
    const Case cases[] = {
        {"follows the mouse", wide, 12, 390},
        {"far left: the left pane at its minimum", wide, -1000, 30},
        {"far right: the right pane at its minimum", wide, 5000, 730},
        {"too narrow, moving left: the left limit", narrow, -1000, 30},
        {"too narrow, moving right: the left limit still", narrow, 5000, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draggedHandleX(c.neighbours, handle96, 380, c.mouseX, 2), c.wantX) << c.name;
    }
    // Releasing at either limit leaves the pane on that side at 30 and the other at 760 - 30 =
    // 730.
    EXPECT_EQ(releasedSizes(wide, 30, handle96), (ReleasedSizes{30, 730})) << "released at the left limit";
    EXPECT_EQ(releasedSizes(wide, 730, handle96), (ReleasedSizes{730, 30})) << "released at the right limit";
}

TEST(Splitter, MinimumSizeAndItemForTheBox) {
    std::vector<LayoutItem> panes = twoEdits;
    panes[1].minimum = Size{40, 25};
    // The width adds both minimums and the handle, 30 + 40 + 5 = 75, and the height is the larger
    // minimum, 25. At 144 dpi the handle scales from 5 to 7.5, rounded to 8, so the width is 30 +
    // 30 + 8 = 68.
    EXPECT_EQ(splitterMinimumSize(panes, handle96), (Size{75, 25}));
    EXPECT_EQ(splitterMinimumSize(twoEdits, scale96(handle96, 144)), (Size{68, 20}));

    const LayoutItem item = splitterItem(panes, handle96);
    EXPECT_EQ(item.flags, allLayoutFlags);
    EXPECT_EQ(item.minimum, (Size{75, 25}));
    // The splitter item has a minimum but no preferred size.
    EXPECT_FALSE(item.preferred);
}

TEST(Splitter, HandleWidthSetting) {
    // A setting of 0 falls back to the width of 5; other values are used as given.
    EXPECT_EQ(effectiveHandleWidth96(0), 5);
    EXPECT_EQ(effectiveHandleWidth96(7), 7);
}

}  // namespace
}  // namespace vornhalt::core
