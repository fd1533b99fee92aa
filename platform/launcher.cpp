#include "platform/launcher.h"

#include <windows.h>

#include <utility>

#include "core/command_line.h"
#include "core/environment.h"
#include "core/utf.h"
#include "platform/system_message.h"

namespace vornhalt::platform {
namespace {

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The value of one variable of this process's environment, name matched without regard to
// case; empty when unset.
std::string environmentValue(const wchar_t* name) {
    std::wstring buffer(256, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            return core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), length));
        }
        buffer.resize(length);  // length counts the terminator when the buffer was too small
    }
}

// The look-up's file test: the path must name an existing file that is not a directory. Letter
// case is the file system's business, so "RUNDLL32.EXE" passes for "rundll32.exe".
std::optional<std::string> testFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) return "CreateFile " + path + ": invalid argument";
    const std::u16string widePath = core::utf16FromUtf8(path);
    // No access asked for: attributes only, so locked files and directories open too.
    const HANDLE file = CreateFileW(wide(widePath), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "CreateFile " + path + ": " + systemMessage(GetLastError());
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL known = GetFileInformationByHandle(file, &information);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!known) return "GetFileInformationByHandle " + path + ": " + systemMessage(code);
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "permission denied";
    return std::nullopt;
}

std::vector<std::string> executableExtensions() { return core::executableExtensions(environmentValue(L"PATHEXT")); }

// A handle closed when it goes out of scope; for the null device handles of one start.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    OwnedHandle() = default;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Opens the null device as an inheritable handle, so the new process can take it as a standard handle.
core::MaybeError openNullDevice(DWORD access, OwnedHandle& out) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    out.handle = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out.handle == INVALID_HANDLE_VALUE) return core::Error{"open NUL: " + systemMessage(GetLastError())};
    return std::nullopt;
}

// This process's environment, entry by entry up to the empty entry that ends the block. A block
// that cannot be read counts as empty.
std::vector<std::string> environmentEntries() {
    wchar_t* block = GetEnvironmentStringsW();
    std::vector<std::string> entries;
    if (block == nullptr) return entries;
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::size_t length = wcslen(entry);
        entries.push_back(core::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(entry), length)));
        entry += length + 1;
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

// The entries as one UTF-16 block: each followed by a NUL, the whole followed by one more.
std::u16string environmentBlock(const std::vector<std::string>& entries) {
    std::u16string block;
    for (const std::string& entry : entries) {
        block += core::utf16FromUtf8(entry);
        block += u'\0';
    }
    block += u'\0';
    return block;
}

core::Error startError(const std::string& path, const std::string& reason) {
    return core::Error{"fork/exec " + path + ": " + reason};
}

}  // namespace

Process::Process(void* handle, unsigned long id) noexcept : handle_(handle), id_(id) {}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Process::~Process() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

std::vector<std::string> startEnvironment() {
    // Some programs cannot start without SYSTEMROOT, so it is always there.
    return core::childEnvironment(environmentEntries(), environmentValue(L"SYSTEMROOT"));
}

core::LookupResult lookPath(std::string_view name) {
    return core::lookPath(name, environmentValue(L"path"), environmentValue(L"PATHEXT"), testFile);
}

Command makeCommand(std::string name, std::vector<std::string> args) {
    Command command;
    command.path = name;
    command.args.reserve(args.size() + 1);
    command.args.push_back(name);
    for (std::string& arg : args) command.args.push_back(std::move(arg));
    if (!core::hasDirectoryPart(name)) {
        core::LookupResult found = lookPath(name);
        if (found.error) {
            command.lookupError = std::move(found.error);
        } else {
            command.path = std::move(found.path);
        }
    }
    command.name = std::move(name);
    return command;
}

core::MaybeError startCommand(Command& command) {
    // 1. A failed look-up is the whole result.
    if (command.lookupError) return command.lookupError;

    // 2. The file may have gone since the look-up: test it again before opening anything.
    core::LookupResult found = core::testProgramFile(command.path, executableExtensions(), testFile);
    if (found.error) return found.error;
    const std::string& path = found.path;

    // 3. Three handles of the null device of their own; the output ones are not shared.
    OwnedHandle input, output, error;
    if (auto failed = openNullDevice(GENERIC_READ, input)) return failed;
    if (auto failed = openNullDevice(GENERIC_WRITE, output)) return failed;
    if (auto failed = openNullDevice(GENERIC_WRITE, error)) return failed;

    // 4. A copy of this process's environment without duplicate names.
    const std::u16string environment = environmentBlock(startEnvironment());

    // 5. and 6. A NUL would silently cut the text short at the system's boundary.
    const std::string line = core::commandLine(command.args);
    if (path.find('\0') != std::string::npos || line.find('\0') != std::string::npos) {
        return startError(path, "invalid argument");
    }
    const std::u16string applicationName = core::utf16FromUtf8(path);
    std::u16string commandLine = core::utf16FromUtf8(line);  // CreateProcessW may write into it

    // 7. Only the three standard handles are meant to be inherited; the program creates no
    // other inheritable handle.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = output.handle;
    startup.hStdError = error.handle;
    PROCESS_INFORMATION created{};
    const BOOL started = CreateProcessW(wide(applicationName), reinterpret_cast<wchar_t*>(commandLine.data()),
                                        nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                        const_cast<char16_t*>(environment.data()), nullptr, &startup, &created);

    // 8. The null device handles close on every way out of here.
    if (!started) {
        const DWORD code = GetLastError();
        return startError(path, code == 0 ? "invalid argument" : systemMessage(code));
    }

    // 9. Nothing waits for the process, so its thread handle is not needed at all.
    CloseHandle(created.hThread);
    command.process = Process(created.hProcess, created.dwProcessId);
    return std::nullopt;
}

}  // namespace vornhalt::platform
