// The HTML escaper: the fast path against the scalar one, and the result against the rule.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/escape.h"
#include "fuzz/check.h"

namespace {

// Undoes the five replacements in one pass from the left; fails on an ampersand that starts
// none of them.
bool unescape(std::string_view text, std::string& out) {
    static constexpr std::string_view references[] = {"&amp;", "&#39;", "&lt;", "&gt;", "&#34;"};
    static constexpr char characters[] = {'&', '\'', '<', '>', '"'};
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool found = false;
        for (std::size_t r = 0; r < 5 && !found; ++r) {
            if (text.substr(i, references[r].size()) == references[r]) {
                out += characters[r];
                i += references[r].size();
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vornhalt::core::escapedSize;
    using vornhalt::core::escapeHtml;
    using vornhalt::core::escapeHtmlScalar;

    // libFuzzer hands the bytes in a buffer of exactly their size, so a vector load past the
    // end is caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string fast = escapeHtml(text);
    FUZZ_CHECK(fast == escapeHtmlScalar(text), "the fast path equals the scalar path");

    std::size_t wantSize = text.size();
    for (const char c : text) {
        if (c == '&' || c == '\'' || c == '"') wantSize += 4;
        if (c == '<' || c == '>') wantSize += 3;
    }
    FUZZ_CHECK(fast.size() == wantSize, "length is the input's plus 4/4/3/3/4 per & ' < > \"");
    FUZZ_CHECK(escapedSize(text) == wantSize, "escapedSize gives the same length");

    FUZZ_CHECK(fast.find_first_of("'<>\"") == std::string::npos, "no raw special character in the output");
    std::string back;
    FUZZ_CHECK(unescape(fast, back), "every ampersand in the output starts one of the five references");
    FUZZ_CHECK(back == text, "replacing the references back gives the input");
    return 0;
}
