// Every way of ending the program ends it with status 0 and nothing written.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

// Pairs a readable name, used in failure messages and in the test's name, with a way of ending the
// running program from outside.
struct CloseCase {
    const char* name;
    void (*close)(const ProgramUnderTest& app);
};

const CloseCase closeCases[] = {
    {"close box (SC_CLOSE)", [](const ProgramUnderTest& app) { PostMessageW(app.main, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"WM_CLOSE posted", [](const ProgramUnderTest& app) { PostMessageW(app.main, WM_CLOSE, 0, 0); }},
    // Sent from another process, the message is handled inside the program's GetMessage.
    {"WM_CLOSE sent", [](const ProgramUnderTest& app) { SendMessageW(app.main, WM_CLOSE, 0, 0); }},
    {"Alt+F4",
     [](const ProgramUnderTest& app) {
         // Real keystrokes reach only the foreground window, so the window is brought to the front
         // before Alt+F4 is pressed.
         ASSERT_TRUE(app.bringToFront());
         pressKey(VK_F4, {VK_MENU});
     }},
    {"WM_QUIT from outside",
     [](const ProgramUnderTest& app) {
         // WM_QUIT goes to the UI thread rather than the window and carries 7; the test still
         // expects status 0, so that value must not become the exit code.
         PostThreadMessageW(GetWindowThreadProcessId(app.main, nullptr), WM_QUIT, 7, 0);
     }},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CloseCase& value, std::ostream* out) { *out << value.name; }

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, EndsWithStatusZeroAndNoOutput) {
    ProgramUnderTest app;
    ASSERT_EQ(app.open(), "");
    GetParam().close(app);
    DWORD code = 255;
    ASSERT_TRUE(app.program.waitForExit(30000, code)) << GetParam().name << ": the program did not end";
    EXPECT_EQ(code, 0u) << GetParam().name;
    EXPECT_EQ(app.program.standardOutput(), "") << GetParam().name;
    EXPECT_EQ(app.program.standardError(), "") << GetParam().name;
}

// Keeps only letters and digits of each name, as gtest names require: "close box (SC_CLOSE)"
// becomes "closeboxSCCLOSE".
INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::ValuesIn(closeCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
});

}  // namespace
}  // namespace vornhalt::testing
