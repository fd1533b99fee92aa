/*
 * Checks the layout setting validators and the helpers that store a setting. Each validator
 * returns an empty MaybeError for an accepted value, and otherwise an error whose text the table
 * pins down. updateSetting and setAlignment store only a valid value that differs from the current
 * one, and report through SettingOutcome whether a layout pass is needed.
 */
#include <gtest/gtest.h>

#include "core/layout_settings.h"

namespace vornhalt::core {
namespace {

TEST(LayoutSettings, Validation) {
    struct Case {
        const char* name;
        MaybeError got;
        const char* want;  // nullptr: valid
    };
    // Every validator runs while the table is built, so each row holds a finished result.
    // Alignment 0 and 9 are accepted while 10 and -1 are rejected, which fixes the accepted range
    // at 0 to 9.
    const Case cases[] = {
        {"margins of 0", validateMargins({0, 0, 0, 0}), nullptr},
        {"one negative margin", validateMargins({3, 3, 3, -1}), "margins must be positive"},
        {"negative left margin", validateMargins({-1, 0, 0, 0}), "margins must be positive"},
        {"spacing 0", validateSpacing(0), nullptr},
        {"spacing -1", validateSpacing(-1), "spacing cannot be negative"},
        {"alignment 0", validateAlignment(0), nullptr},
        {"alignment 9", validateAlignment(9), nullptr},
        {"alignment 10", validateAlignment(10), "invalid Alignment value"},
        {"alignment -1", validateAlignment(-1), "invalid Alignment value"},
        {"factor 1", validateStretchFactor(1), nullptr},
        {"factor 0", validateStretchFactor(0), "factor must be >= 1"},
        {"handle width 1", validateHandleWidth(1), nullptr},
        {"handle width 0", validateHandleWidth(0), "invalid handle width"},
    };
    for (const Case& c : cases) {
        if (c.want == nullptr) {
            // gtest streams this message only when the expectation fails, that is when got holds
            // an error, so got is dereferenced only then.
            EXPECT_FALSE(c.got) << c.name << ": got \"" << c.got->text << "\"";
        } else {
            // On failure ASSERT_TRUE leaves the whole test, so the next line never reads an empty
            // got.
            ASSERT_TRUE(c.got) << c.name << ": want \"" << c.want << "\", got no error";
            EXPECT_EQ(c.got->text, c.want) << c.name;
        }
    }
}

TEST(LayoutSettings, OnlyANewValidValueIsStoredAndNeedsALayout) {
    struct Case {
        const char* name;
        int value;
        int wantStored;
        bool wantLayout;
        bool wantError;
    };
    const Case cases[] = {
        {"equal", 6, 6, false, false},
        {"new", 8, 8, true, false},
        {"invalid", -1, 6, false, true},
    };
    for (const Case& c : cases) {
        // Every row starts from 6, so the "equal" row passes the stored value again and expects
        // neither a change nor a layout.
        int spacing = 6;
        const SettingOutcome outcome = updateSetting(spacing, c.value, validateSpacing);
        EXPECT_EQ(spacing, c.wantStored) << c.name;
        EXPECT_EQ(outcome.layoutNeeded, c.wantLayout) << c.name;
        EXPECT_EQ(outcome.error.has_value(), c.wantError) << c.name;
    }

    // 10 is rejected and leaves the alignment alone, 8 stores Alignment::Bottom and asks for a
    // layout, and a second 8 changes nothing.
    Alignment alignment = Alignment::Default;
    EXPECT_EQ(setAlignment(alignment, 10).error->text, "invalid Alignment value");
    EXPECT_EQ(alignment, Alignment::Default);
    EXPECT_TRUE(setAlignment(alignment, 8).layoutNeeded);
    EXPECT_EQ(alignment, Alignment::Bottom);
    EXPECT_FALSE(setAlignment(alignment, 8).layoutNeeded);
}

}  // namespace
}  // namespace vornhalt::core
