/*
 * Writes each argument so that the system's command-line parser splits and unescapes it back to
 * the same text; commandLine quotes each one through quoteArgument and joins them with blanks.
 */
#include "core/command_line.h"

namespace vornhalt::core {

std::string quoteArgument(std::string_view argument) {
    if (argument.empty()) return "\"\"";
    const bool hasWhiteSpace = argument.find_first_of(" \t") != std::string_view::npos;
    const bool hasSpecial = argument.find_first_of("\"\\") != std::string_view::npos;
    if (!hasWhiteSpace && !hasSpecial) return std::string(argument);

    std::string out;
    // Special characters alone do not need enclosing: a"b becomes a\"b with no surrounding quotes.
    if (hasWhiteSpace) out += '"';
    if (!hasSpecial) {
        out += argument;
        out += '"';
        return out;
    }
    std::size_t backslashes = 0;  // the run of backslashes just written
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"') {
                out.append(backslashes + 1, '\\');  // doubles the run and escapes the quote
            }
            backslashes = 0;
        }
        out += c;
    }
    if (hasWhiteSpace) {
        out.append(backslashes, '\\');  // the closing quote must not be escaped
        out += '"';
    }
    return out;
}

std::string commandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += quoteArgument(arguments[i]);
    }
    return line;
}

}  // namespace vornhalt::core
