#pragma once

#include "core/splitter_layout.h"
#include "toolkit/container.h"
#include "toolkit/widget.h"

namespace vornhalt::toolkit {

class HSplitter;

// The strip between two panes of a splitter, which the user drags. Never a tab stop; shows
// the west-east cursor; paints nothing while idle (its background is the hollow brush).
class SplitterHandle : public Widget {
public:
    static std::unique_ptr<SplitterHandle> Create(HSplitter& splitter, core::MaybeError& error);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SplitterHandle() : Widget(WidgetKind::SplitterHandle) {}

    HSplitter& splitter() const;
};

// Panes side by side, left to right, with a handle between each two.
class HSplitter : public Container {
public:
    // Created for a container (the client-area container here), under whose window it
    // starts before it is moved in.
    static Created<HSplitter> Create(Container& container);

    bool hasLayout() const override { return true; }

    // The handle width in 96-DPI units as set: 0 keeps the default.
    int handleWidth96() const { return handleWidth96_; }
    int effectiveHandleWidth96() const { return core::effectiveHandleWidth96(handleWidth96_); }
    // A value equal to the current one changes nothing; below 1 is "invalid handle width".
    core::MaybeError setHandleWidth96(int width);

    // The division state shared with the layout passes: one record per pane.
    core::SplitterState& state() { return state_; }

    // The handle being dragged, none while idle.
    const SplitterHandle* draggedHandle() const { return dragged_; }

    // Dragging, from the handle's mouse messages (x in the handle's client coordinates):
    // a press of the left button alone begins a drag at the grab point; each move while
    // dragging moves only the handle, kept between the panes' minimum widths; the first
    // release of any button, or the loss of the mouse capture, ends it, gives the panes the
    // widths that meet the handle and asks for one layout.
    void pressOnHandle(SplitterHandle& handle, WPARAM buttons, int x);
    void moveOnHandle(SplitterHandle& handle, int x);
    void releaseOnHandle(SplitterHandle& handle);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    core::MaybeError insertChild(std::unique_ptr<Widget> child) override;

private:
    HSplitter() : Container(WidgetKind::HSplitter) {}

    // The handle's neighbours as they stand now, and the left one's pane index.
    struct Neighbours {
        Widget* left = nullptr;
        Widget* right = nullptr;
        std::size_t leftPane = 0;
        core::HandleNeighbours geometry;
    };
    bool neighboursOf(const SplitterHandle& handle, Neighbours& neighbours) const;

    int handleWidth96_ = 0;
    core::SplitterState state_;
    SplitterHandle* dragged_ = nullptr;
    int grabX_ = 0;  // where in the handle the drag's press was, in pixels
};

}  // namespace vornhalt::toolkit
