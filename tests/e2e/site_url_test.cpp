// The site URL is its build setting in full. A copy of the program built with a URL that holds
// a NUL (tests/e2e/nul_site_url.h) must fail every start of the opener with the launcher's
// "invalid argument", not open the address in front of the NUL.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/utf.h"
#include "tests/e2e/program_under_test.h"

namespace vornhalt::testing {
namespace {

std::string utf8(const std::wstring& text) {
    return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The text between \Q and \E of a Perl pattern, which std::regex does not know.
std::string literalPattern(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

class SiteUrl : public ::testing::Test {
protected:
    void SetUp() override { directory = makeTemporaryDirectory(); }
    void TearDown() override { removeDirectory(directory); }
    std::wstring directory;
};

TEST_F(SiteUrl, ANulInTheSettingFailsTheOpenersStartWithInvalidArgument) {
    // A recorder stands in for the opener: were the URL cut at its NUL, it would be started.
    const std::wstring opener = directory + L"\\rundll32.exe";
    ASSERT_TRUE(CopyFileW(binPath(L"launch_recorder.exe").c_str(), opener.c_str(), FALSE));
    ProgramUnderTest app;
    ASSERT_EQ(app.open({{L"path", directory}, {L"VORNHALT_RECORD_FILE", directory + L"\\record"}},
                       L"vornhalt_nul_url.exe"),
              "");
    ASSERT_TRUE(app.bringToFront());
    ASSERT_TRUE(app.tabTo(app.link));
    pressKey(VK_RETURN);

    DWORD code = 255;
    ASSERT_TRUE(app.program.waitForExit(30000, code))
        << "the program went on running: the opener was started with the URL cut at its NUL";
    EXPECT_EQ(code, 1u);
    const std::string line = app.program.standardError();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d fork/exec )" +
                                                  literalPattern(utf8(opener)) + R"(: invalid argument\n)")))
        << "got [" << line << "]";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\record.*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the opener was started";
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
}

}  // namespace
}  // namespace vornhalt::testing
