/*
 * Turns a Win32 error code into UTF-8 text, asking the system's message table in up to two
 * languages before falling back to the code in decimal.
 */
#include "platform/system_message.h"

#include <windows.h>

#include "core/utf.h"

namespace vornhalt::platform {
namespace {

constexpr DWORD messageBufferUnits = 300;

// The message in one language, or 0 units when the system has none that fits the buffer.
DWORD formatMessage(DWORD code, DWORD language, wchar_t (&buffer)[messageBufferUnits]) {
    // IGNORE_INSERTS keeps placeholders such as %1 literal, so no argument array is ever read.
    return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, code, language, buffer, messageBufferUnits, nullptr);
}

}  // namespace

std::string systemMessage(unsigned long code) {
    wchar_t buffer[messageBufferUnits];
    DWORD length = formatMessage(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer);
    // Language 0 lets the system choose; a message too long for 300 units also gives 0 and moves
    // on.
    if (length == 0) length = formatMessage(code, 0, buffer);
    if (length == 0) return "winapi error #" + std::to_string(code);
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) --length;
    return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
}

}  // namespace vornhalt::platform
