// The cases under Google Benchmark. Besides the library's own flags it takes
// --fixture-source=PATH, the source-code fixture (default: the one made at build time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cases.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The build-time fixture path is the default; each --fixture-source= replaces it, so the last
    // one given wins.
    std::string source = VORNHALT_BENCH_SOURCE_FIXTURE;
    constexpr std::string_view sourceFlag = "--fixture-source=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // benchmark::Initialize has already removed the flags it recognises from argv, so any
        // remaining argument without the prefix is unknown and ends the run with code 2.
        if (argument.substr(0, sourceFlag.size()) == sourceFlag) {
            source = std::string(argument.substr(sourceFlag.size()));
        } else {
            std::fprintf(stderr, "vornhalt_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    std::string error;
    // Static so the cases outlive this loop: each registered lambda captures its Case by reference
    // and runs later, inside RunSpecifiedBenchmarks.
    static const std::vector<vornhalt::bench::Case> cases = vornhalt::bench::makeCases(source, error);
    if (cases.empty()) {
        std::fprintf(stderr, "vornhalt_bench: %s\n", error.c_str());
        return 1;
    }
    for (const vornhalt::bench::Case& c : cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(c.run());
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
