/*
 * Checks the vertical box layout and its minimum size against hand-computed rectangles, mostly for
 * the main window's three items: a splitter holding two edits, a button that grows across, and a
 * centred link. Helpers build those items for a given DPI and set of base units. Each test then
 * runs layoutVerticalBox with metrics from boxMetrics, or with metrics given directly, and
 * compares every child's optional rectangle. Further tables pin down how zero settings become
 * defaults, how spare height is shared, rounded and clamped, and how an item's effective minimum
 * follows from its minimum, preferred size and explicit limits.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/box_layout.h"
#include "core/control_metrics.h"
#include "core/dpi.h"
#include "core/splitter_layout.h"
#include "layout_printers.h"

namespace vornhalt::core {
namespace {

// An item whose minimum and preferred sizes are both the given size, so it can only grow where the
// flags passed allow it.
LayoutItem fixedItem(LayoutFlags flags, Size size) {
    LayoutItem item;
    item.flags = flags;
    item.preferred = size;
    item.minimum = size;
    return item;
}

// An edit that may grow either way. Its minimum comes from the dialog base units and its preferred
// size from the DPI, so the two scale independently.
LayoutItem editItem(DialogBaseUnits base, int dpi) {
    LayoutItem item;
    item.flags = allLayoutFlags;
    item.minimum = editMinimumSize(base);
    item.preferred = editPreferredSize(dpi);
    return item;
}

// The main window's box: the splitter with two edits, the escape button, the site link.
std::vector<LayoutItem> windowItems(int dpi, DialogBaseUnits base, Size button, Size link) {
    // The handle width is the 96-dpi value scaled to dpi, so the handle widens with the window's
    // DPI just as the margins and spacing do.
    const std::vector<LayoutItem> panes = {editItem(base, dpi), editItem(base, dpi)};
    // The link gets no growth flags, which is why the box centres it in the inner width instead of
    // stretching it the way it stretches the button.
    return {splitterItem(panes, scale96(splitterHandleWidth96, dpi)), fixedItem(growHorz, button),
            fixedItem(0, link)};
}

void expectRects(const std::vector<std::optional<Rect>>& got, const std::vector<std::optional<Rect>>& want,
                 const char* name) {
    // A size mismatch returns from this helper at once, so the loop below never indexes past the
    // end of got.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << name << ", child " << i;
    }
}

TEST(VerticalBox, MainWindowAtEachDpi) {
    struct Case {
        const char* name;
        int dpi;
        DialogBaseUnits base;
        Size client;
        Size button;
        Size link;
        Rect splitter, escape, site;
    };
    // Splitter (m, m, W-2m, H-2m-2g-hb-hl); button below it after g across the inner
    // width; link centred after another g, its bottom m above the client's bottom.
    const Case cases[] = {
        {"96 dpi", 96, {6, 13}, {784, 561}, {75, 23}, {200, 15},
         {9, 9, 766, 493}, {9, 508, 766, 23}, {292, 537, 200, 15}},
        {"96 dpi, odd centring gap: one pixel less on the left", 96, {6, 13}, {784, 561}, {75, 23}, {201, 15},
         {9, 9, 766, 493}, {9, 508, 766, 23}, {291, 537, 201, 15}},
        {"120 dpi", 120, {8, 16}, {980, 700}, {94, 29}, {250, 19},
         {11, 11, 958, 614}, {11, 633, 958, 29}, {365, 670, 250, 19}},
        {"144 dpi, odd centring gap", 144, {9, 20}, {1176, 840}, {113, 35}, {301, 23},
         {14, 14, 1148, 736}, {14, 759, 1148, 35}, {437, 803, 301, 23}},
        {"168 dpi", 168, {11, 23}, {1372, 980}, {131, 41}, {350, 27},
         {16, 16, 1340, 858}, {16, 885, 1340, 41}, {511, 937, 350, 27}},
        {"192 dpi", 192, {12, 26}, {1568, 1120}, {150, 46}, {400, 30},
         {18, 18, 1532, 984}, {18, 1014, 1532, 46}, {584, 1072, 400, 30}},
    };
    // Worked at 96 dpi, with margins 9 and spacing 6: the splitter gets 561 - 18 - 12 - 23 - 15 =
    // 493 pixels of height. The button then starts at 9 + 493 + 6 = 508 and the link at 508 + 23 +
    // 6 = 537. Centring 200 in 766 leaves 283 on each side, which gives x = 292.
    for (const Case& c : cases) {
        const std::vector<LayoutItem> items = windowItems(c.dpi, c.base, c.button, c.link);
        const BoxMetrics metrics = boxMetrics({}, c.dpi);
        expectRects(layoutVerticalBox(metrics, items, c.client), {c.splitter, c.escape, c.site}, c.name);
    }
}

TEST(VerticalBox, OddCentringGapIsNarrowerOnTheLeft) {
    const std::vector<LayoutItem> items = windowItems(96, {6, 13}, {75, 23}, {201, 15});
    const std::vector<std::optional<Rect>> rects = layoutVerticalBox(boxMetrics({}, 96), items, {784, 561});
    ASSERT_TRUE(rects[2]);
    // The inner width is 784 - 18 = 766. The 201-pixel link leaves 565 pixels, split as 282 on the
    // left and 283 on the right.
    const int leftGap = rects[2]->x - 9;
    const int rightGap = 784 - 9 - (rects[2]->x + rects[2]->width);
    EXPECT_EQ(rightGap - leftGap, 1) << "left gap " << leftGap << ", right gap " << rightGap;
}

TEST(VerticalBox, ItemsNotTakenGetNoRectangleAndNoSpacing) {
    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        std::vector<std::optional<Rect>> want;
        Size wantMinimum;
    };
    std::vector<LayoutItem> hiddenButton = windowItems(96, {6, 13}, {75, 23}, {200, 15});
    hiddenButton[1].visible = false;
    // A 0 x 0 or hidden item gets no rectangle, and the spacing beside it is dropped too, so the
    // splitter grows by 15 + 6 to 514, or by 23 + 6 to 522. The minimum width is the margins plus
    // the widest minimum (75 or 200). The minimum height is the margins plus the splitter's 20,
    // the other taken items, and 6 for each gap between taken items.
    const Case cases[] = {
        {"site link of 0 x 0", windowItems(96, {6, 13}, {75, 23}, {0, 0}),
         {Rect{9, 9, 766, 514}, Rect{9, 529, 766, 23}, std::nullopt}, {18 + 75, 18 + 20 + 23 + 6}},
        {"hidden escape button", hiddenButton,
         {Rect{9, 9, 766, 522}, std::nullopt, Rect{292, 537, 200, 15}}, {18 + 200, 18 + 20 + 15 + 6}},
        {"all three", windowItems(96, {6, 13}, {75, 23}, {200, 15}),
         {Rect{9, 9, 766, 493}, Rect{9, 508, 766, 23}, Rect{292, 537, 200, 15}},
         {18 + 200, 18 + 20 + 23 + 15 + 12}},
    };
    for (const Case& c : cases) {
        expectRects(layoutVerticalBox(boxMetrics({}, 96), c.items, {784, 561}), c.want, c.name);
        EXPECT_EQ(verticalBoxMinimumSize(boxMetrics({}, 96), c.items), c.wantMinimum) << c.name;
    }
}

TEST(VerticalBox, EmptyBoxPlacesNothingAndNeedsOnlyItsMargins) {
    const BoxMetrics metrics{{9, 9, 9, 9}, 6};
    const std::vector<LayoutItem> items = {fixedItem(0, {0, 0})};
    // A single left-out item makes the box empty, so its minimum is just the margins, 9 + 9 in
    // each direction.
    expectRects(layoutVerticalBox(metrics, items, {100, 100}), {std::nullopt}, "one item left out");
    EXPECT_EQ(verticalBoxMinimumSize(metrics, items), (Size{18, 18}));
}

TEST(VerticalBox, ZeroSettingsTakeTheDefaultsUnlessFlagged) {
    struct Case {
        const char* name;
        BoxSettings settings;
        int dpi;
        Margins wantMargins;
        int wantSpacing;
    };
    // The last two BoxSettings fields force zero margins or zero spacing. Otherwise all-zero
    // margins and zero spacing take the defaults 9 and 6, scaled: at 120 dpi 9 gives 11.25, so 11,
    // and 6 gives 7.5, so 8. Any nonzero margin makes all four margins count as given, zeros
    // included. Own values scale the same way: spacing 3 at 144 dpi gives 4.5, so 5.
    const Case cases[] = {
        {"all zero", {}, 96, {9, 9, 9, 9}, 6},
        {"all zero at 120 dpi", {}, 120, {11, 11, 11, 11}, 8},
        {"margins-zero flag", {{}, 0, Alignment::Default, true, false}, 96, {0, 0, 0, 0}, 6},
        {"spacing-zero flag", {{}, 0, Alignment::Default, false, true}, 96, {9, 9, 9, 9}, 0},
        {"one margin set keeps the zeros", {{1, 0, 0, 0}, 0, Alignment::Default, false, false}, 96,
         {1, 0, 0, 0}, 6},
        {"own values, converted", {{4, 8, 12, 16}, 3, Alignment::Default, false, false}, 144,
         {6, 12, 18, 24}, 5},
    };
    for (const Case& c : cases) {
        const BoxMetrics got = boxMetrics(c.settings, c.dpi);
        EXPECT_EQ(got.margins, c.wantMargins) << c.name;
        EXPECT_EQ(got.spacing, c.wantSpacing) << c.name;
    }
}

TEST(VerticalBox, SpareSpaceAndAlignment) {
    // Three items of 50 x 10 that cannot grow, in 100 x 100 with margins 10 and spacing
    // 5: L = 80 - 30 - 10 = 40, E = 13, E2 = 6. The middle item is aligned per case.
    struct Case {
        const char* name;
        Alignment alignment;
        Rect wantMiddle;
        int wantLastY;
    };
    // Left puts x at the margin, 10, and Right at 10 + 80 - 50 = 40; otherwise items sit centred
    // at 25. Top and Bottom put the middle item's whole share of 13 below or above it, at y 37 and
    // 50, while centring puts it 6 below the Top position, at 43. In the Top and Bottom cases the
    // last item is expected one pixel lower, at 71.
    const Case cases[] = {
        {"default", Alignment::Default, {25, 43, 50, 10}, 70},
        {"centre", Alignment::Center, {25, 43, 50, 10}, 70},
        {"top: its whole share below it", Alignment::Top, {25, 37, 50, 10}, 71},
        {"bottom: its whole share above it", Alignment::Bottom, {25, 50, 50, 10}, 71},
        {"top left", Alignment::TopLeft, {10, 37, 50, 10}, 71},
        {"left", Alignment::Left, {10, 43, 50, 10}, 70},
        {"right", Alignment::Right, {40, 43, 50, 10}, 70},
        {"bottom right", Alignment::BottomRight, {40, 50, 50, 10}, 71},
    };
    for (const Case& c : cases) {
        std::vector<LayoutItem> items(3, fixedItem(0, {50, 10}));
        items[1].alignment = c.alignment;
        // The margins and spacing are given directly rather than through boxMetrics, so no DPI
        // scaling applies.
        const auto rects = layoutVerticalBox({{10, 10, 10, 10}, 5}, items, {100, 100});
        // The first item keeps its default alignment in every case, so its rectangle must not move
        // when the middle item's alignment changes.
        EXPECT_EQ(rects[0], (Rect{25, 16, 50, 10})) << c.name;
        EXPECT_EQ(rects[1], c.wantMiddle) << c.name;
        ASSERT_TRUE(rects[2]) << c.name;
        EXPECT_EQ(rects[2]->y, c.wantLastY) << c.name;
    }
}

TEST(VerticalBox, SharingOrderRoundingAndClamping) {
    // Items are 10 wide and may grow across. A maximum height of 0 sets no cap, as the first case
    // shows by growing such items past their minimum of 10.
    auto item = [](LayoutFlags flags, int minHeight, int maxHeight, int stretch) {
        LayoutItem it = fixedItem(flags | growHorz, {10, minHeight});
        it.explicitMax.height = maxHeight;
        it.stretch = stretch;
        return it;
    };
    constexpr LayoutFlags greedy = growVert | greedyVert;
    struct Case {
        const char* name;
        std::vector<LayoutItem> items;
        int height;
        std::vector<int> wantY, wantHeights;
    };
    // Worked: two minima of 10 in a height of 25 leave 5, a share of 2.5 each; the first share
    // rounds away from zero to 3, giving 13, and the second gets the 12 that remain. With stretch
    // 1 and 2 in 101, the 81 spare pixels split into 27 and 54, giving 37 and 64. In the second
    // case the capped item stops at 20 and the other takes the remaining 80.
    const Case cases[] = {
        {"a half rounds away from zero", {item(greedy, 10, 0, 1), item(greedy, 10, 0, 1)}, 25,
         {0, 13}, {13, 12}},
        {"smaller maximum per stretch shares first, then clamps",
         {item(greedy, 10, 0, 1), item(greedy, 10, 20, 1)}, 100, {0, 80}, {80, 20}},
        {"larger minimum shares before a smaller maximum; the rest is spare",
         {item(greedy, 10, 20, 1), item(greedy, 30, 0, 1)}, 100, {5, 35}, {20, 60}},
        {"stretch factors divide the share", {item(greedy, 10, 0, 1), item(greedy, 10, 0, 2)}, 101,
         {0, 37}, {37, 64}},
        {"greedy items take the space first", {item(growVert, 10, 0, 1), item(greedy, 10, 0, 1)}, 100,
         {0, 10}, {10, 90}},
    };
    for (const Case& c : cases) {
        // Empty metrics mean no margins and no spacing, so each item's y is the sum of the heights
        // above it plus any spare space placed before it.
        const auto rects = layoutVerticalBox({}, c.items, {10, c.height});
        ASSERT_EQ(rects.size(), c.wantHeights.size()) << c.name;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            ASSERT_TRUE(rects[i]) << c.name;
            EXPECT_EQ(rects[i]->y, c.wantY[i]) << c.name << ", child " << i;
            EXPECT_EQ(rects[i]->height, c.wantHeights[i]) << c.name << ", child " << i;
        }
    }
}

TEST(LayoutItem, EffectiveMinimumSize) {
    struct Case {
        const char* name;
        std::optional<Size> minimum, preferred;
        Size explicitMin, explicitMax;
        Size want;
    };
    const Case cases[] = {
        {"its minimum", Size{30, 20}, Size{100, 100}, {}, {}, {30, 20}},
        {"no minimum: its preferred size", std::nullopt, Size{100, 90}, {}, {}, {100, 90}},
        {"neither: 0", std::nullopt, std::nullopt, {}, {}, {0, 0}},
        {"raised to the explicit minimum", Size{30, 20}, std::nullopt, {40, 10}, {}, {40, 20}},
        {"lowered to the explicit maximum", Size{30, 20}, std::nullopt, {}, {25, 0}, {25, 20}},
        {"the maximum wins over the explicit minimum", Size{30, 20}, std::nullopt, {50, 50}, {40, 45},
         {40, 45}},
    };
    // The effective minimum is the minimum, else the preferred size, else 0. Each dimension is
    // then raised to explicitMin and lowered to explicitMax, where a 0 leaves that dimension
    // alone. The maximum is applied last, so {50, 50} followed by {40, 45} gives {40, 45}.
    for (const Case& c : cases) {
        LayoutItem item;
        item.minimum = c.minimum;
        item.preferred = c.preferred;
        item.explicitMin = c.explicitMin;
        item.explicitMax = c.explicitMax;
        EXPECT_EQ(effectiveMinimumSize(item), c.want) << c.name;
    }
}

}  // namespace
}  // namespace vornhalt::core
