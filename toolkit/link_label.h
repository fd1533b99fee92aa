#pragma once

#include <string>
#include <string_view>

#include "core/geometry.h"
#include "toolkit/container.h"
#include "toolkit/description.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// A "SysLink" link label: text with <a> elements, which the control itself parses.
class LinkLabel : public Widget {
public:
    static Created<LinkLabel> Create(Container& container);

    std::string text() const;
    // Sets the markup only when it differs; after success a layout is requested.
    core::MaybeError setText(std::string_view markup);

    // The system's ideal size (LM_GETIDEALSIZE) for a maximum width in pixels (0: none).
    core::Size idealSize(int maxWidth) const;

    // Raised for a mouse click on a link (NM_CLICK) and for Enter on a focused link
    // (NM_RETURN), each time with a fresh record.
    Event<const LinkRecord&> linkActivated;
    PlainEvent<> textChanged;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onNotify(HWND receiver, const NMHDR& header, WPARAM wParam, LPARAM lParam) override;

private:
    LinkLabel() : Widget(WidgetKind::LinkLabel) {}

    // On Wine only: the font given before the first text, passed on once that is set.
    bool textSet_ = false;
    HFONT heldFont_ = nullptr;  // we don't own it: the font cache does
};

}  // namespace vornhalt::toolkit
