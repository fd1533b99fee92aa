#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

// The rules by which the process launcher finds a program file. They need no system call:
// the file test is handed in, so the same rules run natively and on Windows.

namespace vornhalt::core {

// The extensions tried after a bare program name, from the value of PATHEXT (empty when unset):
// lower-cased, split at ';', empty pieces dropped, a '.' put before each piece that lacks one.
// An empty value gives ".com", ".exe", ".bat", ".cmd"; a value of separators only gives none.
std::vector<std::string> executableExtensions(std::string_view pathext);

// The pieces of the "path" value: split at each ';' outside double quotes (every '"' toggles),
// then every '"' removed. Empty pieces are kept; the search skips them as relative.
std::vector<std::string> searchPathEntries(std::string_view path);

// The path with '/' turned into '\', repeated separators merged, "." elements dropped and ".."
// elements applied. A drive ("C:") or UNC volume ("\\server\share") at the front is kept as it
// is, and ".." never climbs above a root. An empty relative result is ".".
std::string canonicalPath(std::string_view path);

// canonicalPath(directory + "\" + name).
std::string joinPath(std::string_view directory, std::string_view name);

// A path that names one place whatever the current directory and drive are: a drive letter, a
// colon and a separator, or two separators, a server name, a separator and a share name.
bool isFullPath(std::string_view path);

// True when a '.' comes after every ':', '\' and '/' of the path.
bool hasExtension(std::string_view path);

// True when the name holds a ':', '\' or '/': such a name is tested as it is, never searched for.
bool hasDirectoryPart(std::string_view name);

// The text in double quotes, as the "exec: " errors show names and paths: '\' and '"' get a '\'
// in front; the control characters U+0000-U+001F and U+007F are written \a \b \f \n \r \t \v or
// \xNN, the control characters U+0080-U+009F \u00NN, and each byte that is not part of valid
// UTF-8 \xNN. Every other character stands as it is.
std::string quoteForError(std::string_view text);

// Tests one path: no value when it names an existing file that is not a directory, otherwise
// the reason it does not ("permission denied" for a directory, the failed call's text else).
using FileTest = std::function<std::optional<std::string>(const std::string& path)>;

// A found program file, or the error that says why none was found.
struct LookupResult {
    std::string path;  // the full path found; empty on failure
    MaybeError error;
};

// The look-up's text for a program that could not be found: exec: "<name>": <reason>.
Error lookupError(std::string_view name, std::string_view reason);

// A name with a directory part, tested with the extension list as it stands: the name itself
// first when it already has an extension (or when the list is empty), then with each extension
// appended. Fails with "file does not exist", or with an empty list with the test's own reason.
LookupResult testProgramFile(std::string_view name, const std::vector<std::string>& extensions,
                             const FileTest& test);

// Finds the program file for a name. A name with a directory part is tested directly
// (testProgramFile); any other name is searched for in each full-path entry of "path", in order.
// Relative, empty and "." entries are skipped: the current directory is never searched.
// pathValue and pathextValue are the variables' values, empty when unset.
LookupResult lookPath(std::string_view name, std::string_view pathValue, std::string_view pathextValue,
                      const FileTest& test);

}  // namespace vornhalt::core
