/*
 * Turns each run into a cost per frame or per call, keeps the lowest cost seen under each name,
 * and prints ratios between those figures at the end. ReportRuns fills the two maps while the
 * benchmarks run, so printSummary has to come after them. Figures are found by exact name. A name
 * without a figure gives NaN, which passes through the divisions, so a partial run still prints a
 * summary.
 */
#include "RatioReport.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchmarkNames.h"
#include "BlockMeasure.h"

namespace ondrel::bench {
namespace {

// Limits a ratio, not a time: 6 ns over a base of 5 ns gives 1.2, which meets an atMost of 1.5.
struct Target {
    std::string figure;  // the engine benchmark
    std::string base;    // what it is divided by
    double atMost;
};

// The pattern may take up to three doubles and nothing else; snprintf ignores arguments left over.
// Text beyond 63 characters is cut off.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::string ratio(double a, double b) {
    // The dash is padded to six characters, the width of %6.2f, to keep the columns aligned.
    return std::isnan(a) || std::isnan(b) ? "   -  " : format("%6.2f", a / b);
}

struct Row {
    const char* plugin;
    const char* entry;
};
// These three pairs times the three kSettings give the nine table rows. The strings in kSettings
// must equal the setting names in Settings.cpp.
constexpr Row kRows[] = {{kLite, kReplacing}, {kStereo, kReplacing}, {kStereo, kAccumulating}};
constexpr const char* kSettings[] = {"default", "heaviest", "digital4"};

// Other work on the machine only ever adds time, so each figure is its fastest repetition.
void keepFastest(std::map<std::string, double>& figures, const std::string& name, double ns) {
    // emplace leaves an existing entry alone, so repetitions of 5.2, 4.9 and 5.0 end with 4.9.
    const auto [at, added] = figures.emplace(name, ns);
    if (!added && ns < at->second) at->second = ns;
}

}  // namespace

// Each repetition is shown; the means and spreads of counters that hold frame counts would
// read as nonsense, so the aggregates are not.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    // A copy, because the runs arrive const and their counters are rewritten below.
    std::vector<Run> shown;
    for (const Run& run : runs)
        if (run.run_type != Run::RT_Aggregate) shown.push_back(run);
    if (shown.empty()) return;
    for (Run& run : shown) {
        // A failed run stays in the list so that its message is printed, but gives no figure.
        if (run.error_occurred) continue;
        auto frames = run.counters.find(kFramesCounter);
        // The accumulated time is in seconds over all iterations. With 1000 iterations of 512
        // frames in 2.56 ms of CPU time, 2,560,000 ns / 512,000 frames is 5 ns per frame.
        const double cpuNs = run.cpu_accumulated_time * 1e9;
        if (frames != run.counters.end()) {
            // Replaces the frame count before the base class prints the run, so the console column
            // shows the cost itself.
            frames->second.value = cpuNs / frames->second.value;
            keepFastest(nsPerFrame, run.benchmark_name(), frames->second.value);
        } else {
            // Without a frame counter the benchmark is timed by the call, so the time is divided
            // by iterations.
            keepFastest(nsPerCall, run.benchmark_name(), cpuNs / double(run.iterations));
        }
    }
    ConsoleReporter::ReportRuns(shown);
}

double RatioReporter::perFrame(const std::string& name) const {
    auto found = nsPerFrame.find(name);
    return found == nsPerFrame.end() ? NAN : found->second;
}

double RatioReporter::perCall(const std::string& name) const {
    auto found = nsPerCall.find(name);
    return found == nsPerCall.end() ? NAN : found->second;
}

void RatioReporter::printSummary(std::ostream& out) const {
    const double floor = perFrame(kFloor);
    // The setting text must match the one ZamDelay is registered with.
    const std::string zamName = engineName(kZamDelay, kReplacing, "375ms", kNoise);
    const double zam = perFrame(zamName);
    out << "\nFloor, one high-pass section's recurrence: " << format("%.2f", floor)
        << " ns/frame (low-pass section: " << format("%.2f", perFrame(kLowPassFloor)) << ")\n"
        << "ZamDelay, 375 ms, feedback 0.4, LPF 4 kHz, dry/wet 0.5: " << format("%.2f", zam)
        << " ns/frame (after an impulse: "
        << format("%.2f", perFrame(engineName(kZamDelay, kReplacing, "375ms", kSilence))) << ")\n\n"
        << "ns/frame, noise input                       ns   xfloor  xZamDelay  "
           "xstraightfwd   silence/noise\n";
    for (const Row& row : kRows)
        for (const char* setting : kSettings) {
            const std::string noise = engineName(row.plugin, row.entry, setting, kNoise);
            const std::string silence = engineName(row.plugin, row.entry, setting, kSilence);
            const double ns = perFrame(noise);
            char line[160];
            // The last column divides silence by noise, so a value above 1 means that the decaying
            // tail costs more than a steady signal.
            std::snprintf(line, sizeof line, "%-40s %7.2f  %s     %s       %s         %s\n",
                          noise.c_str(), ns, ratio(ns, floor).c_str(), ratio(ns, zam).c_str(),
                          ratio(ns, perFrame(straightforwardName(noise))).c_str(),
                          ratio(perFrame(silence), ns).c_str());
            out << line;
        }

    const std::string liteHeavy = engineName(kLite, kReplacing, "heaviest", kNoise);
    const std::string stereoHeavy = engineName(kStereo, kReplacing, "heaviest", kNoise);
    const std::vector<Target> targets = {
        {liteHeavy, kFloor, 1.5},
        {liteHeavy, zamName, 0.7},
        {stereoHeavy, kFloor, 2.5},
        {stereoHeavy, zamName, 1.2},
        {engineName(kLite, kReplacing, "default", kNoise), zamName, 0.4},
        {engineName(kStereo, kReplacing, "default", kNoise), zamName, 0.4},
    };
    out << "\nTargets\n";
    for (const Target& target : targets) {
        // A missing figure or base makes this NaN, which is tested first below because NaN <=
        // atMost is false and would read as missed.
        const double value = perFrame(target.figure) / perFrame(target.base);
        out << "  " << target.figure << " / " << target.base << " = " << format("%.2f", value)
            << " (at most " << format("%.1f", target.atMost) << "): "
            << (std::isnan(value)        ? "not measured"
                : value <= target.atMost ? "met"
                                         : "missed")
            << "\n";
    }
    int slowerAfterImpulse = 0, slowerThanStraightforward = 0;
    for (const auto& [name, ns] : nsPerFrame) {
        const auto cut = name.rfind('/');
        if (name.compare(0, cut, kStraightforward) == 0) continue;
        if (name.substr(cut + 1) == kSilence) {
            const double noise = perFrame(name.substr(0, cut + 1) + kNoise);
            // With noise at 10 ns the limit is 11, so 12 counts and 10.5 does not. A missing noise
            // figure compares false and is not counted.
            if (ns > 1.1 * noise) ++slowerAfterImpulse;
        }
        const double plain = perFrame(straightforwardName(name));
        // Names without a counterpart, such as the floor and ZamDelay, give NaN and are left out.
        if (!std::isnan(plain) && ns > plain) ++slowerThanStraightforward;
    }
    out << "  settings where impulse+silence costs more than 1.1x noise: " << slowerAfterImpulse
        << "\n  engine figures slower than the straightforward version: "
        << slowerThanStraightforward
        << "\n\nCalls through the record (lifecycle, and each parameter change with the next "
           "block's recomputation), ns per call\n";
    for (const auto& [name, ns] : nsPerCall)
        out << "  " << name << ": " << format("%.0f", ns) << "\n";
}

}  // namespace ondrel::bench
