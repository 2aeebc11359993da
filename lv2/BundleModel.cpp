/*
 * Turns a described effect into the plain model of an LV2 bundle, with its control ports and
 * presets. describeBundle makes a port of each parameter, then collects the presets: first the
 * effect's programs without repeats, then the factory presets. Port defaults and preset values
 * both pass through portValue, so a preset speaks the same scale as the ports it sets.
 */
#include "BundleModel.h"

#include <algorithm>
#include <utility>

#include "FormatTexts.h"
#include "PortValue.h"

namespace ondrel::lv2 {
namespace {

std::string valueText(const ParameterDescription& parameter, float value) {
    char text[2 * kParameterTextSize];
    writeValueText(parameter, value, text, sizeof text);
    return text;
}

// Strips spaces only, not tabs. In "  Gain " the first letter is at 2 and the last at 5, so 4
// characters stay; a text of nothing but spaces becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ControlPort controlPort(const ParameterDescription& parameter) {
    ControlPort port;
    port.symbol = parameter.symbol;
    port.name = trimmed(parameter.name);
    port.kind = parameter.kind;
    port.unit = parameter.unit;
    if (parameter.isStepped()) {
        port.minimum = firstPortStep(parameter);
        // Both ends belong to the range: 4 steps starting at 0 run from 0 to 3.
        port.maximum = firstPortStep(parameter) + parameter.stepCount - 1;
        if (parameter.kind == ParameterKind::kChoice)
            for (int32_t step = 0; step < parameter.stepCount; ++step)
                port.scalePoints.push_back(
                    {double(step), valueText(parameter, parameter.stepValue(step))});
    } else {
        // Without steps, minimum and maximum stay as ControlPort starts them, and the marks become
        // the labelled points.
        for (int32_t i = 0; i < parameter.numMarks; ++i)
            port.scalePoints.push_back(
                {parameter.marks[i], valueText(parameter, parameter.marks[i])});
    }
    port.defaultValue = portValue(parameter, parameter.defaultValue);
    return port;
}

std::vector<Preset> distinctPrograms(const DescribedEffect& effect) {
    std::vector<Preset> presets;
    for (int32_t program = 0; program < DescribedEffect::kNumPrograms; ++program) {
        Preset preset{std::to_string(program), trimmed(effect.programName(program)), {}, {}};
        for (int32_t i = 0; i < effect.numParameters(); ++i)
            preset.values.push_back(
                portValue(effect.parameter(i), effect.programValue(program, i)));
        // A repeat has to match in both name and values. The first one stays under its own number,
        // so the numbers can have gaps: if program 2 repeats program 0, the list goes 0, 1, 3.
        const bool known = std::any_of(presets.begin(), presets.end(), [&](const Preset& p) {
            return p.name == preset.name && p.values == preset.values;
        });
        if (!known) presets.push_back(preset);
    }
    return presets;
}

// Keyed by name rather than place, so that a session keeps its preset when the list grows.
std::vector<Preset> factoryPresets(const EffectDescription& described) {
    std::vector<Preset> presets;
    for (int32_t k = 0; k < described.numPresets(); ++k) {
        const PresetDescription& factory = described.preset(k);
        Preset preset{factory.key, factory.name, {}, factory.description};
        // A parameter the preset keeps gets an empty entry instead of being skipped, so that
        // values and parameters still match by index.
        for (int32_t i = 0; i < described.numParameters; ++i)
            preset.values.push_back(described.presetKeeps(i)
                                        ? std::nullopt
                                        : std::optional(portValue(described.parameters[i],
                                                                  described.presetValue(k, i))));
        presets.push_back(preset);
    }
    return presets;
}

}  // namespace

BundleModel describeBundle(const DescribedEffect& effect, const char* uri, const std::string& name,
                           const std::string& binary) {
    const EffectDescription& described = effect.description();
    BundleModel bundle{uri, name, binary, described.numInputs, described.numOutputs, {},
                       {},  {},   {}};
    for (int32_t index = 0; index < described.numParameters; ++index)
        bundle.controls.push_back(controlPort(effect.parameter(index)));
    bundle.presets = distinctPrograms(effect);
    for (Preset& preset : factoryPresets(described)) bundle.presets.push_back(std::move(preset));
    return bundle;
}

}  // namespace ondrel::lv2
