// The two threads of a running session: the engine renders period by period and plays back
// the automation, the interface shows the parameters and moves knobs at the engine's turns.
#pragma once

#include <cstdint>
#include <vector>

#include "ArdourCalls.h"
#include "BlockHandOff.h"
#include "HostedPlugin.h"

namespace ondrel::testing::ardour {

struct Setting {
    int32_t index;
    float value;
};

// A parameter under automation: the lane's value, and where the interface thread moves the
// knob at its turns. In Play mode the lane's value comes back with the next cycle, so a touch
// must leave no trace in the audio.
struct Lane {
    int32_t index;
    float value;
    float touch;
};

// Engine thread. Each period the lanes' values go to the plug-in (in Play mode automation is
// written every cycle), then one period of input runs through processReplacing from the
// host's own input buffer into zeroed outputs. Before each block in turnsBefore the interface
// thread has its turn. input holds whole periods; answers one vector per output.
std::vector<std::vector<float>> runEngine(host::HostedPlugin& plugin,
                                          const std::vector<float>& input,
                                          const std::vector<Lane>& lanes,
                                          const std::vector<int>& turnsBefore,
                                          BlockHandOff& handOff);

// Interface thread, until the engine is done. While the engine runs it keeps reading each
// parameter's value, display and label; in each turn it moves the lanes' knobs to their
// touches. Answers the number of turns it had.
int runInterface(host::HostedPlugin& plugin, const std::vector<Lane>& lanes, BlockHandOff& handOff,
                 Faults& faults);

}  // namespace ondrel::testing::ardour
