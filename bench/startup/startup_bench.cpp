// Start-up of the program beside a minimal Win32 program that creates the same window and
// controls directly, in one run, the two started in turn (alternating which goes first).
// Timed from just before CreateProcess until, watched from outside about every millisecond:
//   shown:    the window is visible (for reference);
//   laid out: the window is visible and the splitter, both edits, the button and the link
//             have non-zero sizes (the first applied layout);
//   focused:  also the input edit has the keyboard focus.
// One untimed round first (Wine's first start of a program in a prefix is slower).
//   startup_bench.exe --program=PATH --minimal=PATH [--runs=N]   (default 15)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/outside/outside.h"

namespace {

using namespace vornhalt;

constexpr double ratioTarget = 1.2;

struct Program {
    const char* name;
    std::wstring path;
    const wchar_t* className;
    std::vector<double> shown;
    std::vector<double> laidOut;
    std::vector<double> focused;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One start: the two times, or a failure.
std::string startOnce(Program& program, bool keep) {
    bench::Started started;
    bench::EscapeWindow window;
    const double start = bench::now();
    if (std::string failure = started.start(program.path); !failure.empty()) {
        return failure;
    }
    HWND main = nullptr;
    double shown = 0;
    double laidOut = 0;
    const bool ready = bench::pollUntil(started.process(), 60, [&] {
        if (!main) {
            main = bench::topLevelWindow(started.id(), program.className);
        }
        if (!main || !IsWindowVisible(main)) {
            return false;
        }
        if (shown == 0) {
            shown = bench::now() - start;
        }
        if (!window.find(main)) {
            return false;
        }
        if (laidOut == 0 && window.laidOut()) {
            laidOut = bench::now() - start;
        }
        return laidOut != 0 && window.focus() == window.input;
    });
    const double focused = bench::now() - start;
    const DWORD exitCode = started.close(main);
    if (!ready) {
        return main ? "the window was not laid out with the focus in the input edit within 60 s"
                    : "no window of the class appeared within 60 s";
    }
    if (exitCode != 0) {
        return "it did not end with status 0 after WM_CLOSE (status " + std::to_string(exitCode) + ")";
    }
    if (keep) {
        program.shown.push_back(shown);
        program.laidOut.push_back(laidOut);
        program.focused.push_back(focused);
    }
    return {};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Program programs[2] = {{"vornhalt.exe", {}, L"Vornhalt.MainWindow", {}, {}, {}},
                           {"minimal_window.exe", {}, L"VornhaltMinimal.MainWindow", {}, {}, {}}};
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        if (argument.starts_with(L"--program=")) {
            programs[0].path = argument.substr(10);
        } else if (argument.starts_with(L"--minimal=")) {
            programs[1].path = argument.substr(10);
        } else if (argument.starts_with(L"--runs=") && (runs = _wtoi(argv[i] + 7)) > 0) {
        } else {
            programs[0].path.clear();
            break;
        }
    }
    if (programs[0].path.empty() || programs[1].path.empty()) {
        std::fprintf(stderr, "usage: startup_bench.exe --program=PATH --minimal=PATH [--runs=N]\n");
        return 2;
    }

    for (int round = -1; round < runs; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            Program& program = programs[(round + 2 + turn) % 2];
            if (std::string failure = startOnce(program, round >= 0); !failure.empty()) {
                std::fprintf(stderr, "startup_bench: %s: %s\n", program.name, failure.c_str());
                return 1;
            }
        }
    }

    std::printf("start-up: %d starts of each, alternating; from CreateProcess until seen from outside\n", runs);
    std::printf("%-20s %14s %16s %10s %10s %16s\n", "program", "shown: median", "laid out: median", "min", "max",
                "focused: median");
    for (const Program& program : programs) {
        std::printf("%-20s %11.1f ms %13.1f ms %7.1f ms %7.1f ms %13.1f ms\n", program.name,
                    median(program.shown) * 1e3, median(program.laidOut) * 1e3,
                    *std::min_element(program.laidOut.begin(), program.laidOut.end()) * 1e3,
                    *std::max_element(program.laidOut.begin(), program.laidOut.end()) * 1e3,
                    median(program.focused) * 1e3);
    }
    const double ratio = median(programs[0].laidOut) / median(programs[1].laidOut);
    const double focusRatio = median(programs[0].focused) / median(programs[1].focused);
    std::printf("\nstart to first applied layout: %.2f x the minimal program (target <= %.1f): %s\n", ratio,
                ratioTarget, ratio <= ratioTarget ? "met" : "MISSED");
    std::printf("start to the focus in the input edit: %.2f x the minimal program (for reference)\n", focusRatio);
    return 0;
}
