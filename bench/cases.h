#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The benchmark cases, shared by the Google Benchmark binary (native) and the small runner of
// the Windows build, so both measure exactly the same work on exactly the same texts.

namespace vornhalt::bench {

// One measured operation on one text. run() does the work once and returns a value derived
// from its result, which the runners keep so the work cannot be optimised away.
struct Case {
    std::string name;        // operation/fixture/size, e.g. "escape/source/1MB"
    std::string operation;   // escape, escape_scalar, decode, encode, press, memcpy
    std::string fixture;     // source, plain, specials, astral
    std::string size;        // 10KB, 100KB, 1MB, 10MB
    std::size_t bytes = 0;   // bytes counted per run: the text's UTF-8 size, or for memcpy the
                             // size of the escaped result it copies
    std::function<std::size_t()> run;
};

// Builds the four fixtures at the four sizes (the source-code one from the file at sourcePath,
// at least 10 MB of real C++), checks that the fast and scalar paths agree on each of them and
// that conversions round-trip, and returns every case. Fills error and returns nothing when the
// source file cannot be read, is too small or a check fails.
std::vector<Case> makeCases(const std::string& sourcePath, std::string& error);

}  // namespace vornhalt::bench
