#pragma once

namespace vornhalt::core {

// Sizes and rectangles in whole pixels.
struct Size {
    int width = 0;
    int height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle relative to its container's client area.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vornhalt::core
