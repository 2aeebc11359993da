// ondrel-bench: both plug-ins through their records, the straightforward engines, the floor of
// one filter section and ZamDelay for comparison; then the ratios the targets are stated in.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "Benchmarks.h"
#include "RatioReport.h"
#include "ZamDelaySetup.h"

int main(int argc, char** argv) {
    using namespace ondrel::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const std::string lite = ONDREL_LITE_PLUGIN;
    const std::string stereo = ONDREL_PLUGIN;
    registerFloorBenchmarks();
    registerZamDelayBenchmarks(findZamDelay());
    registerEngineBenchmarks(lite, stereo);
    registerStraightforwardBenchmarks();
    registerLifecycleBenchmarks(lite, stereo);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout);
    benchmark::Shutdown();
    return 0;
}
