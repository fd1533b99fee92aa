// Keyboard focus in the running program: the tab order and the selection that Tab gives an
// edit.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

// Each test opens its own copy of the program, brings it to the front and expects it to close with
// exit code 0 afterwards.
class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.open(), "");
        ASSERT_TRUE(app.bringToFront());
    }
    void TearDown() override { EXPECT_EQ(app.closeAndWait(), 0u); }

    // Sends the key with its modifiers, then polls until focus lands on want; false when it never
    // does.
    bool pressAndWait(WORD key, std::initializer_list<WORD> modifiers, HWND want) {
        pressKey(key, modifiers);
        return app.waitFor([&] { return app.focusedWindow() == want; });
    }

    // EM_GETSEL packs the start in the low word and the end in the high, so "in" wholly selected
    // reads 0 and 2.
    static bool wholeTextSelected(HWND edit) {
        const LRESULT selection = SendMessageW(edit, EM_GETSEL, 0, 0);
        return LOWORD(selection) == 0 && HIWORD(selection) == SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    }

    ProgramUnderTest app;
};

TEST_F(Focus, TabGoesInputOutputButtonLinkAndRoundAgain) {
    setRawWindowText(app.input, u"in");
    setRawWindowText(app.output, u"out");
    // Starting in the input, four Tabs visit every other control once and come back to it.
    const HWND order[] = {app.output, app.button, app.link, app.input};
    for (HWND next : order) {
        ASSERT_TRUE(pressAndWait(VK_TAB, {}, next)) << "want focus on " << windowText(next) << ", got "
                                                     << windowText(app.focusedWindow());
    }
    // Returning to the input by Tab must select its whole text again and leave "in" untouched.
    EXPECT_TRUE(wholeTextSelected(app.input));
    EXPECT_EQ(windowText(app.input), "in") << "Tab typed into the edit";
}

TEST_F(Focus, ShiftTabFromTheInputGoesToTheLink) {
    EXPECT_TRUE(pressAndWait(VK_TAB, {VK_SHIFT}, app.link));
}

TEST_F(Focus, TabIntoTheReadOnlyOutputSelectsItsText) {
    setRawWindowText(app.output, u"copy me");
    ASSERT_TRUE(pressAndWait(VK_TAB, {}, app.output));
    EXPECT_TRUE(wholeTextSelected(app.output));
}

}  // namespace
}  // namespace vornhalt::testing
