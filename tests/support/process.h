#pragma once

#include <string>

namespace vornhalt::testing {

// What a child process did: its exit status and the bytes it wrote to standard output and
// standard error.
struct ChildRun {
    std::string failure;  // empty when the child started and ended in time; else what went wrong
    unsigned long exitCode = 0;
    std::string standardOutput;
    std::string standardError;
};

// Runs a program to its end (60 s at most) with the null device as standard input and
// standard output and error captured in temporary files. Without standardErrorHandle the
// child gets no standard error handle at all.
ChildRun runChild(const std::wstring& program, const std::wstring& commandLine, bool standardErrorHandle = true);

// A deadline for waiting on a process: generous, since a test that waits has already failed
// if it reaches it.
constexpr unsigned long processDeadlineMs = 60000;

}  // namespace vornhalt::testing
