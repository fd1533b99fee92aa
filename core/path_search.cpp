/*
 * Finds the program file for a name under the launcher's search rules, without system calls of its
 * own. lookPath builds the extension list from the PATHEXT value and splits the "path" value into
 * entries. Each entry is joined to the name and canonicalised, and only full-path results are
 * kept. testProgramFile then asks the handed-in FileTest about each candidate in turn. A failed
 * look-up becomes an "exec: " error that names the program through quoteForError. The only shared
 * state is the static default extension list.
 */
#include "core/path_search.h"

#include <cstdint>

namespace vornhalt::core {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UNC volume "\\server\share" at the front, or 0 when there is none.
std::size_t uncVolumeLength(std::string_view path) {
    // Needs two separators, then a non-separator, so the server name is never empty; "\\s\t" (five
    // characters) is the shortest volume accepted.
    if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1]) || isSeparator(path[2])) return 0;
    std::size_t i = 3;
    while (i < path.size() && !isSeparator(path[i])) ++i;  // the server name
    if (i + 1 >= path.size() || isSeparator(path[i + 1])) return 0;  // one separator, then a share name
    ++i;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    // The length stops before the separator that follows the share, so for "\\srv\sh\dir" it is 7
    // and the rest starts with '\', which canonicalPath treats as rooted.
    return i;
}

// Length of the volume at the front: "C:", "\\server\share", or nothing.
std::size_t volumeLength(std::string_view path) {
    // "C:" counts as a volume even with no separator after it, so in "C:foo" the rest "foo" stays
    // relative.
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') return 2;
    return uncVolumeLength(path);
}

const std::vector<std::string>& defaultExtensions() {
    static const std::vector<std::string> extensions{".com", ".exe", ".bat", ".cmd"};
    return extensions;
}

void appendEscaped(std::string& out, unsigned char byte, char kind) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '\\';
    out += kind;
    if (kind == 'u') out += "00";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // Lead bytes 0x80-0xC1 and 0xF5-0xFF start no sequence; the 0xC2 lower bound already rules out
    // two-byte overlongs, so the later check covers only lengths 3 and 4.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off at the end counts as
    // invalid.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::vector<std::string> executableExtensions(std::string_view pathext) {
    // Only an empty value gives the defaults; ";" passes the loop, drops every empty piece and
    // returns an empty list.
    if (pathext.empty()) return defaultExtensions();
    std::vector<std::string> extensions;
    std::size_t start = 0;
    // The <= lets the piece after the last ';' be read; start reaches size + 1 after it.
    // ".EXE;bat" gives ".exe", ".bat".
    while (start <= pathext.size()) {
        std::size_t end = pathext.find(';', start);
        if (end == std::string_view::npos) end = pathext.size();
        if (end > start) {
            std::string extension;
            // Only the piece's first character is checked for the dot.
            if (pathext[start] != '.') extension += '.';
            for (std::size_t i = start; i < end; ++i) extension += asciiLower(pathext[i]);
            extensions.push_back(std::move(extension));
        }
        start = end + 1;
    }
    return extensions;
}

std::vector<std::string> searchPathEntries(std::string_view path) {
    std::vector<std::string> entries;
    if (path.empty()) return entries;
    std::string entry;
    bool quoted = false;
    // Quotes toggle and are dropped: "\"C:\a;b\";D:\" gives "C:\a;b" and "D:\". An empty value
    // gives no entries, while ";" gives two empty ones.
    for (const char c : path) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            entries.push_back(std::move(entry));
            entry.clear();
        } else {
            entry += c;
        }
    }
    entries.push_back(std::move(entry));
    return entries;
}

std::string canonicalPath(std::string_view path) {
    const std::size_t volume = volumeLength(path);
    std::string out;
    for (std::size_t i = 0; i < volume; ++i) out += path[i] == '/' ? '\\' : path[i];
    const std::string_view rest = path.substr(volume);
    // Rooted means the rest starts with a separator; that decides whether a leading ".." may be
    // kept.
    const bool rooted = !rest.empty() && isSeparator(rest.front());

    std::vector<std::string_view> elements;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view element = rest.substr(start, end - start);
        if (element.empty() || element == ".") {
            // merged or dropped
        } else if (element == "..") {
            // A ".." removes the element before it unless that element is itself ".."; "a\..\..\b"
            // gives "..\b", and "\..\b" gives "\b".
            if (!elements.empty() && elements.back() != "..") {
                elements.pop_back();
            } else if (!rooted) {
                elements.push_back(element);  // a relative path may climb above its start
            }
        } else {
            elements.push_back(element);
        }
        start = end + 1;
    }

    if (rooted) out += '\\';
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out += '\\';
        out += elements[i];
    }
    // An empty relative result becomes ".", and "C:" becomes "C:.". A UNC volume alone stays as it
    // is.
    if (!rooted && elements.empty() && uncVolumeLength(path) == 0) out += '.';
    return out;
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    joined += '\\';
    joined += name;
    return canonicalPath(joined);
}

bool isFullPath(std::string_view path) {
    // A colon without a separator after it names a drive's current directory, so it is not full.
    if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && isSeparator(path[2])) return true;
    return uncVolumeLength(path) != 0;
}

bool hasExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    // "C:\a.b\c" has its last dot at 3, before the separator at 6, so it has no extension.
    const std::size_t lastSeparator = path.find_last_of(":\\/");
    return lastSeparator == std::string_view::npos || dot > lastSeparator;
}

bool hasDirectoryPart(std::string_view name) { return name.find_first_of(":\\/") != std::string_view::npos; }

std::string quoteForError(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            appendEscaped(out, c, 'x');
            ++i;
            continue;
        }
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            appendEscaped(out, static_cast<unsigned char>(text[i + 1]), 'u');  // U+0080-U+009F
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            switch (c) {
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            default: appendEscaped(out, c, 'x'); break;
            }
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

Error lookupError(std::string_view name, std::string_view reason) {
    std::string text = "exec: ";
    text += quoteForError(name);
    text += ": ";
    text += reason;
    return Error{std::move(text)};
}

LookupResult testProgramFile(std::string_view name, const std::vector<std::string>& extensions,
                             const FileTest& test) {
    const std::string bare(name);
    if (extensions.empty()) {
        // With no extensions, the bare name is the only candidate, and the test's own reason is
        // passed on.
        std::optional<std::string> reason = test(bare);
        if (!reason) return {bare, std::nullopt};
        return {{}, lookupError(name, *reason)};
    }
    // "tool.v2" is tried first as it is and then as "tool.v2.exe" and so on, while "tool" is tried
    // only with an extension appended.
    if (hasExtension(name) && !test(bare)) return {bare, std::nullopt};
    for (const std::string& extension : extensions) {
        std::string candidate = bare + extension;
        if (!test(candidate)) return {std::move(candidate), std::nullopt};
    }
    // With extensions, each reason from the test is dropped in favour of this one.
    return {{}, lookupError(name, "file does not exist")};
}

LookupResult lookPath(std::string_view name, std::string_view pathValue, std::string_view pathextValue,
                      const FileTest& test) {
    const std::vector<std::string> extensions = executableExtensions(pathextValue);
    // Such a name is neither joined nor canonicalised, and it is tested as given even when
    // relative.
    if (hasDirectoryPart(name)) return testProgramFile(name, extensions, test);
    for (const std::string& entry : searchPathEntries(pathValue)) {
        const std::string candidate = joinPath(entry, name);
        // An empty entry joins to "\prog", which is rooted but has no volume; "." gives "prog".
        // Both are skipped.
        if (!isFullPath(candidate)) continue;  // never the current directory, however it is spelt
        LookupResult found = testProgramFile(candidate, extensions, test);
        // Only the first success returns, and the errors from the other entries give way to the
        // final message.
        if (!found.error) return found;
    }
    return {{}, lookupError(name, "executable file not found in %PATH%")};
}

}  // namespace vornhalt::core
