// What the user asked ondrel-render to do, read from its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Transport.h"

namespace ondrel::render {

// One --set NAME=VALUE or --set-text NAME=TEXT: NAME still to be matched against the plug-in's
// parameters, TEXT against what the parameter shows.
struct ParameterAssignment {
    std::string parameter;
    float value = 0.0f;
    std::optional<std::string> text;
};

struct RenderOptions {
    std::string plugin = "ondrel";
    int program = 0;
    std::optional<std::string> preset;  // a factory preset of our effects, by name
    std::vector<ParameterAssignment> assignments;
    std::optional<double> tailSeconds;            // empty: until the output has gone quiet
    std::optional<double> tempo;                  // empty: 120 bpm, and our effects keep their own
    std::vector<host::TempoChange> tempoChanges;  // later tempi of the map, in time order
    int meterNumerator = 4;
    int meterDenominator = 4;
    int blockSize = 512;
    std::optional<double> timeoutSeconds;  // empty: the plug-in may take as long as it takes
    bool pcm24 = false;
    std::string plot;  // a picture of the output's echoes to write; empty: none
    bool list = false;
    bool help = false;
    bool version = false;
    std::string input;
    std::string output;
};

// Throws CommandLineError naming the offending argument.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;
extern const char* const kVersion;

}  // namespace ondrel::render
