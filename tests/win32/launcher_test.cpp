/*
 * Tests the launcher against the real system: looking a program up over path and PATHEXT on files
 * made for each case, building a command line that CommandLineToArgvW must read back unchanged,
 * starting a recorder program, and the wording of system error messages. TempTree,
 * EnvironmentScope and CurrentDirectoryScope change the disk, the variables and the current
 * directory of this process and undo it when destroyed, so each case starts from the same state.
 * The LauncherStart fixture points path at the test binaries and the recorder at a record file in
 * its own tree. After each start, finish waits for the recorder to end and reads the file it
 * wrote, named after its process id, as NUL-separated fields. Expected texts come from
 * systemTexts, in the wording of whichever system runs the tests.
 */
#include "platform/launcher.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/path_search.h"
#include "core/utf.h"
#include "platform/system_message.h"
#include "tests/support/paths.h"
#include "tests/support/process.h"
#include "tests/support/windows.h"

namespace vornhalt::platform {
namespace {

using Strings = std::vector<std::string>;
using testing::runningOnWine;
using testing::utf8;

// Each UTF-16 code unit is copied into one wchar_t, which holds 16 bits on Windows, so surrogate
// pairs pass through unchanged.
std::wstring wide(std::string_view text) {
    const std::u16string units = core::utf16FromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

// Brackets each item so that empty strings and blanks show in failure messages, e.g. {"a b", ""}
// gives "[a b][]".
std::string joined(const Strings& items) {
    std::string out;
    for (const std::string& item : items) out += "[" + item + "]";
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again: replacing "\" by "\\" in "a\b" gives "a\\b" and stops instead of growing
    // forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string systemDirectory() {
    wchar_t buffer[MAX_PATH];
    // On success the returned length leaves out the terminator, so the view holds just the path; a
    // failure returns 0 and gives an empty string.
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    return utf8(std::wstring_view(buffer, length));
}

// The system's English texts for the codes that these tests meet, as Windows and as Wine word
// them; inserts stay unexpanded.
struct SystemText {
    DWORD code;
    const char* windows;
    const char* wine;
};
constexpr SystemText systemTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.", "File not found."},
    {ERROR_ACCESS_DENIED, "Access is denied.", "Access denied."},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.", "Bad EXE format for %1."},
};

std::string systemText(DWORD code) {
    for (const SystemText& text : systemTexts) {
        if (text.code == code) return runningOnWine() ? text.wine : text.windows;
    }
    // An unlisted code fails the running test but still returns, so the caller's comparison goes
    // on against an empty text.
    ADD_FAILURE() << "no text listed for system error " << code;
    return {};
}

// A path inside the double quotes of an "exec: " error: each backslash doubled.
std::string quotedPath(const std::string& path) { return replaced(path, "\\", "\\\\"); }

using testing::openHandleCount;

// What a started program sees of the environment it was given. Wine's loader in the new
// process puts its own WINE* entries, SystemDrive and SystemRoot (the prefix's, whatever was
// passed) at the end of the block; Windows passes the block unchanged.
Strings asReceived(Strings entries) {
    // Windows passes the block through unchanged, so only under Wine are entries dropped.
    if (!runningOnWine()) return entries;
    std::erase_if(entries, [](const std::string& entry) {
        // The name is everything before the first '=', or the whole entry if there is none; it is
        // upper-cased because variable names match in any case, so SystemRoot and WINEDEBUG are
        // both caught.
        std::string name = entry.substr(0, entry.find('='));
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name.starts_with("WINE") || name == "SYSTEMDRIVE" || name == "SYSTEMROOT";
    });
    return entries;
}

// This process's environment block, entry by entry.
Strings environmentEntries() {
    Strings entries;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a run of NUL-terminated entries closed by an empty one; stepping by wcslen + 1
    // skips each terminator, and the loop stops at the empty entry.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) entries.push_back(utf8(entry));
    FreeEnvironmentStringsW(block);
    return entries;
}

// The system's own reading of a command line.
Strings parsedCommandLine(const std::string& line) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(wide(line).c_str(), &count);
    Strings parsed;
    // A null result, as on a failed parse, leaves the list empty, and the comparison with the
    // expected list then fails.
    for (int i = 0; arguments != nullptr && i < count; ++i) parsed.push_back(utf8(arguments[i]));
    LocalFree(arguments);
    return parsed;
}

// A directory tree of its own below the temporary folder, removed with everything in it.
class TempTree {
public:
    TempTree() {
        // A counter per process together with the process id gives each tree its own name, e.g.
        // vh-launcher-1234-1 and then vh-launcher-1234-2, even with several test processes running
        // at once.
        static int serial = 0;
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        // GetTempPathW ends its result with a backslash, so the name is appended directly.
        root_ = core::canonicalPath(utf8(temp) + "vh-launcher-" + std::to_string(GetCurrentProcessId()) + "-" +
                                    std::to_string(++serial));
        CreateDirectoryW(wide(root_).c_str(), nullptr);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree() { removeAll(wide(root_)); }

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "\\" + relative; }

    // A relative path ending in '\' makes a directory, any other a file; parents are made too.
    void add(const std::string& relative, const std::string& content = "") const {
        // The text before each backslash is made a directory, shallowest first: "a\b\c.exe"
        // creates "a" and then "a\b". Making a directory that already exists fails, and that
        // failure is ignored.
        for (std::size_t at = relative.find('\\'); at != std::string::npos; at = relative.find('\\', at + 1)) {
            CreateDirectoryW(wide(path(relative.substr(0, at))).c_str(), nullptr);
        }
        // With a trailing backslash the last prefix was the directory itself, already made by the
        // loop.
        if (relative.ends_with('\\')) return;
        // CREATE_ALWAYS replaces any existing file, so content is exactly what is written.
        const HANDLE file =
            CreateFileW(wide(path(relative)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // ASSERT_NE returns from add, not from the test; the caller goes on without the file.
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create " << relative;
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    }

    void copyProgram(const std::wstring& program, const std::string& relative) const {
        // add makes the parent directories and an empty file, which CopyFileW then overwrites
        // because its last argument is FALSE.
        add(relative);
        ASSERT_TRUE(CopyFileW(testing::binPath(program).c_str(), wide(path(relative)).c_str(), FALSE))
            << "cannot copy to " << relative;
    }

private:
    static void removeAll(const std::wstring& directory) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // The listing includes "." and ".."; following them would climb out of the tree.
                if (name == L"." || name == L"..") continue;
                const std::wstring full = directory + L"\\" + name;
                // Depth first: RemoveDirectoryW removes only empty directories, so the contents
                // must go before it.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeAll(full);
                } else {
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(directory.c_str());
    }

    std::string root_;
};

// Sets variables of this process for one test and puts the old values back afterwards.
class EnvironmentScope {
public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope() {
        // Restored newest first, so a variable set twice ends with the value saved by its first
        // set, the one it had before the scope.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            SetEnvironmentVariableW(it->name.c_str(), it->wasSet ? it->value.c_str() : nullptr);
        }
    }

    // A null value unsets the variable.
    void set(const std::wstring& name, const wchar_t* value) {
        Saved saved{name, {}, false};
        // 32768 wide characters is the largest size of a variable's value, terminator included.
        wchar_t buffer[32768];
        SetLastError(0);
        const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer, 32768);
        // GetEnvironmentVariableW returns 0 both for a missing variable and for an empty one;
        // clearing the last error first lets ERROR_ENVVAR_NOT_FOUND tell them apart, so an empty
        // variable counts as set and is put back empty.
        saved.wasSet = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        saved.value.assign(buffer, length);
        saved_.push_back(std::move(saved));
        SetEnvironmentVariableW(name.c_str(), value);
    }
    // The temporary wide string lives until the call returns, so the pointer stays valid while it
    // is used.
    void set(const std::wstring& name, const std::string& value) { set(name, wide(value).c_str()); }

private:
    struct Saved {
        std::wstring name;
        std::wstring value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string& directory) {
        // The old directory is saved before the change so that the destructor can return to it.
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryW(wide(directory).c_str());
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    ~CurrentDirectoryScope() { SetCurrentDirectoryW(saved_); }

private:
    wchar_t saved_[MAX_PATH];
};

// ---- The look-up, on real files ----

struct LookupCase {
    const char* name;
    Strings tree;          // below {R}; a trailing '\' makes a directory; cwd\ is the current directory
    const char* path;      // "path", with {R} for the tree and {SYS} for the system directory
    const char* pathext;   // null: unset
    const char* program;
    const char* wantPath;  // empty when the look-up fails
    const char* wantErrorName = "";  // in its double quotes; {RQ}: the tree with its backslashes doubled
    const char* wantReason = "";
};

TEST(LauncherLookPath, FindsProgramFilesOnDisk) {
    // Failed look-ups are expected as "exec: " followed by the quoted name, ": " and this reason.
    const char* notFound = "executable file not found in %PATH%";
    const LookupCase cases[] = {
        {"PATHEXT unset: .com before .exe in one folder, case-insensitive", {R"(a\Prog.COM)", R"(a\prog.exe)"},
         R"({R}\a)", nullptr, "prog", R"({R}\a\prog.com)"},
        {"an earlier folder wins whatever the extension", {R"(a\prog.cmd)", R"(b\prog.com)"}, R"({R}\a;{R}\b)",
         nullptr, "prog", R"({R}\a\prog.cmd)"},
        {"PATHEXT entries without a dot, mixed case", {R"(a\PROG.EXE)", R"(a\prog.bat)"}, R"({R}\a)", "bAt;ExE",
         "prog", R"({R}\a\prog.bat)"},
        {"PATHEXT of only ';' tests the bare name", {R"(a\prog)", R"(a\prog.exe)"}, R"({R}\a)", ";", "prog",
         R"({R}\a\prog)"},
        {"a quoted entry holding ';'", {R"(x;y\prog.exe)", R"(b\prog.exe)"}, R"("{R}\x;y";{R}\b)", nullptr, "prog",
         R"({R}\x;y\prog.exe)"},
        {"relative, empty and '.' entries skipped, search goes on",
         {R"(cwd\prog.exe)", R"(cwd\sub\prog.exe)", R"(b\prog.exe)"}, R"(;.;sub;.\sub;..\cwd;{R}\b)", nullptr,
         "prog", R"({R}\b\prog.exe)"},
        {"a program only in the current directory is not found", {R"(cwd\prog.exe)", R"(cwd\sub\prog.com)"},
         R"(;.;sub;{R}\b)", nullptr, "prog", "", R"("prog")", notFound},
        {"a directory named like the program is passed over", {R"(a\prog.com\)", R"(a\prog.exe)"}, R"({R}\a)",
         nullptr, "prog", R"({R}\a\prog.exe)"},
        {"path unset", {R"(cwd\prog.exe)"}, nullptr, nullptr, "prog", "", R"("prog")", notFound},
        {"a name with a separator is tested directly", {R"(a\prog.bat)", R"(b\prog.exe)"}, R"({R}\b)", nullptr,
         R"({R}\a\prog)", R"({R}\a\prog.bat)"},
        {"a relative name with a separator is tested directly", {R"(cwd\sub\prog.exe)"}, R"({R}\b)", nullptr,
         R"(sub\prog)", R"(sub\prog.exe)"},
        {"a missing name with a separator", {R"(b\prog.exe)"}, R"({R}\b)", nullptr, R"({R}\a\prog)", "",
         R"("{RQ}\\a\\prog")", "file does not exist"},
        {"a directory with an empty list", {R"(a\prog\)"}, R"({R}\a)", ";", R"({R}\a\prog)", "",
         R"("{RQ}\\a\\prog")", "permission denied"},
        {"a missing file with an empty list", {R"(a\)"}, R"({R}\a)", ";", R"({R}\a\prog)", "",
         R"("{RQ}\\a\\prog")", "CreateFile {R}\\a\\prog: {FILE_NOT_FOUND}"},
        {"rundll32 from the system directory, never the planted one",
         {R"(cwd\rundll32.exe)", R"(cwd\sub\rundll32.com)"}, R"(;.;sub;{SYS})", nullptr, "rundll32",
         R"({SYS}\rundll32.exe)"},
        {"rundll32 without the system directory", {R"(cwd\rundll32.exe)"}, R"(.;{R}\a)", nullptr, "rundll32", "",
         R"("rundll32")", notFound},
    };
    // Each case gets its own tree, variables and current directory. They are destroyed in reverse
    // order: the current directory leaves the tree before the tree is removed, since the system
    // cannot remove a directory that is in use as the current one.
    for (const LookupCase& c : cases) {
        TempTree tree;
        tree.add("cwd\\");
        for (const std::string& entry : c.tree) tree.add(entry);
        const auto expand = [&](const std::string& text) {
            // With a root of C:\t, "{RQ}\\a\\prog" becomes "C:\\t\\a\\prog" and "{R}\a" becomes
            // "C:\t\a"; "{R}" is not part of "{RQ}", so the two cannot replace each other's text.
            return replaced(replaced(replaced(replaced(text, "{RQ}", quotedPath(tree.root())), "{R}", tree.root()),
                                     "{SYS}", systemDirectory()),
                            "{FILE_NOT_FOUND}", systemText(ERROR_FILE_NOT_FOUND));
        };
        EnvironmentScope environment;
        // Names match in any case, so "path" replaces PATH; a null pattern unsets it.
        environment.set(L"path", c.path ? wide(expand(c.path)).c_str() : nullptr);
        environment.set(L"PATHEXT", c.pathext ? wide(c.pathext).c_str() : nullptr);
        CurrentDirectoryScope directory(tree.path("cwd"));

        const std::string program = expand(c.program);
        // An empty wantPath means the look-up must fail with this text; otherwise no error is
        // expected.
        const std::string wantError =
            *c.wantPath ? "" : "exec: " + expand(c.wantErrorName) + ": " + expand(c.wantReason);
        const core::LookupResult got = lookPath(program);
        EXPECT_EQ(got.path, expand(c.wantPath)) << "case: " << c.name;
        EXPECT_EQ(got.error ? got.error->text : "", wantError) << "case: " << c.name;

        // makeCommand is checked only for bare names: when the look-up fails, its path keeps the
        // name as given, and its argument list always starts with that name, not with the found
        // file.
        if (!core::hasDirectoryPart(program)) {
            const Command command = makeCommand(program, {"x"});
            EXPECT_EQ(command.path, *c.wantPath ? expand(c.wantPath) : program) << "case: " << c.name;
            EXPECT_EQ(command.lookupError ? command.lookupError->text : "", wantError) << "case: " << c.name;
            EXPECT_EQ(command.args, (Strings{program, "x"})) << "case: " << c.name;
        }
    }
}

// ---- The command line, read back by the system ----

TEST(LauncherCommandLine, SystemParserReadsEachRuleBack) {
    // Each list follows "rundll32" and must come back from CommandLineToArgvW exactly: an empty
    // argument, blanks and tabs, trailing backslashes, quotes after runs of backslashes, non-ASCII
    // text and a newline.
    const Strings arguments[] = {
        {""},
        {"url.dll,FileProtocolHandler", "https://vornhalt.example/?a=1&b=2"},
        {"a b", "tab\there", "  "},
        {R"(a\b)", R"(dir\)", R"(\\server\share\)"},
        {R"(a"b)", R"(a\"b)", R"(a\\"b)", R"(")"},
        {R"(C:\Program Files\)", R"(say "hi" \)", R"(\ " \\ "" \)"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "x\ny", ""},
    };
    for (const Strings& list : arguments) {
        Strings all{"rundll32"};
        all.insert(all.end(), list.begin(), list.end());
        const std::string line = core::commandLine(all);
        EXPECT_EQ(parsedCommandLine(line), all) << "command line: " << line;
    }
}

TEST(LauncherCommandLine, SystemParserReadsRandomListsBack) {
    // Few characters, so that runs of backslashes, quotes and blanks meet often.
    const std::string alphabet[] = {"a", "b", " ", "\t", "\"", "\\", "\\", ",", "\xC3\xA9"};
    // A fixed seed draws the same 400 lists on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Nine entries give indices 0 to 8; the backslash is listed twice, so it comes up twice as
    // often as the others.
    std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<int> count(1, 5);
    for (int round = 0; round < 400; ++round) {
        Strings all{"prog"};  // the system reads the program name by a rule of its own
        for (int n = count(random); n > 0; --n) {
            std::string argument;
            for (int k = length(random); k > 0; --k) argument += alphabet[pick(random)];
            all.push_back(argument);
        }
        const std::string line = core::commandLine(all);
        const Strings parsed = parsedCommandLine(line);
        // ASSERT stops at the first wrong round, so one failing line is reported with both lists.
        ASSERT_EQ(parsed, all) << "round " << round << ", command line: " << line << "\n  want " << joined(all)
                               << "\n  got  " << joined(parsed);
    }
}

// ---- Starting: the recorder reports what it received ----

struct Record {
    std::string commandLine;
    std::string input, output, error, outputAndError;
    Strings environment;
};

class LauncherStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The test binaries are the only search folder, and with PATHEXT unset the default
        // extension list applies, so "launch_recorder" is found as launch_recorder.exe.
        environment_.set(L"path", testing::binDirectory().c_str());
        environment_.set(L"PATHEXT", nullptr);
        environment_.set(L"VORNHALT_RECORD_FILE", records_.path("record"));
        environment_.set(L"VORNHALT_RECORD_GATE", nullptr);
    }

    // Waits for the started process to end and reads what it recorded.
    Record finish(const Command& command) {
        Record record;
        // The record is read only once the process has ended or the deadline has passed.
        EXPECT_EQ(WaitForSingleObject(command.process.handle(), testing::processDeadlineMs), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        GetExitCodeProcess(command.process.handle(), &exitCode);
        EXPECT_EQ(exitCode, 0u) << "the recorder failed (2: no gate, 3: gate timed out, 4: cannot write)";
        const std::wstring file = wide(records_.path("record." + std::to_string(command.process.id())));
        const HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(in, INVALID_HANDLE_VALUE) << "no record from process " << command.process.id();
        if (in == INVALID_HANDLE_VALUE) return record;
        std::string bytes(GetFileSize(in, nullptr), '\0');
        DWORD read = 0;
        ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(in);
        Strings fields;
        // Splits at each NUL; text after the last NUL is dropped. The first five fields are the
        // command line and the three standard handles' reports, and the rest are environment
        // entries.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
            fields.push_back(bytes.substr(start, end - start));
        }
        // A record of fewer than five fields is reported, and an empty Record is returned, so the
        // caller's comparisons fail as well.
        if (fields.size() < 5) {
            ADD_FAILURE() << "short record: " << joined(fields);
            return record;
        }
        record = {fields[0], fields[1], fields[2], fields[3], fields[4], Strings(fields.begin() + 5, fields.end())};
        return record;
    }

    TempTree records_;
    EnvironmentScope environment_;
};

TEST_F(LauncherStart, PassesArgumentsNullDevicesAndEnvironmentWithoutWaiting) {
    // The recorder waits for this event before it records and ends.
    const std::wstring gateName = L"vornhalt-launch-gate-" + std::to_wstring(GetCurrentProcessId());
    // A manual-reset event that starts unset, named after this process so that concurrent runs do
    // not share it. It holds the recorder running until SetEvent below, so the zero-time wait can
    // show that the start did not wait.
    const HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, gateName.c_str());
    ASSERT_NE(gate, nullptr);
    environment_.set(L"VORNHALT_RECORD_GATE", gateName.c_str());
    // With SYSTEMROOT unset, startEnvironment must add it, empty and at the end.
    environment_.set(L"SYSTEMROOT", nullptr);
    environment_.set(L"VH_LAUNCH_TEXT", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 = <&>");
    // 0xD800 is a high surrogate with no low one after it; it must arrive as U+FFFD, bytes EF BF
    // BD.
    environment_.set(L"VH_LAUNCH_LONE", L"a\xD800z");

    const Strings arguments{"url.dll,FileProtocolHandler", "a b", "", R"(q"uote\)", R"(C:\dir\)", "\xC3\xA9"};
    Command command = makeCommand("launch_recorder", arguments);
    ASSERT_FALSE(command.lookupError) << command.lookupError->text;
    EXPECT_EQ(command.path, core::joinPath(utf8(testing::binDirectory()), "launch_recorder.exe"));

    const Strings given = startEnvironment();
    const int handlesBefore = openHandleCount();
    const core::MaybeError error = startCommand(command);
    const int handlesAfter = openHandleCount();
    ASSERT_FALSE(error) << error->text;
    ASSERT_NE(command.process.handle(), nullptr);
    // Exactly one new handle may remain, the process handle kept in command.process.
    EXPECT_EQ(handlesAfter, handlesBefore + 1) << "only the process handle stays open after the start";
    EXPECT_EQ(WaitForSingleObject(command.process.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the start returned only after the program had ended";
    SetEvent(gate);
    const Record record = finish(command);
    CloseHandle(gate);

    Strings wantArguments{"launch_recorder"};
    wantArguments.insert(wantArguments.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(record.commandLine, R"(launch_recorder url.dll,FileProtocolHandler "a b" "" q\"uote\ C:\dir\ )"
                                  "\xC3\xA9");
    EXPECT_EQ(parsedCommandLine(record.commandLine), wantArguments) << "command line: " << record.commandLine;

    EXPECT_EQ(record.input, "char,eof") << "standard input is the null device";
    EXPECT_EQ(record.output, "char,writable") << "standard output is the null device";
    EXPECT_EQ(record.error, "char,writable") << "standard error is the null device";
    EXPECT_EQ(record.outputAndError, "distinct") << "standard error has a handle of its own";

    // What was given: this process's block, SYSTEMROOT added empty at the end. The block holds
    // each name once (the system keeps one variable per name), so nothing else changes.
    const Strings ours = environmentEntries();
    Strings want = ours;
    want.push_back("SYSTEMROOT=");
    // Apart from the empty SYSTEMROOT added at the end, the given block must equal this process's
    // block.
    EXPECT_EQ(given, want) << "\n  want " << joined(want) << "\n  got  " << joined(given);
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given.back(), "SYSTEMROOT=");
    const auto has = [&](const std::string& entry) {
        return std::find(given.begin(), given.end(), entry) != given.end();
    };
    EXPECT_TRUE(has("VH_LAUNCH_TEXT=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 = <&>"));
    EXPECT_TRUE(has("VH_LAUNCH_LONE=a\xEF\xBF\xBDz")) << "an unpaired surrogate goes as U+FFFD";

    // What arrived.
    EXPECT_EQ(asReceived(record.environment), asReceived(want))
        << "\n  want " << joined(asReceived(want)) << "\n  got  " << joined(asReceived(record.environment));
}

TEST_F(LauncherStart, SystemRootInAnyCaseIsPassedWithoutAddition) {
    environment_.set(L"SYSTEMROOT", nullptr);
    // Unsetting SYSTEMROOT and then setting SystemRoot leaves the variable set under the new
    // spelling; seeing it in any case, startEnvironment adds nothing.
    environment_.set(L"SystemRoot", R"(C:\vh-root)");
    Command command = makeCommand("launch_recorder", {});
    const Strings ours = environmentEntries();
    const Strings given = startEnvironment();
    const core::MaybeError error = startCommand(command);
    ASSERT_FALSE(error) << error->text;
    const Record record = finish(command);
    EXPECT_EQ(given, ours) << "\n  want " << joined(ours) << "\n  got  " << joined(given);
    EXPECT_NE(std::find(given.begin(), given.end(), R"(SystemRoot=C:\vh-root)"), given.end());
    EXPECT_EQ(asReceived(record.environment), asReceived(ours))
        << "\n  want " << joined(asReceived(ours)) << "\n  got  " << joined(asReceived(record.environment));
}

TEST_F(LauncherStart, TwoStartsMakeTwoProcessesAndReleaseTheirHandles) {
    // The handle value is kept so it can be checked after both Commands are destroyed at the end
    // of the block.
    HANDLE released = nullptr;
    {
        Command first = makeCommand("launch_recorder", {"1"});
        Command second = makeCommand("launch_recorder", {"2"});
        ASSERT_FALSE(startCommand(first));
        ASSERT_FALSE(startCommand(second));
        EXPECT_NE(first.process.id(), second.process.id());
        EXPECT_EQ(finish(first).commandLine, "launch_recorder 1");
        EXPECT_EQ(finish(second).commandLine, "launch_recorder 2");
        released = second.process.handle();
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(released, &flags)) << "the record keeps its process handle";
    }
    DWORD flags = 0;
    // GetHandleInformation fails on a handle that has been closed.
    EXPECT_FALSE(GetHandleInformation(released, &flags)) << "releasing the record closes its process handle";
}

TEST_F(LauncherStart, FullPathNameStartsWithoutSearch) {
    // With path unset a search could not find the program, so starting it shows that a full path
    // is used as it is.
    environment_.set(L"path", nullptr);
    const std::string program = utf8(testing::binPath(L"launch_recorder"));
    Command command = makeCommand(program, {"x"});
    EXPECT_FALSE(command.lookupError);
    EXPECT_EQ(command.path, program);
    ASSERT_FALSE(startCommand(command));
    EXPECT_EQ(parsedCommandLine(finish(command).commandLine), (Strings{program, "x"}));
}

TEST_F(LauncherStart, ReportsEachFailure) {
    TempTree tree;
    tree.add("empty\\");
    tree.copyProgram(L"launch_recorder.exe", R"(gone\prog.exe)");
    tree.add(R"(bad\prog.exe)", "this is not a program\r\n");
    tree.copyProgram(L"launch_recorder.exe", R"(good\prog.exe)");
    const std::string gone = tree.path(R"(gone\prog.exe)");
    const std::string bad = tree.path(R"(bad\prog.exe)");
    const std::string good = tree.path(R"(good\prog.exe)");

    struct Case {
        const char* name;
        std::string path;
        Strings arguments;
        std::string want;
    };
    // "gone" is found by makeCommand and deleted before the start, "bad" is a text file named like
    // a program, and the NUL makes an argument that no command line can carry.
    const Case cases[] = {
        {"not found", tree.path("empty"), {}, R"(exec: "prog": executable file not found in %PATH%)"},
        {"gone since the look-up", tree.path("gone"), {}, "exec: \"" + quotedPath(gone) + "\": file does not exist"},
        {"not a program", tree.path("bad"), {}, "fork/exec " + bad + ": " + systemText(ERROR_BAD_EXE_FORMAT)},
        {"NUL in an argument", tree.path("good"), {std::string("a\0b", 3)}, "fork/exec " + good + ": invalid argument"},
    };
    for (const Case& c : cases) {
        environment_.set(L"path", c.path);
        Command command = makeCommand("prog", c.arguments);
        // Deleted only after makeCommand has resolved it, so only the start can notice that the
        // file is missing.
        if (c.path == tree.path("gone")) DeleteFileW(wide(gone).c_str());
        const int handlesBefore = openHandleCount();
        const core::MaybeError error = startCommand(command);
        const int handlesAfter = openHandleCount();
        EXPECT_EQ(error ? error->text : "(no error)", c.want) << "case: " << c.name;
        // Every failure leaves the record without a process handle and opens no handle in this
        // process.
        EXPECT_EQ(command.process.handle(), nullptr) << "case: " << c.name;
        EXPECT_EQ(handlesAfter, handlesBefore) << "case: " << c.name << ": a failed start leaves no handle open";
    }
}

TEST_F(LauncherStart, PlantedRundll32IsNeverStarted) {
    TempTree tree;
    tree.copyProgram(L"launch_recorder.exe", R"(cwd\rundll32.exe)");
    tree.copyProgram(L"launch_recorder.exe", R"(cwd\sub\rundll32.exe)");
    CurrentDirectoryScope directory(tree.path("cwd"));
    // Every path entry is empty or relative, and all of them are skipped, so neither copy in cwd
    // or cwd\sub is found, and command.path stays the bare name.
    environment_.set(L"path", ";.;sub;.\\sub;..\\cwd");
    Command command = makeCommand("rundll32", {"url.dll,FileProtocolHandler", "https://vornhalt.example/"});
    const core::MaybeError error = startCommand(command);
    EXPECT_EQ(error ? error->text : "(started)", R"(exec: "rundll32": executable file not found in %PATH%)");
    EXPECT_EQ(command.process.handle(), nullptr);
    EXPECT_EQ(command.path, "rundll32");
}

// ---- The system's messages ----

TEST(SystemMessage, TrimsLineEndAndFallsBackToTheCode) {
    const std::string message = systemMessage(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find_last_of("\r\n"), std::string::npos) << "got: " << message;
    // rfind with position 0 tests whether the message starts with the prefix; it must not, so a
    // real system text was found.
    EXPECT_NE(message.rfind("winapi error #", 0), 0u) << "got: " << message;
    // 0x2000ABCD is 536870912 + 43981 = 536914893, and the fallback prints the code in decimal.
    EXPECT_EQ(systemMessage(0x2000ABCD), "winapi error #536914893") << "an application code has no system text";
    for (const SystemText& text : systemTexts) {
        EXPECT_EQ(systemMessage(text.code), runningOnWine() ? text.wine : text.windows) << "error " << text.code;
    }
}

}  // namespace
}  // namespace vornhalt::platform
