#pragma once

#include <memory>

#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// The bars every main window receives. Neither belongs to the layout; the main window
// places them whenever its size changes. Both are created for the client-area container
// (taking an identifier from its counter), moved into it (taking a second one) and then
// moved back to the main window, whose direct children they stay.
class Bar : public Widget {
protected:
    explicit Bar(WidgetKind kind) : Widget(kind) {}
    core::MaybeError createBar(MainWindow& window, Container& clientArea, const wchar_t* className, DWORD style);
};

class ToolBar : public Bar {
public:
    static std::unique_ptr<ToolBar> Create(MainWindow& window, Container& clientArea, core::MaybeError& error);

    // A tool bar without buttons takes no room from the layout and is never shown.
    bool hasButtons() const;
    int height() const;

private:
    ToolBar() : Bar(WidgetKind::ToolBar) {}
};

class StatusBar : public Bar {
public:
    static std::unique_ptr<StatusBar> Create(MainWindow& window, Container& clientArea, core::MaybeError& error);

    // Hidden whenever it has no items; then it takes no room from the layout.
    bool isVisible() const;
    int height() const;

private:
    StatusBar() : Bar(WidgetKind::StatusBar) {}
};

}  // namespace vornhalt::toolkit
