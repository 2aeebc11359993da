/*
 * Plays the two sides of a session on one shared plug-in. runEngine() cuts the input into periods,
 * sets the lanes and gathers the output, stopping at chosen blocks for the other thread.
 * runInterface() polls the hand-off state and either reads parameters or makes its touches, and
 * returns only once finish() has been called.
 */
#include "SessionThreads.h"

#include <algorithm>

namespace ondrel::testing::ardour {

std::vector<std::vector<float>> runEngine(host::HostedPlugin& plugin,
                                          const std::vector<float>& input,
                                          const std::vector<Lane>& lanes,
                                          const std::vector<int>& turnsBefore,
                                          BlockHandOff& handOff) {
    const int outputs = plugin.numOutputs();
    std::vector<float> inputBuffer(kPeriod);
    std::vector<std::vector<float>> outputBuffers(outputs, std::vector<float>(kPeriod));
    // Every plug-in input points at the same buffer, so a mono signal feeds them all.
    std::vector<float*> inputPointers(plugin.numInputs(), inputBuffer.data());
    std::vector<float*> outputPointers;
    for (auto& buffer : outputBuffers) outputPointers.push_back(buffer.data());
    std::vector<std::vector<float>> rendered(outputs);
    for (auto& channel : rendered) channel.reserve(input.size());

    // Whole periods only: 49152 samples make 48 blocks, and a shorter remainder would not be
    // rendered.
    const int blocks = int(input.size() / kPeriod);
    for (int block = 0; block < blocks; ++block) {
        if (std::find(turnsBefore.begin(), turnsBefore.end(), block) != turnsBefore.end())
            handOff.yieldToInterface();
        // Must follow the turn: a lane at 0.1 touched to 0.35 is back at 0.1 before the block is
        // processed.
        for (const Lane& lane : lanes) plugin.setParameter(lane.index, lane.value);
        const auto first = input.begin() + std::ptrdiff_t(block) * kPeriod;
        std::copy(first, first + kPeriod, inputBuffer.begin());
        for (auto& buffer : outputBuffers) std::fill(buffer.begin(), buffer.end(), 0.0f);
        plugin.process(inputPointers.data(), outputPointers.data(), kPeriod);
        for (int c = 0; c < outputs; ++c)
            rendered[c].insert(rendered[c].end(), outputBuffers[c].begin(), outputBuffers[c].end());
    }
    return rendered;
}

int runInterface(host::HostedPlugin& plugin, const std::vector<Lane>& lanes, BlockHandOff& handOff,
                 Faults& faults) {
    int turns = 0;
    int32_t shown = 0;
    for (;;) {
        switch (handOff.state()) {
            case BlockHandOff::State::EngineDone:
                return turns;
            case BlockHandOff::State::InterfaceTurn:
                for (const Lane& lane : lanes) {
                    plugin.setParameter(lane.index, lane.touch);
                    readDisplayAndLabel(plugin, faults, lane.index);
                }
                ++turns;
                // Comes after the last touch, since the engine may set parameters and process
                // again from here on.
                handOff.handBack();
                break;
            case BlockHandOff::State::EngineRuns:
                plugin.parameter(shown);
                readDisplayAndLabel(plugin, faults, shown);
                // Goes round the parameters, from 17 back to 0 when there are 18; a plug-in
                // without parameters would divide by zero.
                shown = (shown + 1) % plugin.numParameters();
                break;
        }
    }
}

}  // namespace ondrel::testing::ardour
