/*
 * Reads the placed rectangles of the main window's children and checks them against the box and
 * splitter placement derived from the DPI's pixel values. Problems gathers one line per mismatch,
 * so an empty string means the layout is right; layoutProblems appends the splitter's own check.
 */
#include "tests/support/layout_check.h"

#include <sstream>

#include "tests/support/windows.h"
#include "tests/unit/layout_printers.h"

namespace vornhalt::testing {
namespace {

// Turns a RECT into x, y, width and height, relative to the reference window.
core::Rect rectOf(HWND window, HWND reference) {
    const RECT r = rectIn(window, reference);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Accumulates a line for each value that differs; values that match add nothing.
class Problems {
public:
    template <typename T>
    void expectEqual(const char* what, const T& got, const T& want) {
        // Only operator== and operator<< are needed on T.
        if (!(got == want)) {
            out_ << what << ": want " << want << ", got " << got << "\n";
        }
    }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

}  // namespace

WindowLayout readLayout(const LayoutWindows& w) {
    RECT client{};
    GetClientRect(w.main, &client);
    // Braced in WindowLayout's field order; the client size is right and bottom, as
    // GetClientRect's origin is 0, 0.
    return {{client.right, client.bottom},   rectOf(w.container, w.main), rectOf(w.splitter, w.container),
            rectOf(w.button, w.container), rectOf(w.link, w.container),  rectOf(w.input, w.splitter),
            rectOf(w.handle, w.splitter),  rectOf(w.output, w.splitter)};
}

std::string describe(const WindowLayout& l) {
    std::ostringstream out;
    out << "client " << l.client << ", container " << l.container << ", splitter " << l.splitter << ", button "
        << l.button << ", link " << l.link << ", input " << l.input << ", handle " << l.handle << ", output "
        << l.output;
    return out.str();
}

std::string splitterProblems(const WindowLayout& got, int h) {
    Problems problems;
    const int height = got.splitter.height;
    const int left = got.input.width;
    // The input pane's placed width is taken as given; only the handle's and the output's
    // positions follow from it.
    problems.expectEqual("input edit", got.input, core::Rect{0, 0, left, height});
    problems.expectEqual("handle", got.handle, core::Rect{left, 0, h, height});
    problems.expectEqual("output edit", got.output, core::Rect{left + h, 0, got.splitter.width - left - h, height});
    return problems.text();
}

std::string layoutProblems(const WindowLayout& got, const LayoutWant& want) {
    Problems problems;
    const int m = want.px.margin;
    const int g = want.px.spacing;
    const int w = got.client.width;
    const int h = got.client.height;
    // A zero in the want means the placed value is accepted, so only positions are checked against
    // it.
    const int buttonHeight = want.buttonHeight ? want.buttonHeight : got.button.height;
    const core::Size link{want.link.width ? want.link.width : got.link.width,
                          want.link.height ? want.link.height : got.link.height};
    const int inner = w - 2 * m;
    // The splitter is the only greedy item: it takes all the height the button and the link leave.
    const int splitterHeight = h - 2 * m - 2 * g - buttonHeight - link.height;
    problems.expectEqual("client-area container", got.container, core::Rect{0, 0, w, h});
    problems.expectEqual("splitter", got.splitter, core::Rect{m, m, inner, splitterHeight});
    problems.expectEqual("escape button", got.button, core::Rect{m, m + splitterHeight + g, inner, buttonHeight});
    // Width 300: inner 282, link 231, x = 9 + 51 / 2 = 34.
    problems.expectEqual("site link", got.link,
                         core::Rect{m + (inner - link.width) / 2, m + splitterHeight + g + buttonHeight + g,
                                    link.width, link.height});
    // Centred: when the room beside the link is odd, the left gap is the narrower one.
    const int leftGap = got.link.x - m;
    const int rightGap = w - m - (got.link.x + got.link.width);
    // With those numbers the left gap is 25, the right 26, and 51 % 2 = 1 as required.
    problems.expectEqual("site link's right gap less its left gap", rightGap - leftGap, (inner - link.width) % 2);
    // Checks the placed bottom itself, so a wrong placed height still shows even when the want
    // takes it.
    problems.expectEqual("site link's bottom", got.link.y + got.link.height, h - m);
    return problems.text() + splitterProblems(got, want.px.handle);
}

}  // namespace vornhalt::testing
