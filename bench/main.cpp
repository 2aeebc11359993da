// ondrel-bench: both plug-ins through their records, the straightforward engines, the floor of
// one filter section and ZamDelay for comparison; then the ratios the targets are stated in.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "RatioReport.h"
#include "ZamDelaySetup.h"

namespace {

// The machines these run on are shared: every benchmark runs ten short repetitions in a
// random order among the others, so that a disturbance hits no figure throughout, and the
// report takes each figure's fastest. Flags given on the command line come later and win.
std::vector<char*> withDefaultFlags(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.05";
    std::vector<char*> args = {argv[0], repetitions, interleaving, minTime};
    args.insert(args.end(), argv + 1, argv + argc);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ondrel::bench;
    std::vector<char*> args = withDefaultFlags(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const std::string lite = ONDREL_LITE_PLUGIN;
    const std::string stereo = ONDREL_PLUGIN;
    registerFloorBenchmarks();
    registerZamDelayBenchmarks(findZamDelay());
    registerEngineBenchmarks(lite, stereo);
    registerStraightforwardBenchmarks();
    registerLifecycleBenchmarks(lite, stereo);
    registerParameterChangeBenchmarks(lite, stereo);
    registerFormatBenchmarks({ONDREL_LITE_VST3_PLUGIN, ONDREL_LITE_CLAP_PLUGIN},
                             {ONDREL_VST3_PLUGIN, ONDREL_CLAP_PLUGIN});

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout);
    benchmark::Shutdown();
    return 0;
}
