// What the user asked ondrel-render to do, read from its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::render {

// One --set NAME=VALUE: NAME still to be matched against the plug-in's parameters.
struct ParameterAssignment {
    std::string parameter;
    float value;
};

struct RenderOptions {
    std::string plugin = "ondrel";
    int program = 0;
    std::vector<ParameterAssignment> assignments;
    std::optional<double> tailSeconds;  // empty: until the output has gone quiet
    int blockSize = 512;
    bool pcm24 = false;
    bool list = false;
    bool help = false;
    std::string input;
    std::string output;
};

// Throws CommandLineError naming the offending argument.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace ondrel::render
