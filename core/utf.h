#pragma once

#include <string>
#include <string_view>

namespace vornhalt::core {

// Decodes UTF-16 as a control's text is read: ends at the first NUL unit (or the view's end);
// a high surrogate followed by a low one is one code point; every other surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view units);

// Encodes UTF-8 (valid, as every text the program holds is) as UTF-16, no terminator added.
std::u16string utf16FromUtf8(std::string_view utf8);

}  // namespace vornhalt::core
