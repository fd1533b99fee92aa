// The rules by which the launcher finds a program: the PATHEXT extension list, the splitting of
// "path", the canonical form of a candidate, the quoting of names in errors, and the search
// itself over a pretend file system. The input's bytes are PATHEXT, "path" and the program
// name, separated by NUL bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_search.h"
#include "fuzz/check.h"

namespace {

using namespace vornhalt::core;

// Keeps empty pieces, so n separators give n+1 pieces and an empty text gives one empty piece; the
// entry point relies on this for parts[0].
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

void checkExtensions(std::string_view pathext) {
    const std::vector<std::string> extensions = executableExtensions(pathext);
    // An empty PATHEXT falls back to a fixed list instead of being read piece by piece.
    if (pathext.empty()) {
        FUZZ_CHECK((extensions == std::vector<std::string>{".com", ".exe", ".bat", ".cmd"}),
                   "an empty PATHEXT gives .com .exe .bat .cmd");
        return;
    }
    std::size_t k = 0;
    for (std::string_view piece : split(pathext, ';')) {
        // Pieces left empty by ";;" or a trailing ';' give no extension, so k counts only
        // non-empty pieces.
        if (piece.empty()) continue;
        FUZZ_CHECK(k < extensions.size(), "one extension per non-empty piece");
        const std::string& extension = extensions[k++];
        // Where the piece already has its dot, the whole extension is compared with it. Otherwise
        // the added dot is skipped: "EXE" gives ".exe", and rest is "exe".
        const std::string_view rest = std::string_view(extension).substr(piece.front() == '.' ? 0 : 1);
        FUZZ_CHECK(extension.front() == '.', "every extension starts with a dot");
        FUZZ_CHECK(rest.size() == piece.size(), "a dot is added only where the piece lacks one");
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            // Only ASCII A-Z is lower-cased; every other byte must come through unchanged.
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            FUZZ_CHECK(rest[i] == lower, "the piece is kept, lower-cased, in order");
        }
    }
    // k must reach the end, so no extension appears without a piece behind it.
    FUZZ_CHECK(k == extensions.size(), "no extension but from a piece");
}

void checkPathEntries(std::string_view path) {
    const std::vector<std::string> entries = searchPathEntries(path);
    if (path.empty()) {
        FUZZ_CHECK(entries.empty(), "an empty path gives no entry");
        return;
    }
    // Quotes toggle a quoted part and are dropped, and a ';' inside one is text. For a;"b;c" the
    // split count is 1 and the entries are "a" and "b;c".
    std::string unquoted;
    std::size_t splits = 0;
    bool quoted = false;
    for (const char c : path) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ';' && !quoted) ++splits;
        unquoted += c;
    }
    FUZZ_CHECK(entries.size() == splits + 1, "one more entry than ';' outside quotes");
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].find('"') == std::string::npos, "no entry keeps a quote");
        if (i) joined += ';';
        joined += entries[i];
    }
    FUZZ_CHECK(joined == unquoted, "the entries joined by ';' are the value without its quotes");
}

void checkCanonical(std::string_view path) {
    const std::string canonical = canonicalPath(path);
    FUZZ_CHECK(!canonical.empty(), "a canonical path is never empty");
    FUZZ_CHECK(canonical.find('/') == std::string::npos, "no '/' in a canonical path");
    // Past a UNC volume's leading pair, separators are single; past the volume (the server and
    // share names of a UNC path are kept as they are), no element is "." and ".." stands only
    // at the start of a relative path, where it cannot be applied.
    const bool unc = canonical.rfind("\\\\", 0) == 0;
    // Starting at 2 keeps the UNC leading pair from counting as a repeated separator.
    const std::size_t from = unc ? 2 : 0;
    FUZZ_CHECK(canonical.find("\\\\", from) == std::string::npos, "repeated separators are merged");
    std::vector<std::string_view> elements = split(std::string_view(canonical).substr(from), '\\');
    // The server and share names are dropped before the element rules apply; min covers a UNC path
    // with fewer than two elements.
    if (unc) elements.erase(elements.begin(), elements.begin() + std::min<std::size_t>(2, elements.size()));
    std::string_view previous;
    for (std::string_view element : elements) {
        // "." may appear only when the whole result is ".", the form an empty relative path takes.
        FUZZ_CHECK(element != "." || canonical == ".", "no '.' element but an empty relative path");
        // ".." may follow only the start or another "..": "..\..\a" passes, but "a\.." would have
        // been collapsed.
        FUZZ_CHECK(element != ".." || previous.empty() || previous.ends_with(".."),
                   "'..' only at the start of a relative path");
        previous = element;
    }
    FUZZ_CHECK(!isFullPath(path) || isFullPath(canonical), "a full path stays a full path");
}

// Reads a quoteForError text back: the escapes it writes turned into the bytes they stand for.
std::optional<std::string> unquote(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        // A raw quote or control byte in the body means quoteForError left unescaped a byte it
        // should have escaped.
        if (c == '"' || c < 0x20 || c == 0x7F) return std::nullopt;  // must have been escaped
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        // A backslash that ends the body has nothing to escape.
        if (++i == body.size()) return std::nullopt;
        switch (body[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'x':
            case 'u': {
                const bool wide = body[i] == 'u';
                if (wide && body.substr(i + 1, 2) != "00") return std::nullopt;
                const std::size_t at = i + 1 + (wide ? 2 : 0);
                if (at + 2 > body.size() || hex(body[at]) < 0 || hex(body[at + 1]) < 0) return std::nullopt;
                const int value = hex(body[at]) * 16 + hex(body[at + 1]);
                if (wide) out += '\xC2';  // U+0080-U+009F in UTF-8
                out += static_cast<char>(value);
                // i is left on the last hex digit, and the loop's increment moves past it.
                i = at + 1;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// 32-bit FNV-1a, so a candidate gets the same verdict in the launcher's test and in the rebuilt
// list.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The search over a pretend file system in which one path in three exists: the paths tested, in
// order, are exactly those the rules list, the first that exists is the result, and a bare name
// is never looked for in a relative place.
void checkLookPath(std::string_view name, std::string_view path, std::string_view pathext) {
    // The candidates lookPath really tests, in order, compared at the end with the list the rules
    // give.
    std::vector<std::string> tested;
    auto exists = [](std::string_view candidate) { return hashOf(candidate) % 3 == 0; };
    // Success is nullopt; a missing file gives a message of the kind the launcher would get.
    const FileTest test = [&](const std::string& candidate) -> std::optional<std::string> {
        tested.push_back(candidate);
        if (exists(candidate)) return std::nullopt;
        return "CreateFile " + candidate + ": The system cannot find the file specified.";
    };
    const LookupResult result = lookPath(name, path, pathext, test);

    const std::vector<std::string> extensions = executableExtensions(pathext);
    std::vector<std::string> want;
    std::optional<std::string> found;
    auto tryCandidate = [&](const std::string& candidate) {
        // After the first hit, later candidates are neither listed nor, by the rule, tested.
        if (found) return;
        want.push_back(candidate);
        if (exists(candidate)) found = candidate;
    };
    auto tryFile = [&](const std::string& file) {
        // The file as given is tried only when there are no extensions or it passes hasExtension;
        // each extension is then appended in order, so with ".exe" alone "foo" gives just
        // "foo.exe".
        if (extensions.empty() || hasExtension(file)) tryCandidate(file);
        for (const std::string& extension : extensions) tryCandidate(file + extension);
    };
    if (hasDirectoryPart(name)) {
        tryFile(std::string(name));
    } else {
        for (const std::string& entry : searchPathEntries(path)) {
            const std::string candidate = joinPath(entry, name);
            // Relative entries are never searched, which the check on tested below enforces on
            // lookPath itself.
            if (isFullPath(candidate)) tryFile(candidate);
        }
        for (const std::string& candidate : tested)
            FUZZ_CHECK(isFullPath(candidate), "a bare name is looked for only under full paths");
    }
    FUZZ_CHECK(tested == want, "the candidates are tested in the rules' order, up to the first found");
    if (found) {
        FUZZ_CHECK(result.path == *found && !result.error, "the first file found is the result");
        return;
    }
    // With nothing found, the path is empty and an error is set.
    FUZZ_CHECK(result.path.empty() && result.error, "nothing found is an error");
    const std::string head = "exec: " + quoteForError(name) + ": ";
    FUZZ_CHECK(result.error->text.rfind(head, 0) == 0, "the error names the program");
    const std::string reason = result.error->text.substr(head.size());
    // A name with a directory part and no extensions has no reason checked.
    if (!hasDirectoryPart(name))
        FUZZ_CHECK(reason == "executable file not found in %PATH%", "a bare name not found is not in %PATH%");
    else if (!extensions.empty())
        FUZZ_CHECK(reason == "file does not exist", "a path not found with extensions does not exist");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Split on NUL, so parts[0] always exists; a missing path is empty, and a missing name is
    // "rundll32".
    const std::vector<std::string_view> parts = split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
    const std::string_view pathext = parts[0];
    const std::string_view path = parts.size() > 1 ? parts[1] : std::string_view();
    const std::string_view name = parts.size() > 2 ? parts[2] : std::string_view("rundll32");

    checkExtensions(pathext);
    checkPathEntries(path);
    for (const std::string& entry : searchPathEntries(path)) {
        checkCanonical(entry);
        // Canonical form is checked both on the entry alone and with the name joined to it.
        checkCanonical(joinPath(entry, name));
    }
    // quoteForError must be reversible: unquote rejects anything it does not write, so a byte left
    // unescaped fails here.
    const std::optional<std::string> back = unquote(quoteForError(name));
    FUZZ_CHECK(back && *back == name, "a quoted name reads back as the name");
    checkLookPath(name, path, pathext);
    return 0;
}
