/*
 * Renders the reference audio by driving the host library directly, with no second thread and no
 * checks on answers. Settings are applied once, before resume(), and each period's output lands
 * straight in its place in the result.
 */
#include <algorithm>

#include "ArdourCalls.h"
#include "HostedPlugin.h"
#include "SingleThreadRender.h"

namespace ondrel::testing::ardour {

std::vector<std::vector<float>> renderInOneThread(const std::string& path,
                                                  const std::vector<Setting>& settings,
                                                  const std::vector<float>& input) {
    auto plugin = host::HostedPlugin::load(path);
    plugin->setSampleRate(kSampleRate);
    plugin->setBlockSize(kPeriod);
    plugin->setProgram(0);
    for (const Setting& setting : settings) plugin->setParameter(setting.index, setting.value);
    plugin->resume();

    std::vector<std::vector<float>> channels(std::size_t(plugin->numOutputs()),
                                             std::vector<float>(input.size()));
    std::vector<float> in(std::size_t(kPeriod), 0.0f);
    std::vector<float*> out(channels.size());
    for (std::size_t start = 0; start < input.size(); start += std::size_t(kPeriod)) {
        // The last period may be short: 2500 samples run as 1024, 1024 and 452. Old samples stay
        // behind those 452 in the buffer, but process() is given only the shorter count.
        const std::size_t frames = std::min(std::size_t(kPeriod), input.size() - start);
        std::copy_n(input.begin() + std::ptrdiff_t(start), frames, in.begin());
        // Holds a single pointer, so this fits plug-ins with one input.
        float* inputs[] = {in.data()};
        for (std::size_t c = 0; c < channels.size(); ++c) out[c] = channels[c].data() + start;
        plugin->process(inputs, out.data(), int32_t(frames));
    }
    return channels;
}

}  // namespace ondrel::testing::ardour
