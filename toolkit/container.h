#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/box_layout.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

// A window that holds widgets: the main window's client-area container, and the splitter.
// It keeps the identifier counter of its children, owns them, and routes what they send it
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*) to the child that sent it: the container routes,
// the control decides.
class Container : public Widget {
public:
    // The client-area container of a main window: covers the client area, carries no brush
    // of its own, identifier 0.
    static Created<Container> CreateClientArea(MainWindow& window);

    std::vector<Widget*> children() const override;
    bool hasLayout() const override { return box_.has_value(); }

    // The client-area container's vertical box, if the description gives it one.
    const std::optional<core::BoxSettings>& box() const { return box_; }
    core::MaybeError setBox(const core::BoxSettings& box);

    // Identifiers are numbered per container, from 1, in the order in which windows are
    // created in it or moved into it.
    int nextControlId() { return ++idCounter_; }

    // The parent window that controls created for this container get at first: the
    // splitter's own window; for the client-area container, the main window's.
    HWND creationParentWindow() const;

    // A created widget joins the child list (the last step of creating a control): its
    // window is first moved into this container when another window is its parent; then a
    // layout is requested and the control font applied again. Gives the widget.
    template <typename W>
    Created<W> add(std::unique_ptr<W> widget) {
        W* added = widget.get();
        if (core::MaybeError error = join(std::unique_ptr<Widget>(std::move(widget)))) {
            return {nullptr, std::move(error)};
        }
        return {added, std::nullopt};
    }

    // Moves a window into this container: SetParent, the next identifier through GWL_ID,
    // and the bottom of the z-order, so that the children stand in the order they came.
    core::MaybeError moveIn(Widget& widget);

    // The routing of the messages that children send, for a message received by `receiver`
    // (this container's window, or the main window that passes it on).
    LRESULT route(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam);

    void applyDpi() override;

protected:
    explicit Container(WidgetKind kind) : Widget(kind) {}

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where a joining child enters the list; the splitter puts its handles between panes.
    virtual core::MaybeError insertChild(std::unique_ptr<Widget> child);

    std::vector<std::unique_ptr<Widget>> children_;

private:
    core::MaybeError join(std::unique_ptr<Widget> widget);

    int idCounter_ = 0;
    std::optional<core::BoxSettings> box_;
};

}  // namespace vornhalt::toolkit
