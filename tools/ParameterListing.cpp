#include "ParameterListing.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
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

// The columns' narrowest widths, as they were before names grew them.
constexpr std::size_t kNameWidth = 14;
constexpr std::size_t kValueWidth = 9;
constexpr std::size_t kDisplayWidth = 12;

// Six decimals when they read back as the same float, else as many digits as that takes, so
// that a listed value pasted into --set sets exactly that value.
std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    if (std::strtof(text, nullptr) != value)
        std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// One parameter's line: what --set takes and what the plug-in shows; a format that exchanges
// plain values has that value in place of the label, which it puts into the display.
struct Row {
    std::string name;
    std::string value;
    std::string display;
    std::string last;
    bool plain = false;
};

Row rowOf(const host::Plugin& plugin, const OwnParameters& own, int32_t index) {
    Row row{trimmed(plugin.parameterName(index)),
            valueText(own.tableValue(index, plugin.parameter(index))),
            trimmed(plugin.parameterDisplay(index)), trimmed(plugin.parameterLabel(index))};
    if (const char* restriction = plugin.parameterRestriction(index)) {
        row.last += std::string(row.last.empty() ? "" : " ") + "(" + restriction + ", not set)";
    }
    if (const std::optional<double> plain = plugin.plainParameter(index)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", *plain);
        row.last = text;
        row.plain = true;
    }
    return row;
}

}  // namespace

void printParameters(host::Plugin& plugin, std::FILE* out) {
    std::fprintf(out, "%d input%s, %d output%s: %s\n", plugin.numInputs(),
                 plugin.numInputs() == 1 ? "" : "s", plugin.numOutputs(),
                 plugin.numOutputs() == 1 ? "" : "s", inputsText(plugin).c_str());
    std::vector<Row> rows;
    const OwnParameters own = ownParameters(plugin);
    for (int32_t index = 0; index < plugin.numParameters(); ++index)
        rows.push_back(rowOf(plugin, own, index));
    // Each column as wide as its widest entry, at least as wide as it always was.
    std::size_t nameWidth = kNameWidth, valueWidth = kValueWidth, displayWidth = kDisplayWidth;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        valueWidth = std::max(valueWidth, row.value.size());
        displayWidth = std::max(displayWidth, row.display.size());
    }
    const bool plain =
        std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.plain; });
    std::fprintf(out, "%-5s  %-*s %-*s %-*s %s\n", "index", int(nameWidth), "name", int(valueWidth),
                 "value", int(displayWidth), "display", plain ? "plain" : "label");
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        std::fprintf(out, "%5zu  %-*s %-*s %-*s %s\n", index, int(nameWidth), row.name.c_str(),
                     int(valueWidth), row.value.c_str(), int(displayWidth), row.display.c_str(),
                     row.last.c_str());
    }
    const int32_t current = plugin.program();
    const std::vector<std::string> names = plugin.programNames();
    if (names.empty()) std::fprintf(out, "no programs\n");
    if (!names.empty()) std::fprintf(out, "programs (current %d):\n", current);
    for (std::size_t p = 0; p < names.size(); ++p) {
        std::fprintf(out, "%5zu%s %s\n", p, int32_t(p) == current ? "*" : " ", names[p].c_str());
    }
    if (!own) return;
    std::fprintf(out, "presets (--preset NAME):\n");
    for (int32_t k = 0; k < own.description->numPresets(); ++k) {
        const PresetDescription& preset = own.description->preset(k);
        std::fprintf(out, "  %-24s %s\n", preset.name, preset.description);
    }
}

}  // namespace ondrel::render
