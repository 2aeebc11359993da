/*
 * Loads a VST 2 build, hands it the values in index order, and renders the click block by block
 * into one buffer that holds both channels.
 */
#include "Vst2Click.h"

#include <algorithm>

#include "HostedPlugin.h"

namespace ondrel::testing {

std::vector<float> vst2Click(const std::string& path, const std::vector<float>& values) {
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 512;
    host::HostSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = kBlock;
    const auto plugin = host::HostedPlugin::load(path, settings);
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    for (std::size_t i = 0; i < values.size(); ++i) plugin->setParameter(int32_t(i), values[i]);
    plugin->resume();
    // Zeroed, so an output the plugin never writes stays silent.
    std::vector<float> in(kClickFrames, 0.0f), out(std::size_t(kClickFrames) * 2, 0.0f);
    in[0] = 1.0f;
    // 44100 frames are 86 blocks of 512 and a last one of 68; the min keeps that call inside both
    // halves of the buffer.
    for (int32_t at = 0; at < kClickFrames; at += kBlock) {
        float* inputs[] = {in.data() + at};
        float* outputs[] = {out.data() + at, out.data() + kClickFrames + at};
        plugin->process(inputs, outputs, std::min(kBlock, kClickFrames - at));
    }
    plugin->suspend();
    return out;
}

}  // namespace ondrel::testing
