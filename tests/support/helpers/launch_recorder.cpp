// Started by the launcher tests. Records what it received: its command line, the kind of each
// standard handle and its environment block, as NUL-terminated UTF-8 fields in the file named by
// VORNHALT_RECORD_FILE with ".<process id>" appended. When VORNHALT_RECORD_GATE names an event,
// it first waits for that event, so a test can see it running before it ends.
#include <windows.h>

#include <string>

#include "core/utf.h"

namespace {

std::string utf8(const wchar_t* text, std::size_t length) {
    return vornhalt::core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::wstring variable(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

// "char", "disk" or "pipe", then ",console" for a console; for the null device, whether a read
// ends at once and a write is taken.
std::string handleKind(DWORD which, bool input) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr) return "none";
    if (handle == INVALID_HANDLE_VALUE) return "invalid";
    const DWORD type = GetFileType(handle);
    std::string kind = type == FILE_TYPE_CHAR ? "char" : type == FILE_TYPE_DISK ? "disk"
                     : type == FILE_TYPE_PIPE ? "pipe" : "unknown";
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return kind + ",console";
    if (type != FILE_TYPE_CHAR) return kind;  // a read could block: leave it alone
    DWORD moved = 0;
    if (input) {
        char byte = 0;
        kind += ReadFile(handle, &byte, 1, &moved, nullptr) && moved == 0 ? ",eof" : ",data";
    } else {
        kind += WriteFile(handle, "x", 1, &moved, nullptr) && moved == 1 ? ",writable" : ",unwritable";
    }
    return kind;
}

}  // namespace

int main() {
    const std::wstring gateName = variable(L"VORNHALT_RECORD_GATE");
    if (!gateName.empty()) {
        const HANDLE gate = OpenEventW(SYNCHRONIZE, FALSE, gateName.c_str());
        if (gate == nullptr) return 2;
        if (WaitForSingleObject(gate, 60000) != WAIT_OBJECT_0) return 3;
        CloseHandle(gate);
    }

    std::string record;
    const auto field = [&record](const std::string& text) {
        record += text;
        record += '\0';
    };
    const wchar_t* line = GetCommandLineW();
    field(utf8(line, wcslen(line)));
    field(handleKind(STD_INPUT_HANDLE, true));
    field(handleKind(STD_OUTPUT_HANDLE, false));
    field(handleKind(STD_ERROR_HANDLE, false));
    field(GetStdHandle(STD_OUTPUT_HANDLE) == GetStdHandle(STD_ERROR_HANDLE) ? "shared" : "distinct");
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) field(utf8(entry, wcslen(entry)));
        FreeEnvironmentStringsW(block);
    }

    const std::wstring file = variable(L"VORNHALT_RECORD_FILE") + L"." + std::to_wstring(GetCurrentProcessId());
    const HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 4;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(out);
    return ok && written == record.size() ? 0 : 4;
}
