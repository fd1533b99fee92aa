#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/path_search.h"

namespace vornhalt::platform {

// The handle of a started process. Nothing waits on it; it is only kept until its owner goes.
class Process {
public:
    Process() = default;
    Process(void* handle, unsigned long id) noexcept;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    void* handle() const noexcept { return handle_; }  // a HANDLE; null before a start
    unsigned long id() const noexcept { return id_; }   // 0 before a start

private:
    void* handle_ = nullptr;  // we own it
    unsigned long id_ = 0;
};

// One launch: made by makeCommand, started by startCommand. The new process gets the null
// device as standard input, output and error, a copy of this process's environment and this
// process's current directory.
struct Command {
    std::string name;               // the program name as given
    std::string path;               // the program file found; the name until then and after a failed look-up
    std::vector<std::string> args;  // the whole argument list: the name, then the arguments
    std::optional<core::Error> lookupError;
    Process process;                // the started process, owned until the command is released
};

// The look-up against this process's "path" and PATHEXT: a name with a ':', '\' or '/' is tested
// as it is, any other name is searched for in the full-path entries of "path", never in the
// current directory.
core::LookupResult lookPath(std::string_view name);

// The environment a started program receives: this process's entries in block order, without
// duplicate names, with SYSTEMROOT appended when it is missing (core::childEnvironment).
std::vector<std::string> startEnvironment();

// A command for the program name and its arguments (args excludes the name; the argument list
// is {name, args...}). When the name names no directory the look-up runs now and its result,
// the found path or the error, is kept in the command.
Command makeCommand(std::string name, std::vector<std::string> args);

// Starts the command and returns as soon as the process exists; never waits for it. Returns a
// kept look-up error first, before anything else happens.
core::MaybeError startCommand(Command& command);

}  // namespace vornhalt::platform
