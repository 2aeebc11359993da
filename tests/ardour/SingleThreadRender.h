// What a plug-in gives for an input when nothing else goes on: its sample rate and block size,
// program 0, then settings, then resumed and run period by period in one thread. The session
// the threads play must sound exactly like this.
#pragma once

#include <string>
#include <vector>

#include "SessionThreads.h"

namespace ondrel::testing::ardour {

// The input at kSampleRate in periods of kPeriod, with settings applied in order; one vector per
// output. On Linux ondrel-render makes it from sound files, as a user would; elsewhere the host
// library does the same in this process.
std::vector<std::vector<float>> renderInOneThread(const std::string& path,
                                                  const std::vector<Setting>& settings,
                                                  const std::vector<float>& input);

}  // namespace ondrel::testing::ardour
