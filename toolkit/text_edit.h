#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/container.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// A multi-line "EDIT" control: left-aligned, wrapping at its right edge (no ES_AUTOHSCROLL),
// Enter starts a new line, with the client edge.
class TextEdit : public Widget {
public:
    struct CreateArgs {
        bool vScroll = false;
        bool hScroll = false;
    };
    static Created<TextEdit> Create(Container& container, const CreateArgs& args);

    // The whole text, read as the Overview's text read says.
    std::string text() const;
    // Sets the text only when it differs from the one shown; raises text-changed whether
    // or not WM_SETTEXT succeeded.
    core::MaybeError setText(std::string_view text);

    // The ES_READONLY bit; setting it sends EM_SETREADONLY when it changes.
    bool readOnly() const;
    core::MaybeError setReadOnly(bool readOnly);

    // A positive limit is sent with EM_SETLIMITTEXT; 0 leaves the system's default.
    void setMaxLength(int maxLength);

    // An RGB text colour; 0 means the system's window-text colour.
    std::uint32_t textColour() const { return textColour_; }
    void setTextColour(std::uint32_t colour);

    // The minimum and preferred sizes come from dialog units and 96-DPI units; measuring
    // needs nothing but the window, its DPI and its font.

    PlainEvent<> textChanged;
    Event<> readOnlyChanged;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCommand(WORD notificationCode, HWND control) override;
    HBRUSH onColour(HDC dc) override;

private:
    TextEdit() : Widget(WidgetKind::TextEdit) {}

    std::uint32_t textColour_ = 0;
};

}  // namespace vornhalt::toolkit
