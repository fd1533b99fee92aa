#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "toolkit/container.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// A "BUTTON" push button showing text only; never a default button.
class PushButton : public Widget {
public:
    static Created<PushButton> Create(Container& container);

    std::string text() const;
    // Sets the caption only when it differs; after success a layout is requested.
    core::MaybeError setText(std::string_view text);

    // Text only: BS_TOP cleared and no image.
    void showTextOnly();

    // The system's ideal size (BCM_GETIDEALSIZE from 0 by 0); none while there is no text.
    std::optional<core::Size> idealSize() const;

    PlainEvent<> clicked;
    PlainEvent<> textChanged;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCommand(WORD notificationCode, HWND control) override;

private:
    PushButton() : Widget(WidgetKind::PushButton) {}
};

}  // namespace vornhalt::toolkit
