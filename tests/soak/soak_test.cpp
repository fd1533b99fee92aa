// A soak of the real window, driven from outside: 10,000 presses with random texts, 1,000
// resizes, 500 drags of the splitter's handle and 200 WM_DPICHANGED messages, in a shuffled
// order that a fixed seed repeats. Bounded in count and in time (30 minutes). Checked:
//   - every output is exactly the escaped form of the text set (decoded as the program reads it);
//   - after every step the window answers (SendMessageTimeout) and, after resizes, drags and
//     DPI changes, its layout tiles the client area as the vertical box and splitter place it;
//   - the control font: one object per DPI used, the same object each time a DPI comes back.
//     Wine's GetGuiResources answers 0, so GDI objects cannot be counted, and Wine answers no
//     WM_GETFONT sent from another process; instead a hook in the program's UI thread
//     (font_spy.dll, WH_CALLWNDPROC) records every distinct font object that WM_SETFONT
//     carries to its windows, with its height;
//   - nothing leaks that the process can count: its handles (GetProcessHandleCount; under
//     Wine, which answers 0, by duplicating each handle value out of it), its windows, and its
//     private bytes (PagefileUsage of GetProcessMemoryInfo; under Wine that is the process's
//     resident anonymous memory, and PrivateUsage reads 0), after a warm-up and at the end.
// script/soak runs the whole soak; --scale=F runs a fraction F of every count (the test run
// holds one at a hundredth).
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/escape.h"
#include "core/utf.h"
#include "tests/e2e/program_under_test.h"
#include "tests/soak/font_spy.h"
#include "tests/support/deadline.h"
#include "tests/support/dpi_metrics.h"
#include "tests/support/layout_check.h"

namespace vornhalt::testing {
namespace {

double scaleOfCounts = 1.0;

int scaled(int count) { return std::max(1, static_cast<int>(count * scaleOfCounts + 0.5)); }

constexpr ULONGLONG soakDeadlineMs = 30 * 60 * 1000;
// What the steps after the soak's loop take at most: the last DPI change and press, the counts.
constexpr DWORD closingMs = 60000;
constexpr DWORD stepDeadlineMs = 20000;
constexpr DWORD answerTimeoutMs = 5000;
// What the private bytes may grow by from after the warm-up to the end: the heaps keep some
// freed blocks for reuse, so a few pages come and go whatever the length; beyond them, 38
// bytes a step done, so that a leak of a few dozen bytes a press passes the bound at every
// scale (the whole soak's 11,700 steps: 512 KiB in all).
constexpr std::size_t privatePagesAllowed = 64 * 1024;
constexpr std::size_t privateGrowthPerStep = 38;
// The same for the bytes in use in the C runtime's heap, which holds every allocation of the
// program's own code: between steps only the caches and the last texts remain, and they reach
// their size in the warm-up (no growth at all was seen, short or whole), so 22 bytes a step
// done and nothing more: a small block leaked every few steps fails the short soak as well
// (the whole soak: 256 KiB).
constexpr long long runtimeHeapGrowthPerStep = 22;

double seconds() { return static_cast<double>(GetTickCount64()) / 1000; }

bool answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, withinTestLimit(answerTimeoutMs), &result) != 0;
}

long long textLength(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, answerTimeoutMs, &length)) {
        return -1;
    }
    return static_cast<long long>(length);
}

std::size_t privateBytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

BOOL CALLBACK countWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

struct ProcessWindows {
    DWORD processId;
    int count = 0;
};

BOOL CALLBACK countTopLevel(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<ProcessWindows*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId) {
        ++search.count;
        EnumChildWindows(window, countWindow, reinterpret_cast<LPARAM>(&search.count));
    }
    return TRUE;
}

int windowCount(DWORD processId) {
    ProcessWindows search{processId};
    EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// A RECT that WM_DPICHANGED can point to from another process: one page at the same address
// in both processes, so the pointer is good whether or not the system copies the message's
// data across (it is not one of the messages whose data the system carries).
class SharedRect {
public:
    explicit SharedRect(HANDLE process) : process_(process) {
        for (int attempt = 0; attempt < 16 && !local_; ++attempt) {
            void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (!remote) break;
            local_ = VirtualAlloc(remote, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (!local_) {
                VirtualFreeEx(process, remote, 0, MEM_RELEASE);
            }
        }
    }
    ~SharedRect() {
        if (local_) {
            VirtualFreeEx(process_, local_, 0, MEM_RELEASE);
            VirtualFree(local_, 0, MEM_RELEASE);
        }
    }
    bool ok() const { return local_ != nullptr; }
    // Writes the rectangle on both sides; gives the address to send.
    LPARAM put(const RECT& rect) {
        *static_cast<RECT*>(local_) = rect;
        SIZE_T written = 0;
        WriteProcessMemory(process_, local_, &rect, sizeof rect, &written);
        return reinterpret_cast<LPARAM>(local_);
    }

private:
    HANDLE process_;
    void* local_ = nullptr;
};

// The font spy: the shared record, and the hook set on the program's UI thread.
class FontSpy {
public:
    explicit FontSpy(DWORD threadId) {
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FontSpyRecord),
                                      fontSpyMappingName);
        if (!mapping_) return;
        record_ = static_cast<FontSpyRecord*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof *record_));
        module_ = LoadLibraryW(binPath(L"font_spy.dll").c_str());
        if (!record_ || !module_) return;
        auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, fontSpyHookName)));
        if (hook) hook_ = SetWindowsHookExW(WH_CALLWNDPROC, hook, module_, threadId);
    }
    ~FontSpy() {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (record_) UnmapViewOfFile(record_);
        if (mapping_) CloseHandle(mapping_);
        if (module_) FreeLibrary(module_);
    }
    bool ok() const { return hook_ != nullptr; }
    const FontSpyRecord& record() const { return *record_; }

    // The program's heaps, walked inside it on its UI thread; empty when it did not answer.
    std::vector<FontSpyRecord::Heap> heaps(HWND main) const {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(main, WM_NULL, heapWalkRequest, 0, SMTO_ABORTIFHUNG, answerTimeoutMs, &result)) {
            return {};
        }
        std::vector<FontSpyRecord::Heap> heaps;
        const LONG count = record_->heapCount;
        for (LONG i = 0; i < std::min<LONG>(count, FontSpyRecord::heapCapacity); ++i) {
            heaps.push_back(const_cast<const FontSpyRecord::Heap&>(record_->heaps[i]));
        }
        return heaps;
    }
    ULONG64 runtimeHeap() const { return record_->runtimeHeap; }

private:
    HANDLE mapping_ = nullptr;
    FontSpyRecord* record_ = nullptr;
    HMODULE module_ = nullptr;
    HHOOK hook_ = nullptr;
};

int fontHeight(int dpi) { return metricsFor(dpi).value_or(DpiMetrics{}).fontHeight; }

// Random texts as a user might paste them, with every kind of unit the program meets: ASCII
// with the five specials, tabs and CR LF, letters beyond ASCII, surrogate pairs and, now and
// then, an unpaired surrogate. No NUL: WM_SETTEXT would end the text there. The letters
// beyond ASCII come from scripts drawn without combining marks: Wine 8's text shaping
// crashes the process (GPOS_apply_MarkToLigature) when an edit draws Arabic with its marks.
class Texts {
public:
    explicit Texts(std::uint64_t seed) : random_(seed) {}

    std::u16string next() {
        const int kind = below(100);
        const std::size_t length = kind < 85 ? below(300) : kind < 99 ? below(5000) : below(60000);
        return make(length);
    }

    std::u16string make(std::size_t length) {
        static constexpr char16_t specials[] = u"&'<>\"";
        std::u16string text;
        while (text.size() < length) {
            const int pick = below(100);
            if (pick < 55) {
                text += static_cast<char16_t>(u' ' + below(95));
            } else if (pick < 75) {
                text += specials[below(5)];
            } else if (pick < 82) {
                text += u"\r\n";
            } else if (pick < 85) {
                text += u'\t';
            } else if (pick < 93) {
                const Range& range = letters[below(static_cast<int>(std::size(letters)))];
                text += static_cast<char16_t>(range.first + below(range.count));
            } else if (pick < 99) {
                const AstralRange& range = astral[below(static_cast<int>(std::size(astral)))];
                appendAstral(text, range.first + static_cast<char32_t>(below(range.count)));
            } else {
                text += static_cast<char16_t>(0xD800 + below(0x800));  // alone: read as U+FFFD
            }
        }
        return text;
    }

    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    // Every letter beyond ASCII that next() may choose, once each: shown in the warm-up, so
    // that the system's caches of glyphs and their metrics have met them all before the
    // private bytes are counted.
    static std::u16string allLetters() {
        std::u16string text;
        for (const Range& range : letters) {
            for (int i = 0; i < range.count; ++i) text += static_cast<char16_t>(range.first + i);
        }
        for (const AstralRange& range : astral) {
            for (int i = 0; i < range.count; ++i) appendAstral(text, range.first + static_cast<char32_t>(i));
        }
        return text;
    }

private:
    struct Range {
        char16_t first;
        int count;
    };
    static constexpr Range letters[] = {
        {0x00A0, 0x0180 - 0x00A0},  // Latin-1 Supplement and Latin Extended-A
        {0x0391, 0x03CA - 0x0391},  // Greek
        {0x0400, 0x0460 - 0x0400},  // Cyrillic
        {0x2010, 0x2050 - 0x2010},  // punctuation
        {0x2190, 0x2200 - 0x2190},  // arrows
        {0x4E00, 1500},             // CJK ideographs
        {0xAC00, 500},              // Hangul syllables
    };
    struct AstralRange {
        char32_t first;
        int count;
    };
    static constexpr AstralRange astral[] = {
        {0x1F600, 80},   // emoji
        {0x1D400, 52},   // mathematical bold letters
        {0x20000, 200},  // CJK Extension B
    };

    static void appendAstral(std::u16string& text, char32_t point) {
        text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }

    std::mt19937_64 random_;
};

// What the output edit must show after a press with this input: the text as the program
// reads it (unpaired surrogates as U+FFFD), escaped, as UTF-16.
std::u16string escapedAsShown(const std::u16string& input) {
    return core::utf16FromUtf8(core::escapeHtml(core::utf8FromUtf16(input)));
}

std::string describe(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ", " << r.right - r.left << " x " << r.bottom - r.top << ")";
    return out.str();
}

// Per heap: the bytes in blocks in use (blocks), and the bytes committed.
std::string describe(const std::vector<FontSpyRecord::Heap>& heaps) {
    std::ostringstream out;
    for (const FontSpyRecord::Heap& heap : heaps) {
        out << " " << heap.busyBytes << " (" << heap.busyBlocks << ") of " << heap.committedBytes << ";";
    }
    return heaps.empty() ? std::string(" not answered") : out.str();
}

enum class Step { Press, Resize, Drag, DpiChange };

class Soak {
public:
    Soak(ProgramUnderTest& app, int dpi)
        : app_(app),
          dpi_(dpi),
          px_(metricsFor(dpi).value_or(DpiMetrics{})),
          sizes_(controlMetricsFor(dpi).value_or(ControlMetrics{})),
          texts_(20261215),
          shared_(app.program.process()),
          dpisUsed_{dpi} {}

    bool ready() const { return shared_.ok(); }

    // The failures so far, at most a few of them spelled out.
    const std::vector<std::string>& failures() const { return failures_; }
    int failureCount() const { return failureCount_; }

    // One step; a failure is recorded, and the soak goes on with the next step.
    void run(Step step) {
        switch (step) {
        case Step::Press: press(texts_.next()); break;
        case Step::Resize: resize(); break;
        case Step::Drag: drag(); break;
        case Step::DpiChange: changeDpi(dpis[texts_.below(5)]); break;
        }
        if (!answers(app_.main)) fail("the window did not answer within 5 s");
    }

    void press(const std::u16string& text) {
        ++presses_;
        std::u16string want = escapedAsShown(text);
        std::u16string input = text;
        // A press that would show the text already shown changes nothing to wait for.
        while (want == shown_) {
            input = texts_.next();
            want = escapedAsShown(input);
        }
        setRawWindowText(app_.input, input);
        if (GetForegroundWindow() != app_.main && !app_.bringToFront()) {
            fail("press " + std::to_string(presses_) + ": the window cannot be brought to the front");
            return;
        }
        // Every other press 40 pixels right of the centre: two clicks in a row at one place
        // within the double-click time would make the second a double click.
        RECT button{};
        GetWindowRect(app_.button, &button);
        const POINT at{(button.left + button.right) / 2 + (presses_ % 2 ? 0 : 40), (button.top + button.bottom) / 2};
        if (!moveMouse(at)) {
            fail("press " + std::to_string(presses_) + ": the mouse did not reach the button");
            return;
        }
        // The point goes with the buttons, as with every click of the tests.
        INPUT click[] = {mouseInputAt(at, MOUSEEVENTF_LEFTDOWN), mouseInputAt(at, MOUSEEVENTF_LEFTUP)};
        SendInput(2, click, sizeof(INPUT));
        const long long wantLength = static_cast<long long>(want.size());
        const bool became = app_.waitFor([&] {
            return textLength(app_.output) == wantLength && rawWindowText(app_.output) == want;
        }, stepDeadlineMs, 1);
        const std::u16string got = rawWindowText(app_.output);
        shown_ = got;
        if (!became) {
            fail("press " + std::to_string(presses_) + " of " + std::to_string(input.size()) +
                 " units: want the output " + core::utf8FromUtf16(want).substr(0, 200) + " (" +
                 std::to_string(want.size()) + " units), got " + core::utf8FromUtf16(got).substr(0, 200) + " (" +
                 std::to_string(got.size()) + " units)");
        }
    }

    void resize() {
        ++resizes_;
        const int width = 600 + texts_.below(1300);
        const int height = 450 + texts_.below(950);
        MoveWindow(app_.main, 10 + texts_.below(200), 10 + texts_.below(100), width, height, TRUE);
        const core::Size minimum = px_.minimumOuter;
        RECT bounds{};
        GetWindowRect(app_.main, &bounds);
        const SIZE want{std::max<LONG>(width, minimum.width), std::max<LONG>(height, minimum.height)};
        if (bounds.right - bounds.left != want.cx || bounds.bottom - bounds.top != want.cy) {
            fail("resize " + std::to_string(resizes_) + " to " + std::to_string(width) + " x " +
                 std::to_string(height) + ": want the outer size " + std::to_string(want.cx) + " x " +
                 std::to_string(want.cy) + ", got " + describe(bounds));
        }
        expectLayout("resize " + std::to_string(resizes_));
    }

    // A drag of the handle to a random place with the real mouse, each input given once the
    // program has handled the one before (HandleDrag). No drag is tried again: every drag
    // that does not end at its last place fails. Before moveMouseTo waited for Wine's report
    // of each pointer move (see tests/support/windows.cpp), about one drag in a thousand
    // under load left the handle where the move before the last had put it.
    void drag() {
        ++drags_;
        const std::string name = "drag " + std::to_string(drags_);
        HandleDrag handle(app_);
        RECT splitter{};
        GetClientRect(app_.splitter, &splitter);
        const int width = splitter.right;
        // A place well inside both panes' minimums: the handle follows the mouse exactly.
        const int targetX = width / 5 + texts_.below(width * 3 / 5);
        std::string problem = handle.press();
        const int startX = handle.handleX();
        if (problem.empty()) problem = handle.moveTo((startX + targetX) / 2);
        if (problem.empty()) problem = handle.moveTo(targetX);
        // Released in any case, so that the next step does not begin with the button held.
        const std::string released = handle.release();
        if (problem.empty()) problem = released;
        if (!problem.empty()) {
            fail(name + ": " + problem);
            return;
        }
        // The panes meet the handle where the release left it.
        LONG handleX = 0;
        const bool met = app_.waitFor([&] {
            handleX = rectIn(app_.handle, app_.splitter).left;
            return rectIn(app_.input, app_.splitter).right == handleX;
        }, stepDeadlineMs, 1);
        if (!met) {
            fail(name + ": want the input edit's right edge at the handle, got the handle at " +
                 describe(rectIn(app_.handle, app_.splitter)) + " and the input edit at " +
                 describe(rectIn(app_.input, app_.splitter)));
        } else if (handleX != targetX) {
            fail(name + ": a move after the last one left the handle at " + std::to_string(handleX) + ", not " +
                 std::to_string(targetX));
        }
        expectLayout(name);
    }

    static constexpr int dpis[] = {96, 120, 144, 168, 192};

    // WM_DPICHANGED as the system sends it when the window moves to a monitor of that DPI,
    // with a suggested rectangle scaled from the DPI told last.
    void changeDpi(int dpi) {
        ++dpiChanges_;
        if (lastDpi_ == 0) lastDpi_ = dpi_;
        RECT bounds{};
        GetWindowRect(app_.main, &bounds);
        const int width = std::clamp(MulDiv(bounds.right - bounds.left, dpi, lastDpi_), 700, 2300);
        const int height = std::clamp(MulDiv(bounds.bottom - bounds.top, dpi, lastDpi_), 500, 1500);
        const RECT suggested{bounds.left, bounds.top, bounds.left + width, bounds.top + height};
        lastDpi_ = dpi;
        DWORD_PTR result = 0;
        const std::string name = "WM_DPICHANGED " + std::to_string(dpiChanges_) + " to " + std::to_string(dpi) +
                                 " with " + describe(suggested);
        if (!SendMessageTimeoutW(app_.main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), shared_.put(suggested),
                                 SMTO_ABORTIFHUNG, answerTimeoutMs, &result)) {
            fail(name + ": not answered within 5 s");
            return;
        }
        // The window takes the suggested rectangle, raised to its minimum at its own DPI.
        const core::Size minimum = px_.minimumOuter;
        GetWindowRect(app_.main, &bounds);
        if (bounds.right - bounds.left != std::max<LONG>(width, minimum.width) ||
            bounds.bottom - bounds.top != std::max<LONG>(height, minimum.height)) {
            fail(name + ": got the window at " + describe(bounds));
        }
        // The window is given the font of the DPI it was told, its controls keep the one of
        // their own DPI (the font spy sees both).
        dpisUsed_.insert(dpi);
        expectLayout(name);
    }

    // The DPIs whose font the window was given: the ones told and its own.
    const std::set<int>& dpisUsed() const { return dpisUsed_; }

    // The vertical box and the splitter tile the client area at the window's own DPI, with
    // its pixel values written out per DPI; the link's width comes from the build's settings,
    // so it is taken as placed. Waits for the layout result, which the program applies after
    // the message that started it.
    void expectLayout(const std::string& name) {
        std::string problem;
        const bool placed = app_.waitFor([&] {
            problem = layoutProblem();
            return problem.empty();
        }, stepDeadlineMs, 1);
        if (!placed) fail(name + ": " + problem);
    }

    std::string layoutProblem() const {
        const WindowLayout got = readLayout({app_.main, app_.container, app_.splitter, app_.button, app_.link,
                                             app_.input, app_.handle, app_.output});
        const std::string problems = layoutProblems(got, {px_, sizes_.button.height, {0, sizes_.lineHeight}});
        return problems.empty() ? std::string() : "the layout does not tile the client area:\n" + problems +
                                                      "got " + describe(got);
    }

    int presses() const { return presses_; }
    int resizes() const { return resizes_; }
    int drags() const { return drags_; }
    int dpiChanges() const { return dpiChanges_; }
    void fail(const std::string& what) {
        ++failureCount_;
        if (failures_.size() < 20) failures_.push_back(what);
    }

private:
    // Moves the mouse with real input and waits until the cursor is there.
    static bool moveMouse(POINT to) { return moveMouseTo(to, stepDeadlineMs); }

    ProgramUnderTest& app_;
    int dpi_;
    DpiMetrics px_;
    ControlMetrics sizes_;
    int lastDpi_ = 0;  // the DPI last told; the window's own at first
    Texts texts_;
    SharedRect shared_;
    std::u16string shown_;
    std::set<int> dpisUsed_;
    int presses_ = 0;
    int resizes_ = 0;
    int drags_ = 0;
    int dpiChanges_ = 0;
    int failureCount_ = 0;
    std::vector<std::string> failures_;
};

struct Counts {
    int handles = 0;
    int windows = 0;
    std::size_t privateBytes = 0;
    std::vector<FontSpyRecord::Heap> heaps;
};

Counts countsOf(const ProgramUnderTest& app, const FontSpy& spy) {
    return {openHandleCount(app.program.process()), windowCount(app.program.id()), privateBytes(app.program.process()),
            spy.heaps(app.main)};
}

TEST(Soak, PressesResizesDragsAndDpiChangesStayExactAndLeakNothing) {
    ProgramUnderTest app;
    ASSERT_EQ(app.open(), "");
    const int dpi = systemDpi();
    ASSERT_TRUE(metricsFor(dpi) && controlMetricsFor(dpi)) << "no pixel values for dpi " << dpi;
    ASSERT_EQ(controlFontMismatch(*controlMetricsFor(dpi)), "");
    Soak soak(app, dpi);
    ASSERT_TRUE(soak.ready()) << "no page at one address in both processes for WM_DPICHANGED's rectangle";
    FontSpy spy(GetWindowThreadProcessId(app.main, nullptr));
    ASSERT_TRUE(spy.ok()) << "the font spy's hook could not be set, error " << GetLastError();

    std::vector<Step> steps;
    const char* only = std::getenv("SOAK_ONLY");
    // SOAK_ONLY=press,drag (any of press, resize, drag, dpi) keeps only those kinds of step.
    auto want = [&](const char* kind) {
        return !only || ("," + std::string(only) + ",").find("," + std::string(kind) + ",") != std::string::npos;
    };
    if (want("press")) steps.insert(steps.end(), scaled(10000), Step::Press);
    if (want("resize")) steps.insert(steps.end(), scaled(1000), Step::Resize);
    if (want("drag")) steps.insert(steps.end(), scaled(500), Step::Drag);
    if (want("dpi")) steps.insert(steps.end(), scaled(200), Step::DpiChange);
    std::shuffle(steps.begin(), steps.end(), std::mt19937_64(7));

    // Warm-up: every kind of step, and the largest texts, so the edits' buffers, the heaps
    // and the font for each DPI reach their size before the counts are taken.
    Texts big(1);
    const std::u16string letters = Texts::allLetters();
    for (std::size_t at = 0; at < letters.size(); at += 1000) {
        soak.press(letters.substr(at, 1000) + u"<");
        Sleep(200);  // drawn: the edits paint when the program is idle
    }
    soak.press(big.make(60000));
    soak.press(big.make(60000) + u"<");
    for (int told : Soak::dpis) soak.changeDpi(told);
    for (int i = 0; i < 20; ++i) {
        soak.run(static_cast<Step>(i % 4));
    }
    if (soak.failureCount() != 0) {
        for (const std::string& failure : soak.failures()) ADD_FAILURE() << "warm-up: " << failure;
        FAIL() << soak.failureCount() << " failures in the warm-up";
    }
    const Counts before = countsOf(app, spy);

    const double start = seconds();
    const ULONGLONG deadline = GetTickCount64() + soakDeadlineMs;
    std::size_t done = 0;
    for (Step step : steps) {
        // The test's own limit (--time-limit) ends it too, with time kept for the last steps.
        if (GetTickCount64() > deadline || withinTestLimit(closingMs) < closingMs || soak.failureCount() >= 20 ||
            WaitForSingleObject(app.program.process(), 0) == WAIT_OBJECT_0) {
            break;
        }
        soak.run(step);
        ++done;
        if (done % (only ? 100 : 1000) == 0) {
            std::printf("soak: %zu of %zu steps, %.0f s, %zu private bytes; heaps in use:%s\n", done, steps.size(),
                        seconds() - start, privateBytes(app.program.process()),
                        describe(spy.heaps(app.main)).c_str());
            std::fflush(stdout);
        }
    }
    const double elapsed = seconds() - start;
    // The end in a state like the warm-up's: the window told its own DPI again, the
    // largest text pressed again.
    soak.changeDpi(dpi);
    soak.press(big.make(60000));
    const Counts after = countsOf(app, spy);

    std::printf("soak: %zu steps in %.0f s: %d presses, %d resizes, %d drags, %d WM_DPICHANGED\n", done, elapsed,
                soak.presses(), soak.resizes(), soak.drags(), soak.dpiChanges());
    std::printf("soak: handles %d -> %d, windows %d -> %d, private bytes %zu -> %zu (%+lld)\n", before.handles,
                after.handles, before.windows, after.windows, before.privateBytes, after.privateBytes,
                static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes));
    std::printf("soak: heaps before:%s\nsoak: heaps after: %s\n", describe(before.heaps).c_str(),
                describe(after.heaps).c_str());
    // The spy's record: one object per DPI used, each with that DPI's height.
    const FontSpyRecord& fonts = spy.record();
    std::map<int, int> objectsByHeight;
    std::printf("soak: WM_SETFONT carried %ld fonts; %ld distinct objects:", fonts.messages, fonts.count);
    const LONG recorded = fonts.count;
    for (LONG i = 0; i < std::min<LONG>(recorded, FontSpyRecord::capacity); ++i) {
        std::printf(" height %ld", fonts.entries[i].height);
        ++objectsByHeight[fonts.entries[i].height];
    }
    std::printf("; DPIs used:");
    std::map<int, int> wantByHeight;
    for (int used : soak.dpisUsed()) {
        std::printf(" %d", used);
        wantByHeight[fontHeight(used)] = 1;
    }
    std::printf("\n");

    EXPECT_EQ(done, steps.size()) << "the soak stopped early: time, failures or the program's end";
    for (const std::string& failure : soak.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(soak.failureCount(), 0);
    EXPECT_EQ(objectsByHeight, wantByHeight) << "want one font object per DPI used, by height";
    EXPECT_EQ(after.handles, before.handles) << "want the handle count kept";
    EXPECT_EQ(after.windows, before.windows) << "want the window count kept";
    // The program's own allocations: the C runtime's heap.
    auto runtimeHeap = [&](const std::vector<FontSpyRecord::Heap>& heaps) {
        const auto found = std::find_if(heaps.begin(), heaps.end(),
                                        [&](const FontSpyRecord::Heap& heap) { return heap.handle == spy.runtimeHeap(); });
        return found == heaps.end() ? FontSpyRecord::Heap{0, -1, -1, -1} : *found;
    };
    const FontSpyRecord::Heap ownBefore = runtimeHeap(before.heaps);
    const FontSpyRecord::Heap ownAfter = runtimeHeap(after.heaps);
    std::printf("soak: the C runtime's heap (the program's own allocations): %lld -> %lld bytes in use\n",
                ownBefore.busyBytes, ownAfter.busyBytes);
    ASSERT_GE(ownBefore.busyBytes, 0) << "the C runtime's heap was not among the heaps walked";
    ASSERT_GE(ownAfter.busyBytes, 0) << "the C runtime's heap was not among the heaps walked";
    const long long runtimeHeapGrowthAllowed = runtimeHeapGrowthPerStep * static_cast<long long>(done);
    EXPECT_LE(ownAfter.busyBytes, ownBefore.busyBytes + runtimeHeapGrowthAllowed)
        << "want the bytes in use in the C runtime's heap kept within " << runtimeHeapGrowthAllowed
        << " bytes of growth (" << runtimeHeapGrowthPerStep << " a step, " << done << " steps)";
    const std::size_t privateGrowthAllowed = privatePagesAllowed + privateGrowthPerStep * done;
    if (runningOnWine()) {
        // Wine's edit control keeps allocations in the process heap each time it wraps a text
        // anew at another width (a bare edit, resized with the same text, shows it too), so
        // under Wine the private bytes are reported, not held to the bound.
        std::printf("soak: Wine: private bytes not held to %zu bytes of growth (Wine's edit control grows the "
                    "process heap on every new wrap width)\n",
                    privateGrowthAllowed);
    } else {
        EXPECT_LE(after.privateBytes, before.privateBytes + privateGrowthAllowed)
            << "want the private bytes kept within " << privateGrowthAllowed << " bytes of growth ("
            << privatePagesAllowed << " and " << privateGrowthPerStep << " a step, " << done << " steps)";
    }
    EXPECT_EQ(app.closeAndWait(), 0u);
}

}  // namespace
}  // namespace vornhalt::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The whole soak, without a limit from CTest: its own deadline, and time to close.
    vornhalt::testing::setTestTimeLimit(vornhalt::testing::soakDeadlineMs + 10 * 60 * 1000);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--scale=", 0) == 0) {
            vornhalt::testing::scaleOfCounts = std::atof(argument.c_str() + 8);
        }
        // --time-limit=S: the seconds that CTest gives the soak, which its waits then keep inside.
        if (argument.rfind("--time-limit=", 0) == 0) {
            vornhalt::testing::setTestTimeLimit(static_cast<DWORD>(std::atoi(argument.c_str() + 13)) * 1000);
        }
    }
    if (vornhalt::testing::scaleOfCounts <= 0) {
        std::fprintf(stderr, "soak_tests: --scale needs a number above 0\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
