// The groups of benchmarks, registered at start-up once the plug-ins are loaded.
#pragma once

#include <string>

namespace ondrel::bench {

// Both plug-ins through their records, at every setting and input, in blocks of 512 frames.
void registerEngineBenchmarks(const std::string& lite, const std::string& stereo);
// The plain frame-by-frame engines of the tests, at the same settings and inputs.
void registerStraightforwardBenchmarks();
// One filter section's recurrence alone, the same arithmetic in a tight loop.
void registerFloorBenchmarks();
// ZamDelay through its record; skipped when it is not installed (an empty path).
void registerZamDelayBenchmarks(const std::string& zamDelay);
// Instantiation, program changes and a sweep over all parameters through the record.
void registerLifecycleBenchmarks(const std::string& lite, const std::string& stereo);
// One change of each parameter and the next block's recomputation of what it derives.
void registerParameterChangeBenchmarks(const std::string& lite, const std::string& stereo);

// An effect's VST 3 bundle and CLAP file.
struct FormatPaths {
    std::string vst3;
    std::string clap;
};
// Both effects through their VST 3 and CLAP builds, as those hosts call them.
void registerFormatBenchmarks(const FormatPaths& lite, const FormatPaths& stereo);

}  // namespace ondrel::bench
