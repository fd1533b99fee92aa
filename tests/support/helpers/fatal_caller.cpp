// Started by the logger tests, which read its standard error and exit status.
//   fatal_caller text TEXT   calls the fatal call with TEXT
//   fatal_caller open        starts the URL opener as the site link does, fatal on failure
//   fatal_caller gated READY GO TEXT   signals the event READY, waits for the event GO (so that
//                            a test can attach to this process's console), then calls the fatal call
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "core/utf.h"
#include "platform/launcher.h"
#include "platform/logger.h"

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) return 2;
    const auto utf8 = [](const wchar_t* text) {
        return vornhalt::core::utf8FromUtf16(reinterpret_cast<const char16_t*>(text));
    };
    const std::string mode = utf8(arguments[1]);
    if (mode == "text" && count == 3) vornhalt::platform::fatal({utf8(arguments[2])});
    if (mode == "gated" && count == 5) {
        const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[2]);
        const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, arguments[3]);
        if (ready == nullptr || go == nullptr || !SetEvent(ready)) return 3;
        if (WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 4;
        vornhalt::platform::fatal({utf8(arguments[4])});
    }
    if (mode == "open") {
        vornhalt::platform::Command command =
            vornhalt::platform::makeCommand("rundll32", {"url.dll,FileProtocolHandler", "https://vornhalt.example/"});
        if (auto error = vornhalt::platform::startCommand(command)) vornhalt::platform::fatal(*error);
        return 0;
    }
    return 2;
}
