/*
 * Records the messages a window receives by subclassing it, and compares a recording with a table
 * of expected messages. The constructor enters the spy in a table keyed by window before it swaps
 * in procedure, which looks the spy up there on each call, records the message unless it is noise,
 * and forwards it to the previous procedure. compareSequence and messageName turn recordings into
 * readable reports.
 */
#include "tests/support/spy.h"

#include <cstdio>
#include <unordered_map>

namespace vornhalt::testing {
namespace {

// A second spy on the same window replaces the first one's entry.
std::unordered_map<HWND, MessageSpy*>& spies() {
    static std::unordered_map<HWND, MessageSpy*> table;
    return table;
}

// Drawing, hit-testing and IME chatter that no behaviour here is about.
bool isNoise(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_SYNCPAINT:
    case WM_PRINTCLIENT:
    case WM_TIMER:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case WM_GETOBJECT:
    case WM_GETICON:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return message >= 0xC000;  // registered messages: the toolkit's wake-up among them
    }
}

std::string describe(UINT message, WPARAM wParam, LPARAM lParam) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(wParam 0x%llx, lParam 0x%llx)", messageName(message).c_str(),
                  static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
    return text;
}

bool matches(const RecordedMessage& got, const ExpectedMessage& want) {
    // The message number always counts; wParam and lParam count only when their flags are set.
    return got.message == want.message && (!(want.flags & matchWParam) || got.wParam == want.wParam) &&
           (!(want.flags & matchLParam) || got.lParam == want.lParam);
}

}  // namespace

MessageSpy::MessageSpy(HWND window) : window_(window) {
    // Entered before the swap, because procedure looks the spy up from the first message it
    // receives.
    spies()[window] = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageSpy::procedure)));
}

MessageSpy::~MessageSpy() {
    // Restores only while procedure is still the window's procedure, so a subclass set later is
    // not cut out.
    if (IsWindow(window_) &&
        GetWindowLongPtrW(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MessageSpy::procedure)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    spies().erase(window_);
}

LRESULT CALLBACK MessageSpy::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageSpy* spy = spies().at(window);
    // Noise still reaches the window; it is only left out of the recording.
    if (!isNoise(message)) {
        spy->messages_.push_back({message, wParam, lParam});
    }
    return CallWindowProcW(spy->previous_, window, message, wParam, lParam);
}

std::string compareSequence(const std::vector<RecordedMessage>& got, std::span<const ExpectedMessage> want,
                            const std::string& caseName) {
    std::size_t g = 0;
    std::string mismatch;
    // Walks the table in order, each match using up one recorded message. An optional entry that
    // does not match is skipped without using one; a required entry that does not match ends the
    // walk. Example: want WM_SETTEXT, optional WM_SIZE, WM_COMMAND; got WM_SETTEXT, WM_COMMAND. g
    // becomes 1, WM_SIZE is skipped, then g becomes 2 and nothing is left over.
    for (const ExpectedMessage& expected : want) {
        if (g < got.size() && matches(got[g], expected)) {
            ++g;
        } else if (!(expected.flags & optional)) {
            mismatch = "want " + describe(expected.message, expected.wParam, expected.lParam) + ", got " +
                       (g < got.size() ? describe(got[g].message, got[g].wParam, got[g].lParam) : "nothing");
            break;
        }
    }
    // Recorded messages left after the whole table are a mismatch, so an empty table passes only
    // an empty recording.
    if (mismatch.empty() && g < got.size()) {
        mismatch = "want nothing more, got " + describe(got[g].message, got[g].wParam, got[g].lParam);
    }
    if (mismatch.empty()) {
        return {};
    }
    // After the first mismatch, the report lists the whole table, optional entries marked, and
    // then the whole recording.
    std::string report = caseName + ": " + mismatch + "\n  wanted:";
    for (const ExpectedMessage& expected : want) {
        report += "\n    " + describe(expected.message, expected.wParam, expected.lParam) +
                  ((expected.flags & optional) ? " (optional)" : "");
    }
    report += "\n  got:";
    for (const RecordedMessage& message : got) {
        report += "\n    " + describe(message.message, message.wParam, message.lParam);
    }
    return report;
}

std::string messageName(UINT message) {
    // Names only the messages listed here; any other comes back as four hexadecimal digits, so a
    // value of 16 gives 0x0010.
    switch (message) {
#define VH_NAME(m) \
    case m:        \
        return #m;
        VH_NAME(WM_SETTEXT)
        VH_NAME(WM_GETTEXT)
        VH_NAME(WM_GETTEXTLENGTH)
        VH_NAME(WM_SETFONT)
        VH_NAME(WM_GETFONT)
        VH_NAME(WM_SETREDRAW)
        VH_NAME(WM_WINDOWPOSCHANGING)
        VH_NAME(WM_WINDOWPOSCHANGED)
        VH_NAME(WM_SIZE)
        VH_NAME(WM_MOVE)
        VH_NAME(WM_SETFOCUS)
        VH_NAME(WM_KILLFOCUS)
        VH_NAME(WM_KEYDOWN)
        VH_NAME(WM_KEYUP)
        VH_NAME(WM_CHAR)
        VH_NAME(WM_GETDLGCODE)
        VH_NAME(WM_COMMAND)
        VH_NAME(WM_NOTIFY)
        VH_NAME(WM_STYLECHANGING)
        VH_NAME(WM_STYLECHANGED)
        VH_NAME(WM_NCCALCSIZE)
        VH_NAME(WM_CHILDACTIVATE)
        VH_NAME(WM_SHOWWINDOW)
        VH_NAME(WM_LBUTTONDOWN)
        VH_NAME(WM_LBUTTONUP)
        VH_NAME(WM_CAPTURECHANGED)
        VH_NAME(WM_DESTROY)
        VH_NAME(WM_NCDESTROY)
        VH_NAME(EM_SETSEL)
        VH_NAME(EM_GETSEL)
        VH_NAME(EM_SETREADONLY)
        VH_NAME(EM_SETLIMITTEXT)
        VH_NAME(EM_REPLACESEL)
#undef VH_NAME
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", message);
        return text;
    }
    }
}

}  // namespace vornhalt::testing
