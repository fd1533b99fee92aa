#pragma once

#include <memory>

#include "core/error.h"
#include "toolkit/description.h"
#include "toolkit/main_window.h"

namespace vornhalt::toolkit {

// The run operation's result: the message loop's exit code and no error, or, when the
// window could not be built, 0 and the error.
struct RunResult {
    int exitCode = 0;
    core::MaybeError error;
};

// Builds the window from its description, shows and starts it, and runs the message loop
// until the window is destroyed.
RunResult run(decl::MainWindow description);

// The build alone, up to and including the show: created hidden and suspended, its own
// settings and layout, the children depth first (each stored into its cell right after its
// creation), the remaining settings, the property pass in set-up order, then resumed (the
// main window, then the splitters) and shown. A failure destroys the window, which has not
// been shown, and gives the error.
struct Built {
    std::unique_ptr<MainWindow> window;
    core::MaybeError error;
};
Built build(decl::MainWindow description);

// The message loop: while the window's handle is non-zero, GetMessage (-1 on failure, the
// wParam of WM_QUIT), the shortcut check of a WM_KEYDOWN, IsDialogMessage on the window,
// else TranslateMessage and DispatchMessage, then the UI thread's queued work. 0 once the
// window has been destroyed.
int runMessageLoop(MainWindow& window);

}  // namespace vornhalt::toolkit
