/*
 * Checks layout setting values: each validator returns an Error with its message for a value out
 * of range, and an empty MaybeError otherwise.
 */
#include "core/layout_settings.h"

namespace vornhalt::core {

MaybeError validateMargins(const Margins& margins) {
    // Zero on a side passes; only a negative side is rejected.
    if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0) {
        return Error{"margins must be positive"};
    }
    return std::nullopt;
}

MaybeError validateSpacing(int spacing) {
    if (spacing < 0) {
        return Error{"spacing cannot be negative"};
    }
    return std::nullopt;
}

MaybeError validateAlignment(int alignment) {
    // Accepts 0 through 9, Default through BottomRight.
    if (alignment < static_cast<int>(Alignment::Default) || alignment > static_cast<int>(Alignment::BottomRight)) {
        return Error{"invalid Alignment value"};
    }
    return std::nullopt;
}

MaybeError validateStretchFactor(int factor) {
    if (factor < 1) {
        return Error{"factor must be >= 1"};
    }
    return std::nullopt;
}

MaybeError validateHandleWidth(int width) {
    if (width < 1) {
        return Error{"invalid handle width"};
    }
    return std::nullopt;
}

SettingOutcome setAlignment(Alignment& current, int value) {
    // The alignment goes through an int copy, which updateSetting checks with validateAlignment,
    // and whatever the copy then holds is written back.
    int stored = static_cast<int>(current);
    SettingOutcome outcome = updateSetting(stored, value, validateAlignment);
    current = static_cast<Alignment>(stored);
    return outcome;
}

}  // namespace vornhalt::core
