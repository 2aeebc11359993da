#include "ParameterListing.h"

#include <string>
#include <vector>

#include "ParameterLookup.h"

namespace ondrel::render {

namespace {

std::string channelMapping(int32_t inputs) {
    if (inputs == 0) return "it hears no input";
    if (inputs == 1) return "it hears the mean of the file's channels";
    return "the file's channels feed the first inputs in order and the others hear silence; a "
           "mono file feeds the first two";
}

std::string channels(int32_t n) { return std::to_string(n) + (n == 1 ? " channel" : " channels"); }

// Every bus by name when there is more than the one main bus, a side chain marked as such.
std::string inputsText(const host::Plugin& plugin) {
    const std::vector<host::InputBus> buses = plugin.inputBuses();
    const bool plain = buses.size() == 1 && buses.front().main;
    if (plain || buses.empty()) return channelMapping(plugin.numInputs());
    std::string text;
    for (const host::InputBus& bus : buses) {
        text += text.empty() ? "" : "; ";
        text += (bus.main ? "main input \"" : "side-chain input \"") + bus.name + "\" (" +
                channels(bus.channels) +
                "): " + (bus.main ? channelMapping(bus.channels) : "it hears silence");
    }
    return text;
}

}  // namespace

void printParameters(host::Plugin& plugin, std::FILE* out) {
    std::fprintf(out, "%d input%s, %d output%s: %s\n", plugin.numInputs(),
                 plugin.numInputs() == 1 ? "" : "s", plugin.numOutputs(),
                 plugin.numOutputs() == 1 ? "" : "s", inputsText(plugin).c_str());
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
}

}  // namespace ondrel::render
