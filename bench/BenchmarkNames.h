// How the benchmarks are named, so that the summary finds each figure it divides.
#pragma once

#include <string>

namespace ondrel::bench {

// The lifecycle and parameter-change benchmarks spell these two effect names out as literals, so a
// rename here does not reach them.
inline constexpr const char* kLite = "OndrelLite";
inline constexpr const char* kStereo = "Ondrel";
inline constexpr const char* kReplacing = "processReplacing";
inline constexpr const char* kAccumulating = "process";
inline constexpr const char* kVst3Process = "vst3-process";
inline constexpr const char* kClapProcess = "clap-process";
inline constexpr const char* kHostTempo = "host-tempo";
inline constexpr const char* kNoise = "noise";
inline constexpr const char* kSilence = "impulse+silence";
inline constexpr const char* kStraightforward = "Straightforward";
inline constexpr const char* kFloor = "Floor/HighPassSection";
inline constexpr const char* kLowPassFloor = "Floor/LowPassSection";
inline constexpr const char* kZamDelay = "ZamDelay";

// "<plug-in>/<entry>/<setting>/<input>"
inline std::string engineName(const std::string& plugin, const std::string& entry,
                              const std::string& setting, const std::string& input) {
    // With kZamDelay, kReplacing, "375ms" and kNoise this gives
    // "ZamDelay/processReplacing/375ms/noise". No part is escaped, so a slash inside one would add
    // a level to the name.
    return plugin + "/" + entry + "/" + setting + "/" + input;
}

// The prefix goes in front of a complete engine name, so dropping "Straightforward/" leaves the
// name of its counterpart.
inline std::string straightforwardName(const std::string& engine) {
    return std::string(kStraightforward) + "/" + engine;
}

}  // namespace ondrel::bench
