/*
 * Checks the environment list built for a child process, in which entries are merged by name and
 * SYSTEMROOT is supplied when missing.
 */
#include "core/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornhalt::core {
namespace {

using Entries = std::vector<std::string>;

struct EnvironmentCase {
    const char* name;
    Entries entries;
    std::string systemRoot;
    Entries want;
};

// Brackets each entry so that empty entries and trailing blanks stay visible in failure output.
std::string joined(const Entries& entries) {
    std::string out;
    for (const std::string& entry : entries) out += "[" + entry + "]";
    return out;
}

TEST(ChildEnvironment, DeduplicatesAndAddsSystemRoot) {
    // Names run up to the first '=' and compare without ASCII case, while non-ASCII bytes must
    // match exactly. A later entry replaces an earlier one at the earlier one's position. Entries
    // with no '=', or starting with '=', are never merged. SYSTEMROOT=systemRoot is appended only
    // when no entry already has that name, even if its value is empty.
    const EnvironmentCase cases[] = {
        {"unique entries keep their order, SYSTEMROOT appended",
         {"B=1", "A=2"}, R"(C:\Windows)", {"B=1", "A=2", R"(SYSTEMROOT=C:\Windows)"}},
        {"appended SYSTEMROOT may be empty", {"A=1"}, "", {"A=1", "SYSTEMROOT="}},
        {"empty environment gets SYSTEMROOT only", {}, "X", {"SYSTEMROOT=X"}},
        {"SYSTEMROOT present in another case is kept, nothing added",
         {"SystemRoot=C:\\W", "A=1"}, "ignored", {"SystemRoot=C:\\W", "A=1"}},
        {"later entry replaces earlier in its place, names without case",
         {"Path=a", "X=1", "PATH=b", "Y=2"}, "R", {"PATH=b", "X=1", "Y=2", "SYSTEMROOT=R"}},
        {"three of one name: the last wins at the first place",
         {"k=1", "K=2", "z=0", "k=3"}, "R", {"k=3", "z=0", "SYSTEMROOT=R"}},
        {"name ends at the first equals sign",
         {"A=x=1", "A=y", "A==z"}, "R", {"A==z", "SYSTEMROOT=R"}},
        {"empty value is a value", {"A=1", "a="}, "R", {"a=", "SYSTEMROOT=R"}},
        {"entries without equals pass unchanged, never merged",
         {"junk", "A=1", "junk", "JUNK"}, "R", {"junk", "A=1", "junk", "JUNK", "SYSTEMROOT=R"}},
        {"hidden per-drive entries pass unchanged",
         {"=C:=C:\\a", "=D:=D:\\b", "=C:=C:\\c", "=ExitCode=0"}, "R",
         {"=C:=C:\\a", "=D:=D:\\b", "=C:=C:\\c", "=ExitCode=0", "SYSTEMROOT=R"}},
        {"duplicate SYSTEMROOT merged, not appended",
         {"systemroot=a", "B=1", "SYSTEMROOT=b"}, "R", {"SYSTEMROOT=b", "B=1"}},
        {"non-ASCII names compare byte for byte",
         {"\xC3\xA9=1", "\xC3\x89=2"}, "R", {"\xC3\xA9=1", "\xC3\x89=2", "SYSTEMROOT=R"}},
    };
    for (const EnvironmentCase& c : cases) {
        const Entries got = childEnvironment(c.entries, c.systemRoot);
        EXPECT_EQ(got, c.want) << "case: " << c.name << "\n  want " << joined(c.want) << "\n  got  " << joined(got);
    }
}

}  // namespace
}  // namespace vornhalt::core
