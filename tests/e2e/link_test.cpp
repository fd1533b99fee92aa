// Activating the site link starts the system's URL opener, found through the search path;
// here a recorder stands in for it on a private search path.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/site_settings.h"

namespace vornhalt::testing {
namespace {

// How the user activates the link: a mouse click on the anchor (the end of the text), or
// Enter while the link has the focus (reached with Tab). The click needs the layout to have
// given the link its size.
enum class Activation { Click, Enter };

void activate(const ProgramUnderTest& app, Activation how) {
    ASSERT_TRUE(app.bringToFront());
    if (how == Activation::Click) {
        ASSERT_TRUE(app.waitPlaced(app.link));
        RECT bounds{};
        GetWindowRect(app.link, &bounds);
        ASSERT_GT(bounds.right - bounds.left, 8) << "the site link has no size: no layout placed it";
        clickAt({bounds.right - 4, (bounds.top + bounds.bottom) / 2});
    } else {
        ASSERT_TRUE(app.tabTo(app.link));
        pressKey(VK_RETURN);
    }
}

void PrintTo(Activation activation, std::ostream* out) { *out << (activation == Activation::Click ? "Click" : "Enter"); }

// The recorder's files in the directory once each has been written whole and closed; the
// first field of each is the command line it received.
std::vector<std::string> recordedCommandLines(const std::wstring& directory) {
    std::vector<std::string> lines;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\record.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return lines;
    }
    do {
        // The recorder holds its file without sharing until it has written it.
        HANDLE file = CreateFileW((directory + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        std::string bytes(64 * 1024, '\0');
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        lines.push_back(bytes.substr(0, bytes.find('\0')));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return lines;
}

class SiteLink : public ::testing::TestWithParam<Activation> {
protected:
    void SetUp() override { directory = makeTemporaryDirectory(); }
    void TearDown() override { removeDirectory(directory); }
    std::wstring directory;
};

TEST_P(SiteLink, StartsTheOpenerWithTheSiteAddressEachTime) {
    ASSERT_TRUE(CopyFileW(binPath(L"launch_recorder.exe").c_str(), (directory + L"\\rundll32.exe").c_str(), FALSE));
    ProgramUnderTest app;
    ASSERT_EQ(app.open({{L"path", directory}, {L"VORNHALT_RECORD_FILE", directory + L"\\record"}}), "");
    // An address without blanks, tabs, double quotes and backslashes goes on the command line
    // as it is; the build's default is one.
    ASSERT_EQ(std::string_view(makerSiteUrl).find_first_of(" \t\"\\"), std::string_view::npos)
        << "the site address " << makerSiteUrl << " needs quoting, which this expectation does not write";
    const std::string want = std::string("rundll32 url.dll,FileProtocolHandler ") + makerSiteUrl;
    EXPECT_EQ(windowText(app.link), siteMarkup) << "want the markup of the build's site settings";

    ASSERT_NO_FATAL_FAILURE(activate(app, GetParam()));
    // Starting a program under a loaded Wine can take a while.
    constexpr DWORD startDeadlineMs = 30000;
    ASSERT_TRUE(app.waitFor([&] { return recordedCommandLines(directory).size() == 1; }, startDeadlineMs))
        << "the opener was not started";
    ASSERT_NO_FATAL_FAILURE(activate(app, GetParam()));
    ASSERT_TRUE(app.waitFor([&] { return recordedCommandLines(directory).size() == 2; }, startDeadlineMs))
        << "a second activation started no second opener";
    for (const std::string& line : recordedCommandLines(directory)) {
        EXPECT_EQ(line, want);
    }

    EXPECT_EQ(WaitForSingleObject(app.program.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program ended after a successful start";
    EXPECT_EQ(app.closeAndWait(), 0u);
    EXPECT_EQ(app.program.standardOutput(), "");
    EXPECT_EQ(app.program.standardError(), "");
}

TEST_P(SiteLink, MissingOpenerEndsTheProgramWithItsFailureLine) {
    ProgramUnderTest app;
    ASSERT_EQ(app.open({{L"path", directory}}), "");
    ASSERT_NO_FATAL_FAILURE(activate(app, GetParam()));
    DWORD code = 255;
    ASSERT_TRUE(app.program.waitForExit(30000, code))
        << "the program did not end; standard error: " << app.program.standardError();
    EXPECT_EQ(code, 1u);
    const std::string line = app.program.standardError();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )"
                                                  R"(exec: "rundll32": executable file not found in %PATH%\n)")))
        << "got [" << line << "]";
    EXPECT_EQ(app.program.standardOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Activation, SiteLink, ::testing::Values(Activation::Click, Activation::Enter),
                         [](const auto& info) { return info.param == Activation::Click ? "Click" : "Enter"; });

}  // namespace
}  // namespace vornhalt::testing
