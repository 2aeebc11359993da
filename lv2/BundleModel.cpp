#include "BundleModel.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "Normalised.h"

namespace ondrel::lv2 {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int32_t wholeNumber(const std::string& text, const std::string& symbol) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        throw std::runtime_error(symbol + ": '" + text + "' is not a whole number");
    return int32_t(number);
}

// A port's value for the effect's normalised value.
double portValue(const ControlPort& port, float normalised) {
    if (port.steps.empty()) return normalised;
    const float v = clampNormalised(normalised);
    for (size_t i = 0; i < port.steps.size(); ++i)
        if (v <= port.steps[i].highest) return double(port.firstStep) + double(i);
    return double(port.firstStep) + double(port.steps.size() - 1);
}

void addSteps(ControlPort& port, const EffectFactory& makeEffect, int32_t index,
              const PortDescription& description) {
    port.steps = scanSteps(makeEffect, index, description.revealedBy);
    if (port.kind == PortKind::kInteger) {
        port.firstStep = wholeNumber(trimmed(port.steps.front().display), port.symbol);
        for (size_t i = 0; i < port.steps.size(); ++i)
            if (wholeNumber(trimmed(port.steps[i].display), port.symbol) !=
                port.firstStep + int32_t(i))
                throw std::runtime_error(port.symbol + ": the counts do not rise one by one");
    } else {
        // The label joins the display only where it tells steps apart (digital, analog).
        const bool labelsDiffer =
            std::any_of(port.steps.begin(), port.steps.end(),
                        [&](const Step& step) { return step.label != port.steps[0].label; });
        for (size_t i = 0; i < port.steps.size(); ++i) {
            std::string label = trimmed(port.steps[i].display);
            if (labelsDiffer) label += " " + trimmed(port.steps[i].label);
            port.scalePoints.push_back({double(i), label});
        }
    }
    port.minimum = port.firstStep;
    port.maximum = port.firstStep + int32_t(port.steps.size()) - 1;
}

void addFixedPoints(ControlPort& port, AudioEffect& effect, int32_t index,
                    const PortDescription& description) {
    for (int i = 0; i < description.numFixedPoints; ++i) {
        const float point = description.fixedPoints[i];
        effect.setParameter(index, point);
        port.scalePoints.push_back({point, trimmed(displayText(effect, index))});
    }
}

std::vector<Preset> distinctPrograms(AudioEffect& effect, const std::vector<ControlPort>& ports) {
    std::vector<Preset> presets;
    const int32_t numPrograms = effect.getAeffect()->numPrograms;
    for (int32_t program = 0; program < numPrograms; ++program) {
        effect.setProgram(program);
        char name[64] = {};
        effect.getProgramName(name);
        Preset preset{trimmed(name), {}};
        for (size_t i = 0; i < ports.size(); ++i)
            preset.values.push_back(portValue(ports[i], effect.getParameter(int32_t(i))));
        const bool known = std::any_of(presets.begin(), presets.end(), [&](const Preset& p) {
            return p.name == preset.name && p.values == preset.values;
        });
        if (!known) presets.push_back(preset);
    }
    return presets;
}

}  // namespace

BundleModel describeBundle(const EffectFactory& makeEffect, const char* uri,
                           const PortDescription* ports, int32_t numPorts, const std::string& name,
                           const std::string& binary) {
    std::unique_ptr<AudioEffect> effect = makeEffect();
    const vst::AEffect& record = *effect->getAeffect();
    if (record.numParams != numPorts)
        throw std::runtime_error(name + ": the port table does not match the parameters");

    BundleModel bundle{uri, name, binary, record.numInputs, record.numOutputs, {}, {}};
    for (int32_t index = 0; index < numPorts; ++index) {
        const PortDescription& description = ports[index];
        ControlPort port;
        port.symbol = description.symbol;
        port.name = trimmed(nameText(*effect, index));
        port.kind = description.kind;
        port.unit = description.unit;
        if (port.kind == PortKind::kNormalised) {
            std::unique_ptr<AudioEffect> probe = makeEffect();
            addFixedPoints(port, *probe, index, description);
        } else {
            addSteps(port, makeEffect, index, description);
        }
        bundle.controls.push_back(port);
    }
    bundle.presets = distinctPrograms(*effect, bundle.controls);
    for (size_t i = 0; i < bundle.controls.size(); ++i)
        bundle.controls[i].defaultValue = bundle.presets.front().values[i];
    return bundle;
}

}  // namespace ondrel::lv2
