/*
 * Builds the program's window through toolkit::build from a declarative description and keeps raw
 * pointers to its controls, which the description hands to the build by address; tests read them
 * only after open() returns an empty string. The button's and link's handlers write into this
 * object's counters and list. The hooks run shortcut keys, dialog keys and the UI queue around
 * each pumped message. They, window(), hwnd() and sendClicked() all need a successful open()
 * first.
 */
#pragma once

// The program's window, built in this process by the toolkit from a description of the same
// shape as the program's, with handlers that record what they receive.

#include <windows.h>

#include <string>
#include <vector>

#include "core/escape.h"
#include "tests/support/pump.h"
#include "tests/support/site_settings.h"
#include "tests/support/windows.h"
#include "toolkit/focus.h"
#include "toolkit/link_label.h"
#include "toolkit/push_button.h"
#include "toolkit/run.h"
#include "toolkit/splitter.h"
#include "toolkit/text_edit.h"
#include "toolkit/ui_queue.h"

namespace vornhalt::testing {

struct ProgramWindow {
    toolkit::TextEdit* inTE = nullptr;
    toolkit::TextEdit* outTE = nullptr;
    toolkit::HSplitter* splitter = nullptr;
    toolkit::PushButton* button = nullptr;
    toolkit::LinkLabel* link = nullptr;
    int escapes = 0;
    std::vector<toolkit::LinkRecord> activations;
    toolkit::Built built;

    // The handlers capture this, so the object must stay where it is, neither moved nor copied,
    // for as long as the built window can call them.
    toolkit::decl::MainWindow description() {
        namespace decl = toolkit::decl;
        return decl::MainWindow{
            .title = "Mirovane - tarnwise for blogs",
            .minSize = {800, 600},
            .layout = decl::VBox{},
            .children =
                {
                    decl::HSplitter{
                        .assignTo = &splitter,
                        .children =
                            {
                                decl::TextEdit{.assignTo = &inTE,
                                               .vScroll = true,
                                               .maxLength = std::numeric_limits<int>::max()},
                                decl::TextEdit{.assignTo = &outTE, .vScroll = true, .readOnly = true},
                            },
                    },
                    decl::PushButton{
                        .assignTo = &button,
                        .text = "ESCAPE CODE",
                        .onClicked =
                            [this] {
                                ++escapes;
                                // setText's result, which the tests compare with std::nullopt, is
                                // dropped, so a click only counts and copies the escaped input
                                // text.
                                static_cast<void>(outTE->setText(core::escapeHtml(inTE->text())));
                            },
                    },
                    decl::LinkLabel{
                        .assignTo = &link,
                        .text = siteMarkup,
                        .onLinkActivated = [this](const toolkit::LinkRecord& record) { activations.push_back(record); },
                    },
                },
        };
    }

    // Builds, shows and starts the window; gives the build's error text, empty on success.
    std::string open() {
        // Each call replaces what an earlier open() built; on an error the window is never
        // started.
        built = toolkit::build(description());
        if (built.error) {
            return built.error->text;
        }
        built.window->start();
        // Runs the messages that starting the window queued, so the window is shown and laid out
        // when open() returns.
        pumpPending(hooks());
        return {};
    }

    toolkit::MainWindow& window() const { return *built.window; }
    HWND hwnd() const { return built.window->hwnd(); }

    // The message loop's handling of one message and of the queued work after it.
    PumpHooks hooks() const {
        // A raw pointer: the hooks are good only while built still holds this window.
        toolkit::MainWindow* window = built.window.get();
        return PumpHooks{
            [window](MSG& message) {
                // A shortcut handler sees key-downs first; true marks the message as handled, so
                // the dialog handling below never gets it.
                if (message.message == WM_KEYDOWN && toolkit::checkShortcutKey(message)) {
                    return true;
                }
                // Until the window has a handle nothing is handled here; after that,
                // IsDialogMessageW handles Tab and other dialog keys.
                return window->handle() && IsDialogMessageW(window->handle(), &message) != FALSE;
            },
            [] { toolkit::UiQueue::instance().drain(); },
        };
    }

    bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = pumpDeadlineMs) const {
        return testing::pumpUntil(condition, timeoutMs, hooks());
    }
    void pump() const { pumpPending(hooks()); }

    // What the escape button itself sends its parent when it is clicked.
    void sendClicked() const {
        // The notification code goes in the high word and the control ID in the low word.
        // SendMessageW is synchronous, so the click handler has run when this returns.
        SendMessageW(GetParent(button->hwnd()), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(button->hwnd()), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button->hwnd()));
    }
};

}  // namespace vornhalt::testing
