#include "platform/logger.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/utf.h"
#include "tests/support/paths.h"
#include "tests/support/process.h"
#include "tests/support/windows.h"

namespace vornhalt::platform {
namespace {

std::wstring wide(std::string_view text) {
    const std::u16string units = core::utf16FromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

// The time zone that the tests run in under Wine (cmake/wine-exec sets TZ to it) and how far
// east of UTC it is: hours and minutes, with no daylight saving.
struct TestZone {
    const wchar_t* tz;
    int minutesEast;
};
constexpr TestZone testZones[] = {{L"<+0545>-05:45", 5 * 60 + 45}};

std::optional<int> testZoneMinutesEast() {
    wchar_t tz[64];
    const DWORD length = GetEnvironmentVariableW(L"TZ", tz, 64);
    if (length == 0 || length >= 64) return std::nullopt;
    for (const TestZone& zone : testZones) {
        if (wcscmp(tz, zone.tz) == 0) return zone.minutesEast;
    }
    return std::nullopt;
}

std::string stampOf(const SYSTEMTIME& time) {
    char text[32];
    snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
             time.wMinute, time.wSecond);
    return text;
}

// "YYYY/MM/DD HH:MM:SS" of the local time now; such stamps order as text. In the test zone
// it is worked out here from the UTC clock and the zone's distance, apart from the system's
// local time, which the logger reads; elsewhere the system's local time is all there is.
std::string localStamp() {
    SYSTEMTIME now;
    const std::optional<int> minutesEast = testZoneMinutesEast();
    if (!minutesEast) {
        GetLocalTime(&now);
        return stampOf(now);
    }
    GetSystemTime(&now);
    FILETIME utc;
    SystemTimeToFileTime(&now, &utc);
    ULARGE_INTEGER ticks{{utc.dwLowDateTime, utc.dwHighDateTime}};
    constexpr ULONGLONG ticksPerMinute = 60ull * 10'000'000;
    ticks.QuadPart += static_cast<ULONGLONG>(*minutesEast) * ticksPerMinute;
    const FILETIME local{ticks.LowPart, ticks.HighPart};
    FileTimeToSystemTime(&local, &now);
    return stampOf(now);
}

bool isStamp(const std::string& text) {
    static const std::string shape = "0000/00/00 00:00:00";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

testing::ChildRun runFatalCaller(const std::vector<std::string>& arguments, bool standardErrorHandle = true) {
    std::vector<std::string> all{"fatal_caller"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testing::runChild(testing::binPath(L"fatal_caller.exe"), wide(core::commandLine(all)),
                             standardErrorHandle);
}

TEST(LoggerFatal, WritesOneStampedLineToRedirectedStandardErrorAndExitsWithOne) {
    struct Case {
        const char* name;
        std::string text;
        std::string wantAfterStamp;
    };
    const Case cases[] = {
        {"plain text gets one LF", "boom", " boom\n"},
        {"text ending in LF gets no second", "done\n", " done\n"},
        {"text written unchanged, as UTF-8 bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 <&> \"q\" C:\\x\\",
         " \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 <&> \"q\" C:\\x\\\n"},
        {"CR kept, LF added", "a\r", " a\r\n"},
    };
    for (const Case& c : cases) {
        const std::string before = localStamp();
        const testing::ChildRun run = runFatalCaller({"text", c.text});
        const std::string after = localStamp();
        ASSERT_EQ(run.failure, "") << "case: " << c.name;
        EXPECT_EQ(run.exitCode, 1u) << "case: " << c.name;
        EXPECT_EQ(run.standardOutput, "") << "case: " << c.name;
        const std::string stamp = run.standardError.substr(0, 19);
        EXPECT_TRUE(isStamp(stamp)) << "case: " << c.name << ", got: " << run.standardError;
        EXPECT_LE(before, stamp) << "case: " << c.name << ": the stamp is the local time of the call";
        EXPECT_LE(stamp, after) << "case: " << c.name << ": the stamp is the local time of the call";
        EXPECT_EQ(run.standardError.substr(std::min<std::size_t>(19, run.standardError.size())), c.wantAfterStamp)
            << "case: " << c.name << ", got: " << run.standardError;
    }
}

// The machines here run in UTC, where a stamp in UTC passes for local time; in a zone 5 h 45 min
// east of it, neither a UTC stamp nor one that kept only whole hours of the offset does.
TEST(LoggerFatal, StampIsTheLocalTimeInAZoneHoursAndMinutesFromUtc) {
    if (!testing::runningOnWine()) {
        GTEST_SKIP() << "a Windows process has the system's time zone, which a test cannot set for it alone";
    }
    ASSERT_TRUE(testZoneMinutesEast().has_value()) << "under Wine the tests run with TZ set to the test zone";
    const std::string before = localStamp();
    const testing::ChildRun run = runFatalCaller({"text", "zone"});
    const std::string after = localStamp();
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 1u);
    const std::string stamp = run.standardError.substr(0, 19);
    EXPECT_LE(before, stamp) << "got [" << run.standardError << "], want the local time from " << before;
    EXPECT_LE(stamp, after) << "got [" << run.standardError << "], want the local time to " << after;
    EXPECT_EQ(run.standardError.substr(std::min<std::size_t>(19, run.standardError.size())), " zone\n");
}

TEST(LoggerFatal, FailedStartOfTheOpenerWritesTheNotFoundLine) {
    // A search path that reaches no rundll32: this test's own folder of helpers.
    const std::wstring savedPath = [] {
        wchar_t buffer[32768];
        const DWORD length = GetEnvironmentVariableW(L"path", buffer, 32768);
        return std::wstring(buffer, length);
    }();
    SetEnvironmentVariableW(L"path", testing::binDirectory().c_str());
    const testing::ChildRun run = runFatalCaller({"open"});
    SetEnvironmentVariableW(L"path", savedPath.c_str());

    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(isStamp(run.standardError.substr(0, 19))) << "got: " << run.standardError;
    EXPECT_EQ(run.standardError.substr(std::min<std::size_t>(19, run.standardError.size())),
              " exec: \"rundll32\": executable file not found in %PATH%\n");
}

TEST(LoggerFatal, WithoutStandardErrorExitsWithOne) {
    const testing::ChildRun run = runFatalCaller({"text", "nowhere to go"}, false);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.standardOutput, "") << "nothing goes to standard output instead";
}

// On a console the line goes as UTF-16, so it shows the same whatever the console's code page.
TEST(LoggerFatal, WritesToAConsoleAsText) {
    const std::wstring ready = L"vornhalt-fatal-ready-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring go = L"vornhalt-fatal-go-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
    const HANDLE goEvent = CreateEventW(nullptr, TRUE, FALSE, go.c_str());
    ASSERT_TRUE(readyEvent && goEvent);

    const std::string text = "console \xC3\xA9\xE2\x82\xAC\xCE\xA9 <&>";
    std::wstring line = wide(core::commandLine({"fatal_caller", "gated", core::utf8FromUtf16(
        reinterpret_cast<const char16_t*>(ready.c_str())), core::utf8FromUtf16(reinterpret_cast<const char16_t*>(go.c_str())), text}));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    ASSERT_TRUE(CreateProcessW(testing::binPath(L"fatal_caller.exe").c_str(), line.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &created))
        << "error " << GetLastError();
    CloseHandle(created.hThread);
    const HANDLE waits[] = {readyEvent, created.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, testing::processDeadlineMs), WAIT_OBJECT_0)
        << "the caller did not get ready";

    // Share the caller's console, so that it stays after the caller has ended and can be read.
    FreeConsole();
    ASSERT_TRUE(AttachConsole(created.dwProcessId)) << "error " << GetLastError();
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    const std::string before = localStamp();
    SetEvent(goEvent);
    ASSERT_EQ(WaitForSingleObject(created.hProcess, testing::processDeadlineMs), WAIT_OBJECT_0);
    const std::string after = localStamp();
    DWORD exitCode = 0;
    GetExitCodeProcess(created.hProcess, &exitCode);
    CloseHandle(created.hProcess);
    EXPECT_EQ(exitCode, 1u);

    // The first row of the screen holds the line; the cursor stands at the start of the next.
    CONSOLE_SCREEN_BUFFER_INFO information;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &information));
    std::wstring row(information.dwSize.X, L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), {0, 0}, &read));
    row.resize(row.find_last_not_of(L' ') + 1);
    const std::string shown = core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(row.data()), row.size()));
    EXPECT_TRUE(isStamp(shown.substr(0, 19))) << "shown: " << shown;
    EXPECT_LE(before, shown.substr(0, 19));
    EXPECT_LE(shown.substr(0, 19), after);
    EXPECT_EQ(shown.substr(std::min<std::size_t>(19, shown.size())), " " + text);
    EXPECT_EQ(information.dwCursorPosition.X, 0) << "the line ends with a line feed";
    EXPECT_EQ(information.dwCursorPosition.Y, 1) << "one line, nothing more";

    CloseHandle(screen);
    FreeConsole();
    CloseHandle(readyEvent);
    CloseHandle(goEvent);
}

}  // namespace
}  // namespace vornhalt::platform
