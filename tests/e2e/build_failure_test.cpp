// A window that cannot be built ends the program silently with status 0: without the
// version-6 common controls that its manifest selects, the site link cannot be created; and
// when the system refuses to create the site link, so that the real program meets a failed
// creation on any system.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"
#include "tests/support/start_hook.h"

namespace vornhalt::testing {
namespace {

TEST(BuildFailure, WithoutItsManifestTheProgramEndsSilentlyWithZero) {
    if (runningOnWine()) {
        GTEST_SKIP() << "Wine's common controls create the link without the version-6 manifest, so "
                        "this copy builds its window; the refused site link makes the creation fail instead";
    }
    const std::wstring directory = makeTemporaryDirectory();
    const std::wstring copy = directory + L"\\vornhalt-nomanifest.exe";
    ASSERT_TRUE(CopyFileW(binPath(L"vornhalt.exe").c_str(), copy.c_str(), FALSE));
    HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceW(update, RT_MANIFEST, MAKEINTRESOURCEW(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                nullptr, 0));
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));

    RunningProgram program;
    ASSERT_EQ(program.start(copy), "");
    DWORD code = 255;
    const bool ended = program.waitForExit(30000, code);
    EXPECT_TRUE(ended) << "the program without its manifest kept running";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(program.standardOutput(), "");
    EXPECT_EQ(program.standardError(), "");
    EXPECT_EQ(program.waitForWindow(L"Vornhalt.MainWindow", 0), nullptr);
    removeDirectory(directory);
}

TEST(BuildFailure, ARefusedSiteLinkEndsTheProgramSilentlyWithZeroAndShowsNoWindow) {
    StartHook hook(L"vornhalt.exe");
    ASSERT_EQ(hook.failure(), "");
    RunningProgram program;
    ASSERT_EQ(program.start(binPath(L"vornhalt.exe"), hook.environment({{startHookRefuseVariable, L"SysLink"}})), "");
    DWORD code = 255;
    ASSERT_TRUE(program.waitForExit(30000, code)) << "the program kept running without its site link";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(program.standardOutput(), "");
    EXPECT_EQ(program.standardError(), "");
    const StartHookRecord& seen = hook.record();
    ASSERT_EQ(seen.attached, 1) << "the hook did not run in the program";
    EXPECT_EQ(seen.refused, 1) << "want the one site link refused";
    EXPECT_GT(seen.created, 0) << "the windows before the link were created";
    EXPECT_EQ(seen.activated, 0) << "a window was activated";
    EXPECT_EQ(seen.topLevelShown, 0) << "a window was shown";
}

}  // namespace
}  // namespace vornhalt::testing
