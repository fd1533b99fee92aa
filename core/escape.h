#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornhalt::core {

// The five HTML-special characters become character references in one left-to-right pass:
// & -> "&amp;", ' -> "&#39;", < -> "&lt;", > -> "&gt;", " -> "&#34;". The output is never
// re-scanned, so a reference already in the text has its ampersand escaped again. Every other
// byte, UTF-8 sequences and line breaks included, is copied unchanged.

// The escaped text's length: the input's plus 4/4/3/3/4 per & ' < > ".
std::size_t escapedSize(std::string_view text);

// The escaped text, built in one allocation of exactly escapedSize(text) bytes.
std::string escapeHtml(std::string_view text);

// The same result by a plain byte-by-byte pass; the reference the fast path is checked against.
std::string escapeHtmlScalar(std::string_view text);

}  // namespace vornhalt::core
