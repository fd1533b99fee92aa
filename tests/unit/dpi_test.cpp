/*
 * Checks DPI scaling of window metrics, the MulDiv-style rounding it relies on, and dialog-unit
 * conversions for button and edit sizes. Each table pairs inputs with expected pixels, mostly at
 * the five common DPIs. The cases show halves rounding away from zero throughout, so a change of
 * rounding rule shows up in several rows at once.
 */
#include <climits>

#include <gtest/gtest.h>

#include "core/box_layout.h"
#include "core/control_metrics.h"
#include "core/dpi.h"
#include "core/splitter_layout.h"
#include "layout_printers.h"

namespace vornhalt::core {
namespace {

// The DPIs in the same order as each row's want array.
constexpr int dpis[] = {96, 120, 144, 168, 192};

TEST(Scale96, WindowMetricsAtEachDpi) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this function pointer, so each row carries its own
        // metric.
        int (*pixels)(int dpi);
        int want[5];
    };
    // These are 96-dpi values scaled: margin 9 at 168 dpi is 15.75, so 16; spacing 6 at 168 dpi is
    // 10.5, rounded up to 11; handle 5 at 144 dpi is 7.5, so 8.
    const Case cases[] = {
        {"box margin (default of a zero setting)", [](int dpi) { return boxMetrics({}, dpi).margins.left; },
         {9, 11, 14, 16, 18}},
        {"box spacing (default of a zero setting)", [](int dpi) { return boxMetrics({}, dpi).spacing; },
         {6, 8, 9, 11, 12}},
        {"splitter handle (default of a zero setting)",
         [](int dpi) { return scale96(effectiveHandleWidth96(0), dpi); }, {5, 6, 8, 9, 10}},
        {"edit preferred width", [](int dpi) { return editPreferredSize(dpi).width; }, {100, 125, 150, 175, 200}},
        {"edit preferred height", [](int dpi) { return editPreferredSize(dpi).height; },
         {100, 125, 150, 175, 200}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(c.pixels(dpis[i]), c.want[i]) << c.name << " at " << dpis[i] << " dpi";
        }
    }
}

TEST(Scale96, HalvesGoAwayFromZero) {
    struct Case {
        int value;
        int dpi;
        int want;
    };
    // Halves round away from zero: 6 × 120 / 96 = 7.5 gives 8, and -9 × 144 / 96 = -13.5 gives
    // -14. Even 1 at 48 dpi, which is 0.5, gives 1.
    const Case cases[] = {{6, 120, 8}, {9, 120, 11}, {9, 144, 14}, {-6, 120, -8}, {-9, 144, -14}, {1, 48, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(scale96(c.value, c.dpi), c.want) << c.value << " at " << c.dpi << " dpi";
    }
}

TEST(MulDiv, MatchesTheSystemFunction) {
    struct Case {
        const char* name;
        int a, b, c;
        int want;
    };
    // The product a × b is kept in 64 bits, and halves round away from zero, so 50 × 9 / 4 = 112.5
    // gives 113. A zero divisor, or a result outside int, gives -1, as the system MulDiv does.
    const Case cases[] = {
        {"exact", 50, 6, 4, 75},
        {"below a half rounds down", 14, 13, 8, 23},
        {"a half rounds up", 50, 9, 4, 113},
        {"a negative half rounds down", -50, 9, 4, -113},
        {"negative multiplier", 50, -9, 4, -113},
        {"negative divisor", 50, 9, -4, -113},
        {"two negatives", -50, -9, 4, 113},
        {"a third rounds to 0", 1, 1, 3, 0},
        {"two thirds round to 1", 2, 1, 3, 1},
        {"zero divisor", 7, 1, 0, -1},
        {"the product needs 64 bits", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"result too large", INT_MAX, 2, 1, -1},
        {"result too small", INT_MIN, 2, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.want) << c.name << ": mulDiv(" << c.a << ", " << c.b << ", " << c.c << ")";
    }
}

TEST(DialogUnits, HorizontalBaseUnitIsTheRoundedAverageLetterWidth) {
    struct Case {
        int extent;
        int want;
    };
    // 52 letters: extent / 26 is twice the average, so (that + 1) / 2 rounds it.
    const Case cases[] = {{312, 6}, {311, 6}, {285, 5}, {286, 6}, {338, 7}, {0, 0}};
    // Worked: 311 / 26 is 11 in integer division, and (11 + 1) / 2 = 6. For 285 the quotient is
    // 10, which gives 5.
    for (const Case& c : cases) {
        EXPECT_EQ(horizontalBaseUnit(c.extent), c.want) << "extent " << c.extent;
    }
}

TEST(DialogUnits, ConvertThroughMulDiv) {
    struct Case {
        const char* name;
        DialogBaseUnits base;
        Size dialogUnits;
        Size want;
    };
    // Horizontal pixels are units × base.x / 4 and vertical ones units × base.y / 8, so 50 × 6 / 4
    // = 75. Likewise 14 × 13 / 8 = 22.75 gives 23, and 12 × 13 / 8 = 19.5 gives 20. Zero base
    // units give zero pixels.
    const Case cases[] = {
        {"button at 6/13", {6, 13}, {50, 14}, {75, 23}},
        {"edit minimum at 6/13", {6, 13}, {20, 12}, {30, 20}},
        {"button at 9/20, a half rounds up", {9, 20}, {50, 14}, {113, 35}},
        {"a font that could not be measured", {0, 0}, {50, 14}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogUnitsToPixels(c.base, c.dialogUnits), c.want) << c.name;
    }
}

TEST(ControlMetrics, PushButtonIsNeverSmallerThan50By14DialogUnits) {
    struct Case {
        const char* name;
        DialogBaseUnits base;
        std::optional<Size> ideal;
        Size want;
    };
    // Each dimension is the larger of the ideal size and the 50 × 14 minimum, which is 75 × 23 at
    // 6/13. Without an ideal size the minimum alone is used.
    const Case cases[] = {
        {"no text at 6/13", {6, 13}, std::nullopt, {75, 23}},
        {"no text at 9/20", {9, 20}, std::nullopt, {113, 35}},
        {"text smaller than the minimum", {6, 13}, Size{40, 16}, {75, 23}},
        {"longer text widens it", {6, 13}, Size{101, 16}, {101, 23}},
        {"taller ideal raises it", {6, 13}, Size{60, 30}, {75, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pushButtonPreferredSize(c.base, c.ideal), c.want) << c.name;
    }
}

TEST(ControlMetrics, EditMinimumIs20By12DialogUnits) {
    // At 9/20 the minimum is 20 × 9 / 4 = 45 wide and 12 × 20 / 8 = 30 high.
    EXPECT_EQ(editMinimumSize({6, 13}), (Size{30, 20}));
    EXPECT_EQ(editMinimumSize({9, 20}), (Size{45, 30}));
}

}  // namespace
}  // namespace vornhalt::core
