/*
 * Turns a declarative main-window description into live widgets and runs them. build creates the
 * window, assemble walks the description, and Builder makes each child through the build overload
 * its variant element selects. Any setting the toolkit cannot honour ends the build with an error
 * naming it. Text-like properties wait: each build records a closure, and propertyPass runs them
 * all in recording order once every widget exists. The main window and the splitters stay
 * suspended until after that pass, then runMessageLoop pumps messages until the window is gone.
 */
#include "toolkit/run.h"

#include <functional>
#include <string>
#include <vector>

#include "toolkit/link_label.h"
#include "toolkit/push_button.h"
#include "toolkit/setup.h"
#include "toolkit/splitter.h"
#include "toolkit/text_edit.h"
#include "toolkit/ui_queue.h"

namespace vornhalt::toolkit {
namespace {

core::Error unsupported(std::string_view setting) {
    return core::Error{"not supported by this toolkit: " + std::string(setting)};
}

// The settings the description may carry that this toolkit has no behaviour for: refused,
// rather than silently dropped.
core::MaybeError checkCommon(const decl::Common& common) {
    // Checked in a fixed order, so the first unsupported setting names the error: with both a name
    // and a font set, the error says "name".
    if (!common.name.empty()) {
        return unsupported("name");
    }
    if (common.font != decl::Font{}) {
        return unsupported("font");
    }
    if (common.background) {
        return unsupported("background");
    }
    if (common.enabled) {
        return unsupported("enabled");
    }
    if (common.toolTipText) {
        return unsupported("tool-tip text");
    }
    if (!common.contextMenuItems.empty()) {
        return unsupported("context menu items");
    }
    return std::nullopt;
}

void attachCommonHandlers(Widget& widget, const decl::Common& common) {
    widget.keyDown.attach(common.onKeyDown);
    widget.keyUp.attach(common.onKeyUp);
    widget.mouseDown.attach(common.onMouseDown);
    widget.mouseUp.attach(common.onMouseUp);
    widget.mouseWheel.attach(common.onMouseWheel);
    widget.sizeChanged.attach(common.onSizeChanged);
    widget.boundsChanged.attach(common.onBoundsChanged);
}

// Sub-step 4 of every child: the common settings, with the stretch factor 0 raised to 1.
core::MaybeError applyChildSettings(Widget& widget, const decl::Common& common, const decl::ChildSettings& child) {
    // The common settings are refused before any handler is attached, so a refused widget gets
    // none; each later step stops at its first error.
    if (core::MaybeError error = checkCommon(common)) {
        return error;
    }
    attachCommonHandlers(widget, common);
    if (core::MaybeError error = widget.setMinMaxSize96(child.minSize, child.maxSize)) {
        return error;
    }
    // A stretch factor left at 0 becomes 1 and any other value passes unchanged: 0 gives 1, 3
    // gives 3.
    if (core::MaybeError error = widget.setStretchFactor(child.stretchFactor == 0 ? 1 : child.stretchFactor)) {
        return error;
    }
    return widget.setAlignment(child.alignment);
}

template <typename W>
void store(W** cell, W* widget) {
    if (cell) {
        *cell = widget;
    }
}

class Builder {
public:
    core::MaybeError buildChild(Container& container, const decl::Widget& description) {
        // std::visit picks the build overload for the element's type; a splitter child recurses
        // through buildChild, which makes the whole build depth first.
        return std::visit([&](const auto& element) { return build(container, element); }, description.element);
    }

    void recordProperties(std::function<core::MaybeError()> apply) { properties_.push_back(std::move(apply)); }

    core::MaybeError propertyPass() {
        // Runs the closures in recording order, the main window's title first since assemble
        // records it before any child, and stops at the first error, leaving later properties
        // unset.
        for (const auto& apply : properties_) {
            if (core::MaybeError error = apply()) {
                return error;
            }
        }
        return std::nullopt;
    }

    // The widgets suspended while the window is built, released after the main window.
    const std::vector<Widget*>& suspended() const { return suspended_; }

private:
    core::MaybeError build(Container& container, const decl::HSplitter& description) {
        Created<HSplitter> created = HSplitter::Create(container);
        if (created.error) {
            return created.error;
        }
        HSplitter& splitter = *created.widget;
        // Suspended right after creation and listed, so it stays suspended while its panes arrive;
        // build resumes it after the main window.
        splitter.setSuspended(true);
        suspended_.push_back(&splitter);
        store(description.assignTo, &splitter);
        if (core::MaybeError error = applyChildSettings(splitter, description.common, description.child)) {
            return error;
        }
        for (const decl::Widget& child : description.children) {
            // Each child is built with the splitter itself as its container.
            if (core::MaybeError error = buildChild(splitter, child)) {
                return error;
            }
        }
        // A width of 0 keeps the splitter's own handle width; any other goes through
        // setHandleWidth96, whose error, if any, is the result.
        if (description.handleWidth != 0) {
            return splitter.setHandleWidth96(description.handleWidth);
        }
        return std::nullopt;
    }

    core::MaybeError build(Container& container, const decl::TextEdit& description) {
        Created<TextEdit> created = TextEdit::Create(container, {description.vScroll, description.hScroll});
        if (created.error) {
            return created.error;
        }
        TextEdit& edit = *created.widget;
        store(description.assignTo, &edit);
        // Read-only is set before the text, and both wait for the property pass; an unset optional
        // leaves that property as the control made it.
        recordProperties([&edit, readOnly = description.readOnly, text = description.text]() -> core::MaybeError {
            if (readOnly) {
                if (core::MaybeError error = edit.setReadOnly(*readOnly)) {
                    return error;
                }
            }
            if (text) {
                return edit.setText(*text);
            }
            return std::nullopt;
        });
        if (core::MaybeError error = applyChildSettings(edit, description.common, description.child)) {
            return error;
        }
        // Only the default and left alignments are accepted; the check comes after the child
        // settings, so a refused edit already carries its handlers.
        if (description.textAlignment != decl::TextAlignment::Default &&
            description.textAlignment != decl::TextAlignment::Left) {
            return unsupported("text alignment");
        }
        edit.setTextColour(description.textColour);
        edit.setMaxLength(description.maxLength);
        edit.textChanged.attach(description.onTextChanged);
        return std::nullopt;
    }

    core::MaybeError build(Container& container, const decl::PushButton& description) {
        Created<PushButton> created = PushButton::Create(container);
        if (created.error) {
            return created.error;
        }
        PushButton& button = *created.widget;
        store(description.assignTo, &button);
        recordProperties([&button, text = description.text]() -> core::MaybeError {
            return text ? button.setText(*text) : std::nullopt;
        });
        if (core::MaybeError error = applyChildSettings(button, description.common, description.child)) {
            return error;
        }
        // An image is refused; without one the button is forced to text only.
        if (!description.image.empty()) {
            return unsupported("button image");
        }
        button.showTextOnly();
        button.clicked.attach(description.onClicked);
        return std::nullopt;
    }

    core::MaybeError build(Container& container, const decl::LinkLabel& description) {
        Created<LinkLabel> created = LinkLabel::Create(container);
        if (created.error) {
            return created.error;
        }
        LinkLabel& link = *created.widget;
        store(description.assignTo, &link);
        recordProperties([&link, text = description.text]() -> core::MaybeError {
            return text ? link.setText(*text) : std::nullopt;
        });
        if (core::MaybeError error = applyChildSettings(link, description.common, description.child)) {
            return error;
        }
        // The hollow brush lets the parent's background show behind the link.
        link.setBackground(hollowBrush());
        link.linkActivated.attach(description.onLinkActivated);
        return std::nullopt;
    }

    std::vector<std::function<core::MaybeError()>> properties_;
    std::vector<Widget*> suspended_;
};

// Steps 2 to 6 of the build, on a created main window.
core::MaybeError assemble(MainWindow& window, const decl::MainWindow& description, Builder& builder) {
    // 2. Suspended, left to right.
    window.setSuspended(true);
    // The layout flag is cleared before the right-to-left settings are checked, so the window is
    // left to right whether the build goes on or not.
    SetWindowLongW(window.hwnd(), GWL_EXSTYLE, GetWindowLongW(window.hwnd(), GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
    if (description.rightToLeftLayout) {
        return unsupported("right-to-left layout");
    }
    if (description.rightToLeftReading) {
        return unsupported("right-to-left reading");
    }
    // Recorded before any child exists, so the title is the first property the pass sets.
    builder.recordProperties([&window, title = description.title]() -> core::MaybeError {
        return title ? window.setTitle(*title) : std::nullopt;
    });

    // 3. Its common settings, then its layout.
    if (core::MaybeError error = checkCommon(description.common)) {
        return error;
    }
    attachCommonHandlers(window, description.common);
    if (core::MaybeError error = window.setMinMaxSize96(description.minSize, description.maxSize)) {
        return error;
    }
    if (description.layout) {
        if (core::MaybeError error = window.clientArea().setBox(*description.layout)) {
            return error;
        }
    }

    // 4. The children, depth first.
    for (const decl::Widget& child : description.children) {
        if (core::MaybeError error = builder.buildChild(window.clientArea(), child)) {
            return error;
        }
    }

    // 5. Its remaining settings.
    if (description.size != core::Size{}) {
        return unsupported("initial size");
    }
    if (description.bounds != core::Rect{}) {
        return unsupported("bounds");
    }
    if (!description.icon.empty()) {
        return unsupported("icon");
    }
    if (!description.menuItems.empty()) {
        return unsupported("menu items");
    }
    if (!description.toolBar.items.empty()) {
        return unsupported("tool bar items");
    }
    if (!description.statusBarItems.empty()) {
        return unsupported("status bar items");
    }
    if (description.onDropFiles) {
        return unsupported("file-drop handler");
    }
    if (!description.expressions.empty() || !description.functions.empty()) {
        return unsupported("bound expressions and functions");
    }
    if (description.dataBinder) {
        return unsupported("data binding");
    }
    if (description.visible) {
        return unsupported("visibility");
    }
    // Persistence needs a settings store, which the process does not have: nothing is
    // saved or restored either way.

    // 6. The property pass, in set-up order.
    return builder.propertyPass();
}

}  // namespace

Built build(decl::MainWindow description) {
    // 1. The run operation's own reference to the main window.
    core::MaybeError error;
    // Create reports failure through error; the window is used only when error stays empty.
    std::unique_ptr<MainWindow> window = MainWindow::Create(error);
    if (error) {
        return {nullptr, std::move(error)};
    }
    // The cell is filled before assembling, as each child's is right after its creation.
    store(description.assignTo, window.get());
    Builder builder;
    if ((error = assemble(*window, description, builder))) {
        // The window is destroyed before it is ever shown and no window is returned.
        window->destroy();
        return {nullptr, std::move(error)};
    }
    // 7. Resumed, the main window first (unless it holds its layout until the loop
    // starts), then the splitters; then shown.
    if (!description.suspended) {
        window->setSuspended(false);
    }
    // In creation order, which the depth-first build makes outer splitters before those nested in
    // them.
    for (Widget* widget : builder.suspended()) {
        widget->setSuspended(false);
    }
    window->show();
    return {std::move(window), std::nullopt};
}

int runMessageLoop(MainWindow& window) {
    MSG message{};
    // Checked each turn, so the loop ends with 0 as soon as a dispatched message destroys the
    // window, even without WM_QUIT.
    while (window.handle()) {
        // GetMessageW gives -1 on failure and 0 for WM_QUIT, whose wParam becomes the exit code:
        // PostQuitMessage(3) ends the loop with 3.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            return -1;
        }
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        // A key taken as a shortcut is neither dispatched nor followed by a queue drain.
        if (message.message == WM_KEYDOWN && checkShortcutKey(message)) {
            continue;
        }
        // With no handle left, IsDialogMessageW is skipped and the message is dispatched normally;
        // otherwise the dialog manager takes navigation keys such as Tab, and only messages it
        // declines are translated and dispatched.
        if (!window.handle() || !IsDialogMessageW(window.handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Queued UI work runs after every message that was not a shortcut, the registered wake-up
        // message included, which only serves to get here.
        UiQueue::instance().drain();
    }
    return 0;
}

RunResult run(decl::MainWindow description) {
    Built built = build(std::move(description));
    // A failed build gives exit code 0 with the error, and the loop never starts.
    if (built.error) {
        return {0, std::move(built.error)};
    }
    built.window->start();
    return {runMessageLoop(*built.window), std::nullopt};
}

}  // namespace vornhalt::toolkit
