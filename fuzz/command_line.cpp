// The quoting rules of the started program's command line, read back by a parser written from
// the documented rules of the system's parser (CommandLineToArgvW). The input's bytes are the
// arguments, separated by NUL bytes (an argument can hold no NUL).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "fuzz/check.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name, the first argument: quoted parts may hold white space, the quotes are
// dropped, and backslashes are plain characters.
std::size_t parseProgramName(std::string_view line, std::string& out) {
    std::size_t i = 0;
    bool quoted = false;
    for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            out += line[i];
    }
    return i;
}

// The other arguments: white space outside quotes separates them; 2n backslashes before a
// quote give n backslashes and the quote opens or closes a quoted part; 2n+1 backslashes before
// a quote give n backslashes and a literal quote; backslashes before anything else stay as they
// are; inside a quoted part, two quotes give one literal quote.
std::vector<std::string> parseCommandLine(std::string_view line) {
    std::vector<std::string> arguments(1);
    std::size_t i = parseProgramName(line, arguments[0]);
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t run = 0;
                while (i < line.size() && line[i] == '\\') ++run, ++i;
                if (i < line.size() && line[i] == '"') {
                    argument.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(run, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vornhalt::core::commandLine;
    using vornhalt::core::quoteArgument;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\0', start);
        arguments.emplace_back(bytes.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    const std::string line = commandLine(arguments);
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) joined += (i ? " " : "") + quoteArgument(arguments[i]);
    FUZZ_CHECK(line == joined, "the line is the quoted arguments joined by single blanks");

    // The system reads the first argument by the program-name rule, in which a backslash never
    // escapes, so the rules give it back only when it holds no quote and, if enclosed, does not
    // end in a backslash (this program's is always "rundll32"). Another first argument is put in
    // its place so that the others are still read back.
    std::vector<std::string> readable = arguments;
    const std::string& first = readable[0];
    const bool enclosed = first.empty() || first.find_first_of(" \t") != std::string::npos;
    if (first.find('"') != std::string::npos || (enclosed && !first.empty() && first.back() == '\\'))
        readable[0] = "rundll32";
    const std::vector<std::string> parsed = parseCommandLine(commandLine(readable));
    FUZZ_CHECK(parsed.size() == readable.size(), "the parser splits the line into as many arguments");
    for (std::size_t i = 0; i < readable.size(); ++i)
        FUZZ_CHECK(parsed[i] == readable[i], "the parser reads every argument back unchanged");
    return 0;
}
