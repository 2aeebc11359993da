/*
 * Builds the two effect records the CLAP tests share, opens their CLAP or VST files at kRate, and
 * drives input through an opened plug-in block by block. Each record is made on first use and
 * lives until the program ends, so tests may keep references and pointers to it. Neither the
 * loaders nor render() resume the plug-in; that is left to the caller, after any settings it wants
 * in place first.
 */
#include "ClapEffects.h"

#include <algorithm>

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {

namespace {

// Each instance is a plain function, so its address can fill makeEffect.
template <class Effect>
std::unique_ptr<DescribedEffect> make() {
    auto effect = std::make_unique<Effect>();
    effect->setSampleRate(kRate);
    return effect;
}

}  // namespace

double ClapEffect::plain(int32_t index, float vstValue) const {
    const ParameterDescription& p = parameter(index);
    if (!p.isStepped()) return double(vstValue);
    // With a firstStep of 1, a value lying in step 31 becomes 32.
    return double(p.firstStep + p.stepOf(vstValue));
}

const ClapEffect& ondrelClap() {
    // Filled by position, so the order must be that of ClapEffect's fields; swapping two strings
    // or two integers would still compile.
    static const ClapEffect effect{"Ondrel",
                                   "ondrel.ondrel",
                                   ONDREL_CLAP,
                                   ONDREL_PLUGIN,
                                   TapeDelay::kParameters,
                                   TapeDelay::kNumParams,
                                   TapeDelay::kNumVst2Params,
                                   TapeDelay::kDescription.bypassId,
                                   2,
                                   TapeDelay::kUniqueId,
                                   make<TapeDelay>};
    return effect;
}

const ClapEffect& liteClap() {
    static const ClapEffect effect{"OndrelLite",
                                   "ondrel.ondrel-lite",
                                   ONDREL_LITE_CLAP,
                                   ONDREL_LITE_PLUGIN,
                                   TapeDelayCI::kParameters,
                                   TapeDelayCI::kNumParams,
                                   TapeDelayCI::kNumVst2Params,
                                   TapeDelayCI::kDescription.bypassId,
                                   1,
                                   TapeDelayCI::kUniqueId,
                                   make<TapeDelayCI>};
    return effect;
}

const std::vector<const ClapEffect*>& clapEffects() {
    static const std::vector<const ClapEffect*> effects{&ondrelClap(), &liteClap()};
    return effects;
}

std::unique_ptr<host::ClapPlugin> loadClap(const ClapEffect& effect, int32_t blockSize) {
    host::HostSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = blockSize;
    return host::ClapPlugin::load(effect.clap, settings);
}

std::unique_ptr<host::HostedPlugin> loadVst(const ClapEffect& effect, int32_t blockSize) {
    host::HostSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = blockSize;
    auto plugin = host::HostedPlugin::load(effect.vst, settings);
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(blockSize);
    return plugin;
}

Channels render(host::Plugin& plugin, const std::vector<float>& input,
                const std::vector<int32_t>& blocks) {
    Channels out(std::size_t(plugin.numOutputs()), std::vector<float>(input.size()));
    // process() takes pointers to non-const samples, so it gets a copy and the caller's input
    // stays unchanged.
    std::vector<float> in = input;
    std::size_t done = 0;
    // The lengths are used in rotation and the last block is cut to fit: 100 frames with {64, 17}
    // run as 64, 17 and 19. The list must not be empty, and its lengths must be positive for the
    // loop to advance.
    for (std::size_t b = 0; done < input.size(); ++b) {
        const int32_t frames = int32_t(
            std::min<std::size_t>(std::size_t(blocks[b % blocks.size()]), input.size() - done));
        float* inputs[1] = {in.data() + done};
        std::vector<float*> outputs;
        for (auto& channel : out) outputs.push_back(channel.data() + done);
        plugin.process(inputs, outputs.data(), frames);
        done += std::size_t(frames);
    }
    return out;
}

}  // namespace ondrel::testing
