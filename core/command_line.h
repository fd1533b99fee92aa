#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line of a started program, written so that the system's command-line parser
// (CommandLineToArgvW) reads back every argument unchanged.

namespace vornhalt::core {

// One argument. Only ' ' and '\t' count as white space and only '"' and '\' are special:
//   - an empty argument becomes "";
//   - an argument without white space or special characters stays as it is;
//   - one with white space but no special character is enclosed in double quotes;
//   - any other one is enclosed if it holds white space; each '"' becomes \" with the
//     backslashes right before it doubled, other backslashes stay single, and when enclosed
//     the backslashes at the end are doubled before the closing quote.
std::string quoteArgument(std::string_view argument);

// The arguments, each quoted, joined by single blanks.
std::string commandLine(const std::vector<std::string>& arguments);

}  // namespace vornhalt::core
