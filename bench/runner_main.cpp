// The cases without Google Benchmark, for the Windows build (the library is not built for
// MinGW here). Each case runs once to warm up, then in batches sized to take at least
// --min-time seconds (default 0.2); the median of three batches is reported, by wall-clock
// time. One line per case: name, nanoseconds per run, bytes per run, MB/s (10^6 bytes).
// Flags: --fixture-source=PATH, --filter=TEXT (cases whose name contains TEXT), --min-time=S.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cases.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::size_t sink;

double secondsFor(const vornhalt::bench::Case& c, std::size_t runs) {
    std::size_t keep = 0;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < runs; ++i) keep += c.run();
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    sink = keep;
    return elapsed.count();
}

double nanosecondsPerRun(const vornhalt::bench::Case& c, double minTime) {
    secondsFor(c, 1);
    std::size_t runs = 1;
    double seconds = secondsFor(c, runs);
    while (seconds < minTime) {
        const double scale = seconds > 0 ? 1.4 * minTime / seconds : 10.0;
        runs = std::max(runs + 1, static_cast<std::size_t>(static_cast<double>(runs) * std::min(scale, 10.0)));
        seconds = secondsFor(c, runs);
    }
    double batches[3] = {seconds / static_cast<double>(runs), 0, 0};
    for (int b = 1; b < 3; ++b) batches[b] = secondsFor(c, runs) / static_cast<double>(runs);
    std::sort(std::begin(batches), std::end(batches));
    return batches[1] * 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source = VORNHALT_BENCH_SOURCE_FIXTURE;
    std::string filter;
    double minTime = 0.2;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&](std::string_view flag, std::string& out) {
            if (argument.substr(0, flag.size()) != flag) return false;
            out = std::string(argument.substr(flag.size()));
            return true;
        };
        std::string text;
        if (value("--fixture-source=", source) || value("--filter=", filter)) continue;
        if (value("--min-time=", text)) {
            minTime = std::atof(text.c_str());
            if (minTime > 0) continue;
        }
        std::fprintf(stderr, "bench_runner: bad argument %s\n", argv[i]);
        return 2;
    }

    std::string error;
    const std::vector<vornhalt::bench::Case> cases = vornhalt::bench::makeCases(source, error);
    if (cases.empty()) {
        std::fprintf(stderr, "bench_runner: %s\n", error.c_str());
        return 1;
    }
    for (const vornhalt::bench::Case& c : cases) {
        if (c.name.find(filter) == std::string::npos) continue;
        const double ns = nanosecondsPerRun(c, minTime);
        std::printf("%s\t%.1f\t%zu\t%.1f\n", c.name.c_str(), ns, c.bytes, static_cast<double>(c.bytes) * 1e3 / ns);
        std::fflush(stdout);
    }
    return 0;
}
