// A real press of "ESCAPE CODE", timed from outside the program: the input edit's text is set
// with WM_SETTEXT, the button is clicked at its centre (real input by default), and the press
// ends when the output edit's text has changed. Texts are real source code (the benchmarks'
// fixture, with CR LF line breaks as a paste on Windows has them) at 10 KB, 100 KB and 1 MB.
//
// The own-code share: the handler's own work (read the input: a zeroed buffer and the UTF-16
// decode; escape; the same for the output edit's current text; compare; encode the new text)
// is run here, in this process, on exactly the texts of the timed presses, and its median
// divided by the median press. The buffer copies that WM_GETTEXT makes are counted as own
// code too, so the share is an upper bound.
//
// For reference, the output edit taking the new text (WM_SETTEXT from outside) is timed too:
// that system work, not the program's, makes up most of a press.
//
// Memory: in a fresh process, the program's private bytes are sampled from outside as fast
// as the system answers while one 1 MB press runs; the peak above the level before the press
// is compared with the input's and output's sizes.
//
//   press_bench.exe --program=PATH --fixture=PATH [--click=input|posted] [--runs=N]
// Prints a table and one line per target; exits 1 when a press gives a wrong output.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/outside/outside.h"
#include "core/escape.h"
#include "core/utf.h"

namespace {

using namespace vornhalt;
using bench::Click;

constexpr wchar_t mainWindowClass[] = L"Vornhalt.MainWindow";

struct Size {
    const char* label;
    std::size_t bytes;
    int runs;  // timed presses at this size (the default; --runs replaces it)
};
constexpr Size sizes[] = {{"10KB", 10'000, 40}, {"100KB", 100'000, 20}, {"1MB", 1'000'000, 10}};

// The largest share of a 1 MB press that the program's own code may take.
constexpr double ownShareTarget = 0.05;
// A press holds at once: the input's UTF-16 buffer and UTF-8 text (3 bytes per input byte),
// the escaped text, the output's current text as UTF-16 and UTF-8, the new UTF-16 text and
// the edit control's copy of it (8 bytes per output byte, the current text about as long as
// the new one): within 8 times input plus output.
constexpr double memoryTarget = 8.0;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool readFile(const std::wstring& path, std::string& text) {
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = std::move(content).str();
    return true;
}

// Bare LF line breaks become CR LF, as pasted text on Windows has them.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The first `bytes` bytes, cut neither inside a UTF-8 sequence nor between CR and LF.
std::string prefix(const std::string& text, std::size_t bytes) {
    std::size_t n = std::min(bytes, text.size());
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n > 0 && text[n - 1] == '\r') --n;
    return text.substr(0, n);
}

// The same text with one letter in its second half made a less-than sign: as long in UTF-8,
// and its escaped form three units longer, so each press of the pair changes the output.
std::string variant(std::string text) {
    for (std::size_t i = text.size() / 2; i < text.size(); ++i) {
        if (text[i] >= 'a' && text[i] <= 'z') {
            text[i] = '<';
            break;
        }
    }
    return text;
}

// The handler's own work for one press, on the texts the edits hold: read the input (a zeroed
// buffer of its length plus one, filled as WM_GETTEXT fills it, decoded), escape, read the
// output the same way, compare, and encode the new text for WM_SETTEXT when it differs.
std::size_t ownWork(const std::u16string& inputUnits, const std::u16string& shownUnits) {
    std::u16string inputBuffer(inputUnits.size() + 1, u'\0');
    std::memcpy(inputBuffer.data(), inputUnits.data(), inputUnits.size() * sizeof(char16_t));
    const std::string input = core::utf8FromUtf16(inputBuffer);
    const std::string escaped = core::escapeHtml(input);
    std::u16string shownBuffer(shownUnits.size() + 1, u'\0');
    std::memcpy(shownBuffer.data(), shownUnits.data(), shownUnits.size() * sizeof(char16_t));
    const std::string shown = core::utf8FromUtf16(shownBuffer);
    if (shown == escaped) return 0;
    const std::u16string units = core::utf16FromUtf8(escaped);
    return units.size();
}

volatile std::size_t sink;

// One text of a size as the harness sets and expects it.
struct Text {
    std::string utf8;
    std::u16string units;
    std::u16string escaped;  // what the output edit must show after the press
};

Text makeText(std::string utf8) {
    Text text;
    text.units = core::utf16FromUtf8(utf8);
    text.escaped = core::utf16FromUtf8(core::escapeHtml(utf8));
    text.utf8 = std::move(utf8);
    return text;
}

struct PressOutcome {
    bool ok = false;
    double seconds = 0;
    std::string failure;
};

bool setInput(const bench::EscapeWindow& window, const Text& text) {
    return bench::setWindowText(window.input, text.units) && bench::answers(window.main);
}

// With the input set: clicks, and times from the click until the output's length changes (the
// two texts of a pair escape to different lengths); then checks the whole output.
PressOutcome clickAndWait(const bench::EscapeWindow& window, HANDLE process, const Text& text, Click click) {
    PressOutcome outcome;
    const long long before = bench::textLength(window.output);
    const double start = bench::now();
    bench::clickCentre(window.button, click);
    long long length = before;
    const double deadline = start + 120;
    while (length == before && bench::now() < deadline && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        length = bench::textLength(window.output);
    }
    outcome.seconds = bench::now() - start;
    if (length == before) {
        outcome.failure = "the output did not change within 120 s";
        return outcome;
    }
    const std::u16string shown = bench::windowText(window.output);
    if (shown != text.escaped) {
        outcome.failure = "wrong output: want " + std::to_string(text.escaped.size()) + " units, got " +
                          std::to_string(shown.size()) + " units" +
                          (shown.size() == text.escaped.size() ? " that differ" : "");
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

PressOutcome press(const bench::EscapeWindow& window, HANDLE process, const Text& text, Click click) {
    if (!setInput(window, text)) {
        return {false, 0, "setting the input failed"};
    }
    return clickAndWait(window, process, text, click);
}

struct Options {
    std::wstring program;
    std::wstring fixture;
    Click click = Click::Input;
    int runs = 0;
};

bool parse(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        auto value = [&](std::wstring_view flag, std::wstring& out) {
            if (argument.substr(0, flag.size()) != flag) return false;
            out = std::wstring(argument.substr(flag.size()));
            return true;
        };
        std::wstring text;
        if (value(L"--program=", options.program) || value(L"--fixture=", options.fixture)) continue;
        if (value(L"--click=", text) && (text == L"input" || text == L"posted")) {
            options.click = text == L"input" ? Click::Input : Click::Posted;
            continue;
        }
        if (value(L"--runs=", text) && (options.runs = _wtoi(text.c_str())) > 0) continue;
        return false;
    }
    return !options.program.empty() && !options.fixture.empty();
}

// The peak of the program's private bytes while one press runs, above the level before it,
// sampled from another thread as fast as the system answers.
struct MemoryOutcome {
    bool ok = false;
    std::size_t before = 0;
    std::size_t peakExtra = 0;
    std::size_t systemPeakExtra = 0;  // from the system's own peak counter, where it keeps one
    std::size_t samples = 0;
    std::string failure;
};

MemoryOutcome measurePressMemory(const bench::EscapeWindow& window, HANDLE process, const Text& text, Click click) {
    MemoryOutcome outcome;
    if (!setInput(window, text)) {
        outcome.failure = "setting the input failed";
        return outcome;
    }
    // The level before the press, once what setting the input freed has gone back.
    Sleep(200);
    bench::Memory before;
    if (!bench::readMemory(process, before)) {
        outcome.failure = "GetProcessMemoryInfo failed, error " + std::to_string(GetLastError());
        return outcome;
    }
    std::atomic<bool> stop{false};
    std::size_t highest = before.privateBytes;
    std::size_t systemPeak = before.peakPrivateBytes;
    std::size_t samples = 0;
    std::thread sampler([&] {
        bench::Memory memory;
        while (!stop.load()) {
            if (bench::readMemory(process, memory)) {
                highest = std::max(highest, memory.privateBytes);
                systemPeak = std::max(systemPeak, memory.peakPrivateBytes);
                ++samples;
            }
        }
    });
    const PressOutcome pressed = clickAndWait(window, process, text, click);
    bench::answers(window.main);
    // What follows the text set at once (the output's repaint) belongs to the press too.
    const double settle = bench::now() + 0.2;
    while (bench::now() < settle) Sleep(10);
    stop = true;
    sampler.join();
    if (!pressed.ok) {
        outcome.failure = pressed.failure;
        return outcome;
    }
    outcome.ok = true;
    outcome.before = before.privateBytes;
    outcome.peakExtra = highest - before.privateBytes;
    outcome.systemPeakExtra = systemPeak > before.peakPrivateBytes ? systemPeak - before.privateBytes : 0;
    outcome.samples = samples;
    return outcome;
}

const char* mark(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: press_bench.exe --program=PATH --fixture=PATH [--click=input|posted] [--runs=N]\n");
        return 2;
    }
    std::string fixture;
    if (!readFile(options.fixture, fixture) || fixture.size() < sizes[2].bytes) {
        std::fprintf(stderr, "press_bench: cannot read at least 1 MB of source code from the fixture\n");
        return 1;
    }
    fixture = withCrLf(std::string_view(fixture).substr(0, 2 * sizes[2].bytes));
    const char* clickName = options.click == Click::Input ? "real input (SendInput)" : "posted mouse messages";

    bench::Started program;
    bench::EscapeWindow window;
    if (std::string failure = bench::openEscapeWindow(program, options.program, mainWindowClass, window);
        !failure.empty()) {
        std::fprintf(stderr, "press_bench: %s\n", failure.c_str());
        return 1;
    }
    SetForegroundWindow(window.main);

    std::printf("press: click at the button's centre by %s; time from the click until the output's text changed\n",
                clickName);
    std::printf("%-6s %9s %9s %5s %10s %10s %10s %12s %9s %15s\n", "size", "in bytes", "out bytes", "runs",
                "median ms", "min ms", "max ms", "own code ms", "own share", "WM_SETTEXT ms");
    double share1MB = 1;
    bool allExact = true;
    for (const Size& size : sizes) {
        const std::string utf8 = prefix(fixture, size.bytes);
        const Text pair[2] = {makeText(utf8), makeText(variant(utf8))};
        const int runs = options.runs > 0 ? options.runs : size.runs;
        std::vector<double> pressTimes;
        // One untimed press of each text first: the edits grow their buffers to this size.
        for (int i = -2; i < runs; ++i) {
            const Text& text = pair[(i + 2) % 2];
            const PressOutcome outcome = press(window, program.process(), text, options.click);
            if (!outcome.ok) {
                std::fprintf(stderr, "press_bench: %s press %d: %s\n", size.label, i + 3, outcome.failure.c_str());
                allExact = false;
                break;
            }
            if (i >= 0) pressTimes.push_back(outcome.seconds);
        }
        if (pressTimes.empty()) continue;

        // The own work on the same pairs: input one text while the output shows the other's result.
        std::vector<double> ownTimes;
        for (int i = 0; i < std::max(runs, 21); ++i) {
            const Text& text = pair[i % 2];
            const Text& shown = pair[(i + 1) % 2];
            const double start = bench::now();
            sink = ownWork(text.units, shown.escaped);
            ownTimes.push_back(bench::now() - start);
        }
        // For reference: the system's part that dominates, the output edit taking a new text,
        // set here from outside (the system copying it across the processes included).
        std::vector<double> setTimes;
        for (int i = 0; i < std::min(runs, 10); ++i) {
            const double start = bench::now();
            bench::setWindowText(window.output, pair[i % 2].escaped);
            setTimes.push_back(bench::now() - start);
        }
        const double pressMedian = median(pressTimes);
        const double ownMedian = median(ownTimes);
        const double share = ownMedian / pressMedian;
        if (size.bytes == sizes[2].bytes) share1MB = share;
        std::printf("%-6s %9zu %9zu %5zu %10.3f %10.3f %10.3f %12.3f %8.2f%% %15.3f\n", size.label,
                    pair[0].utf8.size(), core::escapeHtml(pair[0].utf8).size(), pressTimes.size(), pressMedian * 1e3,
                    *std::min_element(pressTimes.begin(), pressTimes.end()) * 1e3,
                    *std::max_element(pressTimes.begin(), pressTimes.end()) * 1e3, ownMedian * 1e3, share * 100,
                    median(setTimes) * 1e3);
        std::fflush(stdout);
    }
    program.close(window.main);

    // Memory, in a fresh process: the first 1 MB press (the output empty before it), then a
    // second with the other text of the pair (the output holding the first one's result).
    bench::Started fresh;
    bench::EscapeWindow freshWindow;
    if (std::string failure = bench::openEscapeWindow(fresh, options.program, mainWindowClass, freshWindow);
        !failure.empty()) {
        std::fprintf(stderr, "press_bench: %s\n", failure.c_str());
        return 1;
    }
    SetForegroundWindow(freshWindow.main);
    const std::string utf8 = prefix(fixture, sizes[2].bytes);
    const Text pair[2] = {makeText(utf8), makeText(variant(utf8))};
    std::printf("\nmemory: private bytes of the program (%s), sampled from outside during one 1 MB press\n",
                bench::runningOnWine() ? "Wine: PagefileUsage, its resident anonymous bytes" : "PagefileUsage");
    std::printf("%-34s %9s %9s %12s %12s %8s %9s\n", "press", "in bytes", "out bytes", "before", "peak extra",
                "samples", "ratio");
    double worstRatio = 0;
    const char* names[2] = {"first (output empty before)", "second (output holds the first)"};
    for (int i = 0; i < 2; ++i) {
        const MemoryOutcome outcome = measurePressMemory(freshWindow, fresh.process(), pair[i], options.click);
        if (!outcome.ok) {
            std::fprintf(stderr, "press_bench: memory press %d: %s\n", i + 1, outcome.failure.c_str());
            allExact = false;
            break;
        }
        const std::size_t in = pair[i].utf8.size();
        const std::size_t out = core::escapeHtml(pair[i].utf8).size();
        const double ratio = static_cast<double>(outcome.peakExtra) / static_cast<double>(in + out);
        worstRatio = std::max(worstRatio, ratio);
        std::printf("%-34s %9zu %9zu %12zu %12zu %8zu %8.2fx\n", names[i], in, out, outcome.before, outcome.peakExtra,
                    outcome.samples, ratio);
        if (!bench::runningOnWine() && outcome.systemPeakExtra > 0) {
            std::printf("%-34s %12zu (PeakPagefileUsage above the level before)\n", "", outcome.systemPeakExtra);
        }
    }
    fresh.close(freshWindow.main);

    std::printf("\nown code of a 1 MB press: %.2f%% of the press (target <= %.0f%%): %s\n", share1MB * 100,
                ownShareTarget * 100, mark(share1MB <= ownShareTarget));
    std::printf("peak extra memory of a 1 MB press: %.2f x (input + output bytes) (target <= %.0f x): %s\n",
                worstRatio, memoryTarget, mark(worstRatio > 0 && worstRatio <= memoryTarget));
    std::printf("outputs: %s\n", allExact ? "every press exact" : "WRONG OUTPUT OR FAILED PRESS");
    return allExact ? 0 : 1;
}
