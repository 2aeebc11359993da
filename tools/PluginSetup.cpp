#include "PluginSetup.h"

#include <cmath>

#include "OwnEffects.h"
#include "ParameterLookup.h"
#include "ParameterText.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

constexpr double kSlowestOwnTempo = 30.0;
constexpr double kFastestWholeOwnTempo = 250.0;
constexpr double kOwnTempoSteps = 220.0;

void checkProgram(const host::Plugin& plugin, int program) {
    if (program < plugin.numPrograms() || program == 0) return;
    if (plugin.numPrograms() <= 0) {
        throw CommandLineError("--program " + std::to_string(program) +
                               ": the plug-in has no programs");
    }
    throw CommandLineError("--program " + std::to_string(program) +
                           ": the plug-in has programs 0.." +
                           std::to_string(plugin.numPrograms() - 1));
}

// Tempo shows whole bpm, trunc(220 v) + 30; Fine adds its value, 0..1 bpm. Tempo gets the middle
// of its step, so that no rounding of v can land on the step below.
void setOwnTempo(host::Plugin& plugin, double bpm) {
    if (bpm < kSlowestOwnTempo || bpm > kFastestWholeOwnTempo + 1.0) {
        throw CommandLineError("--tempo: the plug-in's Tempo and Fine reach 30 to 251 bpm");
    }
    const double whole = std::min(std::floor(bpm), kFastestWholeOwnTempo);
    const float tempo = whole == kFastestWholeOwnTempo
                            ? 1.0f
                            : float((whole - kSlowestOwnTempo + 0.5) / kOwnTempoSteps);
    plugin.setParameter(findParameter(plugin, "Tempo"), tempo);
    plugin.setParameter(findParameter(plugin, "Fine"), float(bpm - whole));
}

}  // namespace

void setUpPlugin(host::Plugin& plugin, const RenderOptions& options, float sampleRate) {
    plugin.setSampleRate(sampleRate);
    plugin.setBlockSize(options.blockSize);
    checkProgram(plugin, options.program);
    if (plugin.numPrograms() > 0) plugin.setProgram(options.program);
    if (options.tempo && isOwnEffect(plugin)) setOwnTempo(plugin, *options.tempo);
    for (const ParameterAssignment& assignment : options.assignments) {
        const int32_t index = findParameter(plugin, assignment.parameter);
        plugin.setParameter(index, assignment.text ? valueShowing(plugin, index, *assignment.text)
                                                   : assignment.value);
    }
}

}  // namespace ondrel::render
