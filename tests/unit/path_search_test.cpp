/*
 * Tests the program lookup helpers that follow Windows rules. executableExtensions turns a PATHEXT
 * value into dotted lower-case extensions and searchPathEntries splits PATH with quotes.
 * canonicalPath, joinPath, isFullPath and hasExtension work on path text, and quoteForError quotes
 * names for messages. lookPath combines them and asks a FileTest callback about each candidate;
 * FakeFiles answers from sets held in memory and records every probe, so the tests check both the
 * result and the order of probes.
 */
#include "core/path_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vornhalt::core {
namespace {

using Strings = std::vector<std::string>;

// Brackets show empty items and item boundaries in failure output, e.g. {"", "a"} prints as
// "[][a]".
std::string joined(const Strings& items) {
    std::string out;
    for (const std::string& item : items) out += "[" + item + "]";
    return out;
}

TEST(ExecutableExtensions, FromPathext) {
    struct Case {
        const char* name;
        const char* pathext;
        Strings want;
    };
    // An empty value gives the default list, while ";" gives no extension at all. Pieces are
    // lowered and given a dot when missing, e.g. "exe;.Bat;CmD" becomes .exe, .bat, .cmd.
    const Case cases[] = {
        {"unset or empty gives the default list", "", {".com", ".exe", ".bat", ".cmd"}},
        {"order of the variable kept", ".EXE;.COM", {".exe", ".com"}},
        {"missing dot added, any case", "exe;.Bat;CmD", {".exe", ".bat", ".cmd"}},
        {"empty pieces dropped", ";;.exe;;;.com;", {".exe", ".com"}},
        {"separators only give no extension", ";", {}},
        {"many separators only", ";;;", {}},
        {"inner characters kept", ".Py w", {".py w"}},
    };
    for (const Case& c : cases) {
        const Strings got = executableExtensions(c.pathext);
        EXPECT_EQ(got, c.want) << "case: " << c.name << "\n  got " << joined(got);
    }
}

TEST(SearchPathEntries, SplitsOutsideQuotesAndDropsQuotes) {
    struct Case {
        const char* name;
        const char* path;
        Strings want;
    };
    // Unlike PATHEXT, empty pieces are kept here. Each quote toggles a state in which ';' does not
    // split, and the quotes themselves are dropped. In the "each quote toggles" row, a;b is read
    // inside quotes and c outside, then ';' splits, and d sits in a quote left open, giving "a;bc"
    // and "d".
    const Case cases[] = {
        {"empty value has no entries", "", {}},
        {"plain split", R"(C:\a;D:\b)", {R"(C:\a)", R"(D:\b)"}},
        {"empty pieces kept", R"(;C:\a;;)", {"", R"(C:\a)", "", ""}},
        {"semicolon inside quotes does not split", R"("C:\x;y";C:\z)", {R"(C:\x;y)", R"(C:\z)"}},
        {"quotes removed anywhere", R"(C:\"Program Files"\b)", {R"(C:\Program Files\b)"}},
        {"each quote toggles", R"("a;b"c;"d)", {"a;bc", "d"}},
        {"unclosed quote runs to the end", R"(a;"b;c)", {"a", "b;c"}},
    };
    for (const Case& c : cases) {
        const Strings got = searchPathEntries(c.path);
        EXPECT_EQ(got, c.want) << "case: " << c.name << "\n  got " << joined(got);
    }
}

TEST(CanonicalPath, NormalisesSeparatorsAndDots) {
    struct Case {
        const char* path;
        const char* want;
    };
    // Slashes become backslashes, runs of separators collapse, "." pieces go, and ".." removes the
    // piece before it. Above a root, ".." is dropped (C:\..\..\c gives C:\c), but on a
    // drive-relative or relative path it is kept (C:a\..\..\b gives C:..\b). An empty result
    // becomes ".", so "" and "C:" end as "." and "C:.".
    const Case cases[] = {
        {R"(C:\Windows\System32)", R"(C:\Windows\System32)"},
        {"C:/Windows/System32", R"(C:\Windows\System32)"},
        {R"(C:\\Windows\\\System32\)", R"(C:\Windows\System32)"},
        {R"(C:\.\Windows\.\x)", R"(C:\Windows\x)"},
        {R"(C:\a\b\..\..\c)", R"(C:\c)"},
        {R"(C:\..\..\c)", R"(C:\c)"},
        {R"(C:a\..\..\b)", R"(C:..\b)"},
        {"C:", "C:."},
        {R"(\\server\share\dir\..\x)", R"(\\server\share\x)"},
        {"//server/share//x", R"(\\server\share\x)"},
        {R"(\\server\share)", R"(\\server\share)"},
        {R"(\\server\share\..\..)", R"(\\server\share\)"},
        {R"(\\\x)", R"(\x)"},
        {R"(\rundll32)", R"(\rundll32)"},
        {R"(.\rundll32)", "rundll32"},
        {R"(a\..\..\b)", R"(..\b)"},
        {"", "."},
        {".", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicalPath(c.path), c.want) << "case: " << c.path;
    }
    // joinPath puts a backslash between the parts and canonicalises, so an empty directory gives
    // the root-relative \rundll32 and "." gives the bare name.
    EXPECT_EQ(joinPath(R"(C:\Windows\System32\)", "rundll32"), R"(C:\Windows\System32\rundll32)");
    EXPECT_EQ(joinPath("", "rundll32"), R"(\rundll32)");
    EXPECT_EQ(joinPath(".", "rundll32"), "rundll32");
}

TEST(IsFullPath, DriveWithSeparatorOrServerAndShare) {
    struct Case {
        const char* path;
        bool want;
    };
    // A path is full when it has a drive letter followed by a separator, or two leading separators
    // followed by a non-empty server and share. "C:x" is only drive-relative, "1:\x" has no
    // letter, and an empty piece between server and share is rejected.
    const Case cases[] = {
        {R"(C:\x)", true},       {"c:/x", true},          {R"(C:\)", true},
        {"C:x", false},          {"C:", false},           {R"(\x)", false},
        {"x", false},            {R"(.\x)", false},       {R"(..\x)", false},
        {R"(\\server\share)", true}, {R"(\\server\share\x)", true}, {"//server/share/x", true},
        {R"(\\server)", false},  {R"(\\server\)", false}, {R"(\\\share)", false},
        {R"(\\server\\share)", false}, {"1:\\x", false},  {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFullPath(c.path), c.want) << "case: " << c.path;
    }
}

TEST(HasExtension, DotAfterEverySeparator) {
    struct Case {
        const char* path;
        bool want;
    };
    // The dot must come after the last separator, and ':' counts as one: "C:.x" has an extension
    // while "x.:y" does not. A leading or trailing dot also counts.
    const Case cases[] = {
        {"rundll32.exe", true}, {"rundll32", false}, {R"(C:\a.b\prog)", false}, {R"(C:\a.b\prog.x)", true},
        {"a.b/prog", false},    {"C:.x", true},      {"x.:y", false},           {".hidden", true},
        {"trailing.", true},    {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasExtension(c.path), c.want) << "case: " << c.path;
    }
}

TEST(QuoteForError, EscapesBackslashQuoteAndControls) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"plain", "rundll32", R"("rundll32")"},
        {"backslashes doubled", R"(C:\Windows\rundll32.exe)", R"("C:\\Windows\\rundll32.exe")"},
        {"quote escaped", R"(a"b)", R"("a\"b")"},
        {"named controls", "\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        {"other C0 controls and DEL", std::string("\0\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
        {"C1 controls", "\xC2\x80\xC2\x9F", R"("\u0080\u009f")"},
        {"printable non-ASCII stays", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0\""},
        {"invalid bytes", "a\xFF\xC3", R"("a\xff\xc3")"},
        {"overlong and surrogate encodings", "\xC0\xAF\xED\xA0\x80", R"("\xc0\xaf\xed\xa0\x80")"},
        {"empty", "", R"("")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteForError(c.text), c.want) << "case: " << c.name;
    }
}

// A file system held in memory: file and directory names compare without regard to case, as
// on Windows, and every tested path is recorded.
struct FakeFiles {
    // Paths in folded form; a probed path counts as a file if its folded form is here.
    std::set<std::string> files;
    // Folded paths of directories; probing one fails with "permission denied".
    std::set<std::string> directories;
    // Every probed path, in the order and letter case lookPath passed it.
    Strings tested;

    // Lowers only ASCII A to Z, matching the lower-case entries the tables store.
    static std::string folded(std::string path) {
        for (char& ch : path) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        return path;
    }

    // The callback captures this, so the FakeFiles must outlive each use of it. It records the
    // path before looking. It returns no reason for a file, "permission denied" for a directory,
    // and a CreateFile-style reason otherwise, which shows up in the last case's error.
    FileTest test() {
        return [this](const std::string& path) -> std::optional<std::string> {
            tested.push_back(path);
            if (files.contains(folded(path))) return std::nullopt;
            if (directories.contains(folded(path))) return "permission denied";
            return "CreateFile " + path + ": not there";
        };
    }
};

TEST(LookPath, SearchesOnlyFullPathEntries) {
    struct Case {
        const char* name;
        std::set<std::string> entries;  // lower case; a trailing backslash marks a directory
        const char* program;
        const char* path;
        const char* pathext;
        std::string wantPath;
        std::string wantError;
        Strings wantTested;
    };
    // The error for a bare name that no PATH entry yields; the name is quoted as quoteForError
    // does.
    const std::string notFound = R"(exec: "prog": executable file not found in %PATH%)";
    // wantTested lists the probes in order. Within one folder the extensions are tried in list
    // order and the search stops at the first file, so "earlier folder wins" probes all four
    // defaults in C:\a and never reaches C:\b. A name that already has an extension is probed as
    // given first. A bare name without one is probed only with an empty list (";"). Relative
    // entries cause no probe at all. Names holding a separator skip PATH and are tested directly;
    // when they fail, the error reports "file does not exist", or the test's own reason when the
    // list is empty.
    const Case cases[] = {
        {"com before exe in one folder", {R"(c:\a\prog.com)", R"(c:\a\prog.exe)"}, "prog", R"(C:\a)", "",
         R"(C:\a\prog.com)", "", {R"(C:\a\prog.com)"}},
        {"earlier folder wins whatever the extension", {R"(c:\a\prog.cmd)", R"(c:\b\prog.com)"}, "prog",
         R"(C:\a;C:\b)", "", R"(C:\a\prog.cmd)", "",
         {R"(C:\a\prog.com)", R"(C:\a\prog.exe)", R"(C:\a\prog.bat)", R"(C:\a\prog.cmd)"}},
        {"found path carries the list's lower-case extension", {R"(c:\a\prog.exe)"}, "prog", R"(C:\a)", ".EXE",
         R"(C:\a\prog.exe)", "", {R"(C:\a\prog.exe)"}},
        {"extension without dot", {R"(c:\a\prog.exe)"}, "prog", R"(C:\a)", "ExE", R"(C:\a\prog.exe)", "",
         {R"(C:\a\prog.exe)"}},
        {"separators only: the bare name", {R"(c:\a\prog)"}, "prog", R"(C:\x;C:\a)", ";", R"(C:\a\prog)", "",
         {R"(C:\x\prog)", R"(C:\a\prog)"}},
        {"name with extension tested itself first", {R"(c:\a\prog.exe)", R"(c:\a\prog.exe.com)"}, "prog.exe",
         R"(C:\a)", "", R"(C:\a\prog.exe)", "", {R"(C:\a\prog.exe)"}},
        {"bare name without extension never tested", {R"(c:\a\prog)"}, "prog", R"(C:\a)", ".exe", "", notFound,
         {R"(C:\a\prog.exe)"}},
        {"relative, empty and dot entries skipped", {"prog.exe", R"(sub\prog.exe)", R"(\prog.exe)"}, "prog",
         R"(;.;sub;.\sub;\;C:sub;..)", "", "", notFound, {}},
        {"quoted entry with a semicolon", {R"(c:\x;y\prog.exe)"}, "prog", R"("C:\x;y";C:\z)", ".exe",
         R"(C:\x;y\prog.exe)", "", {R"(C:\x;y\prog.exe)"}},
        {"entry put in canonical form", {R"(c:\a\prog.exe)"}, "prog", R"(C:/b/..//a/./)", ".exe", R"(C:\a\prog.exe)",
         "", {R"(C:\a\prog.exe)"}},
        {"UNC entry", {R"(\\srv\share\bin\prog.exe)"}, "prog", R"(\\srv\share\bin)", ".exe",
         R"(\\srv\share\bin\prog.exe)", "", {R"(\\srv\share\bin\prog.exe)"}},
        {"unset path", {}, "prog", "", "", "", notFound, {}},
        {"directory named like the program is passed over", {R"(c:\a\prog.exe\)", R"(c:\b\prog.exe)"}, "prog", R"(C:\a;C:\b)", ".exe",
         R"(C:\b\prog.exe)", "", {R"(C:\a\prog.exe)", R"(C:\b\prog.exe)"}},
        {"name with a separator tested directly", {R"(sub\prog.bat)"}, R"(sub\prog)", R"(C:\a)", "",
         R"(sub\prog.bat)", "", {R"(sub\prog.com)", R"(sub\prog.exe)", R"(sub\prog.bat)"}},
        {"name with a separator, not there", {}, "C:/x/prog", R"(C:\a)", ".exe", "",
         R"(exec: "C:/x/prog": file does not exist)", {"C:/x/prog.exe"}},
        {"drive-relative name is tested directly", {"c:prog.exe"}, "C:prog", R"(C:\a)", ".exe", "C:prog.exe", "",
         {"C:prog.exe"}},
        {"name with a separator, empty list: the test's reason", {}, R"(C:\x\prog)", "", ";", "",
         R"(exec: "C:\\x\\prog": CreateFile C:\x\prog: not there)", {R"(C:\x\prog)"}},
    };
    for (const Case& c : cases) {
        FakeFiles fs;
        for (const std::string& entry : c.entries) {
            // A trailing backslash marks a directory; it is cut off so the stored name matches a
            // probe.
            if (entry.ends_with('\\')) {
                fs.directories.insert(entry.substr(0, entry.size() - 1));
            } else {
                fs.files.insert(entry);
            }
        }
        const LookupResult got = lookPath(c.program, c.path, c.pathext, fs.test());
        EXPECT_EQ(got.path, c.wantPath) << "case: " << c.name;
        // No error compares as the empty text, matching rows that want none.
        EXPECT_EQ(got.error ? got.error->text : "", c.wantError) << "case: " << c.name;
        EXPECT_EQ(fs.tested, c.wantTested) << "case: " << c.name << "\n  tested " << joined(fs.tested);
    }
}

// With an empty extension list, the directory's own reason reaches the error text and no path is
// returned.
TEST(LookPath, DirectoryWithEmptyListIsPermissionDenied) {
    FakeFiles fs;
    fs.directories = {R"(c:\a\prog)"};
    const LookupResult got = lookPath(R"(C:\a\prog)", "", ";", fs.test());
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->text, R"(exec: "C:\\a\\prog": permission denied)");
    EXPECT_EQ(got.path, "");
}

}  // namespace
}  // namespace vornhalt::core
