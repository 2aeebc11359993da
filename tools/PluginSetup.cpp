/*
 * Brings a freshly loaded plug-in into the state the command line describes, going from coarse
 * settings to fine ones so that a later step overrides an earlier one. A program or preset can
 * change many parameters, the tempo two, and an assignment one. Steps for our own effects work
 * from what ownParameters finds, and values pass through its hostValue on the way to setParameter.
 * An unusable choice ends in a CommandLineError, which may come after earlier steps have already
 * changed the plug-in.
 */
#include "PluginSetup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "OwnEffects.h"
#include "ParameterLookup.h"
#include "ParameterText.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

void checkProgram(const host::Plugin& plugin, int program) {
    // Program 0 passes even when the plug-in has no programs, as setUpPlugin then skips
    // setProgram; program 1 would be refused there.
    if (program < plugin.numPrograms() || program == 0) return;
    if (plugin.numPrograms() <= 0) {
        throw CommandLineError("--program " + std::to_string(program) +
                               ": the plug-in has no programs");
    }
    throw CommandLineError("--program " + std::to_string(program) +
                           ": the plug-in has programs 0.." +
                           std::to_string(plugin.numPrograms() - 1));
}

// Tempo shows whole bpm and Fine adds its value, 0..1 bpm. Tempo gets a value inside its step,
// so that no rounding can land on the step below.
void setOwnTempo(host::Plugin& plugin, const OwnParameters& own, double bpm) {
    const int32_t tempoIndex = own.indexOf("tempo");
    const int32_t fineIndex = own.indexOf("fine");
    const ParameterDescription& tempo = own.table[tempoIndex];
    const double slowest = tempo.firstStep;
    const double fastestWhole = tempo.firstStep + tempo.stepCount - 1;
    if (bpm < slowest || bpm > fastestWhole + 1.0) {
        throw CommandLineError("--tempo: the plug-in's Tempo and Fine reach " +
                               std::to_string(int(slowest)) + " to " +
                               std::to_string(int(fastestWhole) + 1) + " bpm");
    }
    // The range ends at the last whole step plus a full Fine. If the whole steps ran from 40 to
    // 240, 120.25 would become step 80 with Fine 0.25, and 241 would be held at step 200 with Fine
    // 1.0, where floor alone would give a step past the last.
    const double whole = std::min(std::floor(bpm), fastestWhole);
    plugin.setParameter(tempoIndex,
                        own.hostValue(tempoIndex, tempo.stepValue(int32_t(whole - slowest))));
    plugin.setParameter(fineIndex, own.hostValue(fineIndex, float(bpm - whole)));
}

// The VST 2 parameters take the preset's values, except those a preset keeps; the others keep
// their defaults, as the preset does.
void setOwnPreset(host::Plugin& plugin, const OwnParameters& own, const std::string& name) {
    if (!own) throw CommandLineError("--preset: only Ondrel and OndrelLite have presets");
    const EffectDescription& effect = *own.description;
    const int32_t preset = presetNamed(effect, name);
    if (preset < 0) {
        std::string names;
        for (int32_t k = 0; k < effect.numPresets(); ++k)
            names += std::string(k == 0 ? "" : ", ") + effect.preset(k).name;
        throw CommandLineError("--preset: " + std::string(effect.name) + " has no preset '" + name +
                               "'; it has " + names);
    }
    for (int32_t index = 0; index < effect.numVst2Parameters; ++index)
        if (!effect.presetKeeps(index))
            plugin.setParameter(index, own.hostValue(index, effect.presetValue(preset, index)));
}

}  // namespace

int32_t presetNamed(const EffectDescription& effect, const std::string& name) {
    const auto lower = [](std::string text) {
        // The cast matters because tolower is undefined for the negative values a plain char can
        // hold for non-ASCII bytes.
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (int32_t k = 0; k < effect.numPresets(); ++k)
        if (lower(effect.preset(k).name) == lower(name)) return k;
    return -1;
}

void setUpPlugin(host::Plugin& plugin, const RenderOptions& options, float sampleRate) {
    plugin.setSampleRate(sampleRate);
    plugin.setBlockSize(options.blockSize);
    checkProgram(plugin, options.program);
    if (plugin.numPrograms() > 0) plugin.setProgram(options.program);
    const OwnParameters own = ownParameters(plugin);
    if (options.preset) setOwnPreset(plugin, own, *options.preset);
    // Another plug-in meets --tempo only in the host's transport, so the option is no error there.
    // For ours it comes after the preset, and so replaces any Tempo and Fine the preset set.
    if (options.tempo && own) setOwnTempo(plugin, own, *options.tempo);
    for (const ParameterAssignment& assignment : options.assignments) {
        const int32_t index = findParameter(plugin, assignment.parameter);
        if (const char* restriction = plugin.parameterRestriction(index)) {
            throw CommandLineError(std::string(assignment.text ? "--set-text " : "--set ") +
                                   assignment.parameter + ": " +
                                   trimmed(plugin.parameterName(index)) + " is the plug-in's " +
                                   restriction + " parameter, which a host does not set");
        }
        // The text is looked up in the plug-in as the earlier assignments left it, so their order
        // can matter.
        const float value =
            assignment.text ? valueShowing(plugin, index, *assignment.text) : assignment.value;
        plugin.setParameter(index, own.hostValue(index, value));
    }
}

}  // namespace ondrel::render
