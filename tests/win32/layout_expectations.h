#pragma once

// What the window's layout must give, worked out in the test from the system's own answers
// (the control font's metrics, the controls' ideal sizes) and the fixed pixel values per DPI.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "core/geometry.h"
#include "tests/support/spy.h"
#include "tests/support/windows.h"
#include "tests/unit/layout_printers.h"
#include "tests/win32/program_window.h"
#include "toolkit/dpi.h"
#include "toolkit/font.h"

#ifndef LM_GETIDEALSIZE
#define LM_GETIDEALSIZE (LM_GETIDEALHEIGHT)
#endif

namespace vornhalt::testing {

// How often the spied window received a message; on the escape button, BCM_GETIDEALSIZE
// counts layout passes, since each pass measures the button once.
inline long countOf(const MessageSpy& spy, UINT message) {
    return std::count_if(spy.messages().begin(), spy.messages().end(),
                         [message](const RecordedMessage& m) { return m.message == message; });
}

// Margin, spacing and handle width in pixels at each DPI.
struct DpiMetrics {
    int dpi;
    int margin;
    int spacing;
    int handle;
};
inline constexpr DpiMetrics dpiMetrics[] = {
    {96, 9, 6, 5}, {120, 11, 8, 6}, {144, 14, 9, 8}, {168, 16, 11, 9}, {192, 18, 12, 10},
};

inline std::optional<DpiMetrics> metricsFor(int dpi) {
    for (const DpiMetrics& row : dpiMetrics) {
        if (row.dpi == dpi) {
            return row;
        }
    }
    return std::nullopt;
}

// The control font at a DPI, measured here: its dialog base units and the height of a line.
struct FontUnits {
    int baseX = 0;
    int baseY = 0;
    int lineHeight = 0;
};

inline FontUnits controlFontUnits(int dpi) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, toolkit::FontCache::instance().get(dpi));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight, metrics.tmHeight};
}

// A window's rectangle relative to its parent's client area.
inline core::Rect rectInParent(HWND window) {
    const RECT r = rectIn(window, GetParent(window));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline core::Size clientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

inline core::Size outerSize(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The link's one-line size as the system control answers it: Windows for a maximum width
// of 0, Wine (which wraps at every word for 0) for a width no line reaches.
inline core::Size linkOneLineSize(HWND link) {
    SIZE size{};
    SendMessageW(link, LM_GETIDEALSIZE, runningOnWine() ? 32767 : 0, reinterpret_cast<LPARAM>(&size));
    return {size.cx, size.cy};
}

// Everything the rectangles follow from, for the window as it stands.
struct WindowMeasures {
    DpiMetrics px{};
    FontUnits font;
    core::Size client;
    int buttonHeight = 0;
    int buttonMinWidth = 0;
    core::Size link;
    core::Size editMinimum;

    std::string describe() const {
        std::ostringstream out;
        out << "dpi " << px.dpi << ", client " << client << ", button height " << buttonHeight << ", link " << link;
        return out.str();
    }
};

inline WindowMeasures measureWindow(const ProgramWindow& program) {
    WindowMeasures m;
    const int dpi = toolkit::dpiForWindow(program.hwnd());
    m.px = metricsFor(dpi).value_or(DpiMetrics{dpi, 0, 0, 0});
    m.font = controlFontUnits(dpi);
    m.client = clientSize(program.window().clientArea().hwnd());
    SIZE ideal{};
    SendMessageW(program.button->hwnd(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    m.buttonHeight = std::max<int>(MulDiv(14, m.font.baseY, 8), ideal.cy);
    m.buttonMinWidth = std::max<int>(MulDiv(50, m.font.baseX, 4), ideal.cx);
    m.link = linkOneLineSize(program.link->hwnd());
    m.editMinimum = {MulDiv(20, m.font.baseX, 4), MulDiv(12, m.font.baseY, 8)};
    return m;
}

// The box's rectangles for the client size: the splitter takes all the height the button
// and the link leave, the button spans the inner width, the link is centred.
struct BoxRects {
    core::Rect splitter;
    core::Rect button;
    core::Rect link;
};

inline BoxRects expectedBoxRects(const WindowMeasures& m) {
    const int margin = m.px.margin;
    const int gap = m.px.spacing;
    const int inner = m.client.width - 2 * margin;
    const int splitterHeight = m.client.height - 2 * margin - 2 * gap - m.buttonHeight - m.link.height;
    BoxRects r;
    r.splitter = {margin, margin, inner, splitterHeight};
    r.button = {margin, margin + splitterHeight + gap, inner, m.buttonHeight};
    r.link = {margin + (inner - m.link.width) / 2, r.button.y + m.buttonHeight + gap, m.link.width, m.link.height};
    return r;
}

}  // namespace vornhalt::testing
