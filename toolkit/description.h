#pragma once

// The declarative window description: one record per kind of element, holding every setting
// that the toolkit offers for it. A setting left at its zero value (empty text, 0, false, no
// handler, an empty list, an empty property) is a setting not given.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/box_layout.h"
#include "core/geometry.h"
#include "core/layout_item.h"

namespace vornhalt::toolkit {

class MainWindow;
class HSplitter;
class TextEdit;
class PushButton;
class LinkLabel;

// A property is empty or holds one value; one that holds a value is applied after every
// control of the window exists, in the order in which the elements were set up.
template <typename T>
using Property = std::optional<T>;

// What the site link's link-activated event carries, made afresh for each activation.
struct LinkRecord {
    LinkLabel* link = nullptr;  // the link label that raised it
    int index = 0;              // the activated link's position in the markup, from 0
    std::string id;             // the anchor's id attribute
    std::string url;            // the anchor's href attribute
};

// The generic mouse events' argument: the position in the window's client area and the
// MK_ button flags of the message.
struct MouseEventArgs {
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
};

namespace decl {

struct Font {
    std::string family{};
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const Font&, const Font&) = default;
};

struct MenuItem {
    std::string text{};
    std::function<void()> onTriggered{};
};

struct StatusBarItem {
    std::string text{};
    int width = 0;
};

// Settings that every element has.
struct Common {
    std::string name{};
    Font font{};                                 // no family and size 0: the default control font
    std::optional<std::uint32_t> background{};   // an RGB colour; none: the default background
    Property<bool> enabled{};
    Property<std::string> toolTipText{};
    std::vector<MenuItem> contextMenuItems{};
    std::function<void(int virtualKey)> onKeyDown{};
    std::function<void(int virtualKey)> onKeyUp{};
    std::function<void(const MouseEventArgs&)> onMouseDown{};
    std::function<void(const MouseEventArgs&)> onMouseUp{};
    std::function<void(const MouseEventArgs&)> onMouseWheel{};
    std::function<void()> onSizeChanged{};
    std::function<void()> onBoundsChanged{};
};

// Settings of an element inside a layout, in 96-DPI units.
struct ChildSettings {
    core::Size minSize{};  // 0 on an axis: none
    core::Size maxSize{};  // 0 on an axis: none
    int stretchFactor = 0;  // 0 is raised to 1
    core::Alignment alignment = core::Alignment::Default;
};

enum class TextAlignment { Default, Left, Center, Right };

struct TextEdit {
    toolkit::TextEdit** assignTo = nullptr;  // the cell that receives the created edit
    bool vScroll = false;
    bool hScroll = false;
    int maxLength = 0;  // 0: the system control's default limit
    Property<bool> readOnly{};
    Property<std::string> text{};
    std::uint32_t textColour = 0;  // an RGB colour; 0: the system's window-text colour
    TextAlignment textAlignment = TextAlignment::Default;
    std::function<void()> onTextChanged{};
    ChildSettings child{};
    Common common{};
};

struct PushButton {
    toolkit::PushButton** assignTo = nullptr;
    Property<std::string> text{};
    std::function<void()> onClicked{};
    std::string image{};  // an image resource name; empty: text only
    ChildSettings child{};
    Common common{};
};

struct LinkLabel {
    toolkit::LinkLabel** assignTo = nullptr;
    Property<std::string> text{};  // markup: text with <a> elements
    std::function<void(const LinkRecord& link)> onLinkActivated{};
    ChildSettings child{};
    Common common{};
};

struct Widget;

struct HSplitter {
    toolkit::HSplitter** assignTo = nullptr;
    std::vector<Widget> children{};  // left to right
    int handleWidth = 0;           // in 96-DPI units; 0: the default
    ChildSettings child{};
    Common common{};
};

// One child of a layout: any element but the main window.
struct Widget {
    std::variant<HSplitter, TextEdit, PushButton, LinkLabel> element;

    template <typename Element>
        requires std::is_constructible_v<decltype(element), Element>
    Widget(Element e) : element(std::move(e)) {}
};

// The vertical box layout's own settings; all at zero, the toolkit's defaults apply.
using VBox = core::BoxSettings;

struct ToolBar {
    std::vector<MenuItem> items{};
};

struct MainWindow {
    toolkit::MainWindow** assignTo = nullptr;
    Property<std::string> title{};
    core::Size minSize{};  // outer size in 96-DPI units
    core::Size maxSize{};  // 0 by 0: no upper limit
    std::optional<VBox> layout{};
    std::vector<Widget> children{};  // top to bottom
    core::Size size{};     // initial size; 0 by 0: none is applied
    core::Rect bounds{};   // position and size; all 0: the system's defaults
    std::string icon{};    // an icon resource name; empty: the class icon
    std::vector<MenuItem> menuItems{};
    ToolBar toolBar{};
    std::vector<StatusBarItem> statusBarItems{};
    Property<bool> visible{};  // empty: shown at the end of the build
    bool suspended = false;  // hold the layout until the message loop starts
    std::function<void(const std::vector<std::string>& files)> onDropFiles{};
    std::map<std::string, std::function<std::string()>> expressions{};
    std::map<std::string, std::function<std::string(const std::vector<std::string>&)>> functions{};
    std::function<void()> dataBinder{};
    bool persistent = false;
    bool rightToLeftLayout = false;
    bool rightToLeftReading = false;
    Common common{};
};

}  // namespace decl
}  // namespace vornhalt::toolkit
