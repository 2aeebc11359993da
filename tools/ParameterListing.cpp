#include "ParameterListing.h"

#include <string>
#include <vector>

#include "OwnEffects.h"
#include "ParameterLookup.h"

namespace ondrel::render {

namespace {

std::string channelMapping(int32_t inputs) {
    if (inputs == 0) return "it hears no input";
    if (inputs == 1) return "it hears the mean of the file's channels";
    return "the file's channels feed the first inputs in order and the others hear silence; a "
           "mono file feeds the first two";
}

}  // namespace

void printParameters(host::Plugin& plugin, std::FILE* out) {
    std::fprintf(out, "%d input%s, %d output%s: %s\n", plugin.numInputs(),
                 plugin.numInputs() == 1 ? "" : "s", plugin.numOutputs(),
                 plugin.numOutputs() == 1 ? "" : "s", channelMapping(plugin.numInputs()).c_str());
    std::fprintf(out, "%-5s  %-14s %-9s %-12s %s\n", "index", "name", "value", "display", "label");
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        std::fprintf(out, "%5d  %-14s %-9.6f %-12s %s\n", index,
                     trimmed(plugin.parameterName(index)).c_str(), plugin.parameter(index),
                     trimmed(plugin.parameterDisplay(index)).c_str(),
                     trimmed(plugin.parameterLabel(index)).c_str());
    }
    const int32_t current = plugin.program();
    const std::vector<std::string> names = plugin.programNames();
    std::fprintf(out, "programs (current %d):\n", current);
    for (std::size_t p = 0; p < names.size(); ++p) {
        std::fprintf(out, "%5zu%s %s\n", p, int32_t(p) == current ? "*" : " ", names[p].c_str());
    }
    const OwnParameters own = ownParameters(plugin);
    if (!own) return;
    std::fprintf(out, "presets (--preset NAME):\n");
    for (int32_t k = 0; k < own.description->numPresets(); ++k) {
        const PresetDescription& preset = own.description->preset(k);
        std::fprintf(out, "  %-24s %s\n", preset.name, preset.description);
    }
}

}  // namespace ondrel::render
