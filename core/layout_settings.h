#pragma once

#include <utility>

#include "core/box_layout.h"
#include "core/error.h"

namespace vornhalt::core {

// Each layout setting is checked when it is set; an invalid value is refused with
// the error and changes nothing.
MaybeError validateMargins(const Margins& margins);  // each side 0 or more
MaybeError validateSpacing(int spacing);             // 0 or more
MaybeError validateAlignment(int alignment);         // 0 to 9, see Alignment
MaybeError validateStretchFactor(int factor);        // 1 or more
MaybeError validateHandleWidth(int width);           // 1 or more

// The outcome of setting a value: refused with an error, or accepted. An accepted value
// that differs from the current one was stored and needs a layout; one equal to it
// changed nothing.
struct SettingOutcome {
    MaybeError error;
    bool layoutNeeded = false;
};

// Sets current to value under the common rule: equal changes nothing, invalid is
// refused, anything else is stored and needs a layout.
template <typename T, typename Validate>
SettingOutcome updateSetting(T& current, const T& value, Validate validate) {
    if (value == current) {
        return {};
    }
    if (MaybeError error = validate(value)) {
        return {std::move(error), false};
    }
    current = value;
    return {std::nullopt, true};
}

// The alignment setting arrives as a number and is kept as an Alignment.
SettingOutcome setAlignment(Alignment& current, int value);

}  // namespace vornhalt::core
