/*
 * Turns widgets into layout items for the UI thread's passes. measureItem sets flags, minimum and
 * preferred sizes by widget kind, then fills the fields every widget shares from its handle,
 * style, alignment, size limits and stretch factor. Sizes that depend on the font come from dialog
 * base units, measured once per font description and DPI and kept in a cache. A splitter is
 * measured from its panes, each measured in turn, plus its handle width.
 */
#include "toolkit/measure.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/control_metrics.h"
#include "core/splitter_layout.h"
#include "toolkit/font.h"
#include "toolkit/link_label.h"
#include "toolkit/push_button.h"
#include "toolkit/splitter.h"

namespace vornhalt::toolkit {
namespace {

// What tells one font's base units from another's: face, point size, style and DPI.
struct FontKey {
    std::wstring face;
    LONG height = 0;  // the point size at this DPI
    LONG weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE strikeOut = 0;
    int dpi = 0;

    // Compares the fields in order, first to last, as std::map needs.
    friend bool operator<(const FontKey& a, const FontKey& b) {
        return std::tie(a.face, a.height, a.weight, a.italic, a.underline, a.strikeOut, a.dpi) <
               std::tie(b.face, b.height, b.weight, b.italic, b.underline, b.strikeOut, b.dpi);
    }
};

// Only the UI thread measures.
std::map<FontKey, core::DialogBaseUnits>& baseUnitCache() {
    // Entries are never removed; one is added per distinct font and DPI.
    static std::map<FontKey, core::DialogBaseUnits> cache;
    return cache;
}

core::DialogBaseUnits measureBaseUnits(HWND window, HFONT font) {
    static constexpr wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    core::DialogBaseUnits units;
    HDC dc = GetDC(window);
    if (!dc) {
        return units;
    }
    // Without a font the DC's current font is measured; the previous font is put back before the
    // DC is released.
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
        // On a failing call the default value of that unit stays.
        units.y = metrics.tmHeight;
    }
    SIZE extent{};
    // 52 is the number of letters in the string, without its terminating NUL.
    if (GetTextExtentPoint32W(dc, letters, 52, &extent)) {
        units.x = core::horizontalBaseUnit(extent.cx);
    }
    if (previous) {
        SelectObject(dc, previous);
    }
    ReleaseDC(window, dc);
    return units;
}

core::Size scaled(core::Size size96, int dpi) { return {core::scale96(size96.width, dpi), core::scale96(size96.height, dpi)}; }

// Reads the widget's own WS_VISIBLE style, so a widget inside a hidden parent still counts as
// visible.
bool isVisible(const Widget& widget) { return (GetWindowLongW(widget.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

core::DialogBaseUnits dialogBaseUnits(const Widget& widget) {
    const int dpi = widget.dpi();
    const LOGFONTW description = controlLogFont(dpi);
    const FontKey key{description.lfFaceName, description.lfHeight,    description.lfWeight, description.lfItalic,
                      description.lfUnderline, description.lfStrikeOut, dpi};
    if (const auto found = baseUnitCache().find(key); found != baseUnitCache().end()) {
        return found->second;
    }
    HFONT font = FontCache::instance().get(dpi);
    const core::DialogBaseUnits units = measureBaseUnits(widget.hwnd(), font);
    // Only measurements made with the control font are cached; otherwise each call measures again.
    if (font) {
        // Without its object the control shows the system font, and so was this measured:
        // not the control font's units, so not remembered as theirs.
        baseUnitCache().emplace(key, units);
    }
    return units;
}

core::Size dialogUnitsToPixels(const Widget& widget, core::Size dialogUnits) {
    return core::dialogUnitsToPixels(dialogBaseUnits(widget), dialogUnits);
}

int handleWidthPixels(const Widget& handle) {
    // The handle's parent must be an HSplitter; the cast is not checked.
    const auto* splitter = static_cast<const HSplitter*>(handle.parent());
    return core::scale96(splitter->effectiveHandleWidth96(), handle.dpi());
}

core::LayoutItem measureItem(const Widget& widget, int dpi) {
    core::LayoutItem item;
    switch (widget.kind()) {
    case WidgetKind::TextEdit:
        item.flags = core::allLayoutFlags;
        // The minimum follows the font's base units, while the preferred size depends on the DPI
        // alone.
        item.minimum = core::editMinimumSize(dialogBaseUnits(widget));
        item.preferred = core::editPreferredSize(dpi);
        break;
    case WidgetKind::PushButton:
        item.flags = core::growHorz;
        item.preferred = core::pushButtonPreferredSize(dialogBaseUnits(widget),
                                                       static_cast<const PushButton&>(widget).idealSize());
        // A minimum equal to the preferred size keeps the button from shrinking, though it may
        // grow sideways.
        item.minimum = item.preferred;
        break;
    case WidgetKind::LinkLabel:
        // No flags: the label keeps its ideal size for its maximum width and neither grows nor
        // shrinks.
        item.flags = 0;
        item.preferred =
            static_cast<const LinkLabel&>(widget).idealSize(core::scale96(widget.maxSize96().width, dpi));
        item.minimum = item.preferred;
        break;
    case WidgetKind::SplitterHandle: {
        const int width = handleWidthPixels(widget);
        // A fixed width with any height, greedy for vertical space.
        item.flags = core::shrinkVert | core::growVert | core::greedyVert;
        item.minimum = core::Size{width, 0};
        item.preferred = item.minimum;
        break;
    }
    case WidgetKind::HSplitter: {
        const auto& splitter = static_cast<const HSplitter&>(widget);
        std::vector<core::LayoutItem> panes;
        for (const Widget* child : splitter.children()) {
            // Handles are left out; splitterItem adds the handle width itself.
            if (child->kind() != WidgetKind::SplitterHandle) {
                panes.push_back(measureItem(*child, dpi));
            }
        }
        item = core::splitterItem(panes, core::scale96(splitter.effectiveHandleWidth96(), dpi));
        break;
    }
    default:
        break;  // nothing else stands in a layout here
    }
    // These fields are set for every kind, including the default case, and overwrite any that
    // splitterItem filled.
    item.window = widget.hwnd();
    item.visible = isVisible(widget);
    item.alignment = widget.alignment();
    item.explicitMin = scaled(widget.minSize96(), dpi);
    item.explicitMax = scaled(widget.maxSize96(), dpi);
    item.stretch = widget.stretchFactor();
    return item;
}

}  // namespace vornhalt::toolkit
