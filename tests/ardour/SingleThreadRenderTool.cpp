/*
 * Writes the input as a float WAV into a temporary folder, runs the render command there on the
 * plug-in with its settings, and reads the result back as one vector per channel.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>

#include "ArdourCalls.h"
#include "RenderCommand.h"
#include "SingleThreadRender.h"
#include "SoundFiles.h"

namespace ondrel::testing::ardour {
namespace {

// Nine significant digits bring the same float back.
std::string assignment(int32_t index, float value) {
    // The longest text, 11 characters of index, the equals sign, 15 of value and the terminator,
    // is 28 bytes. Index 3 with 0.1f gives 3=0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%d=%.9g", index, double(value));
    return text;
}

}  // namespace

std::vector<std::vector<float>> renderInOneThread(const std::string& path,
                                                  const std::vector<Setting>& settings,
                                                  const std::vector<float>& input) {
    const TemporaryFolder folder;
    Sound sound;
    sound.sampleRate = int(kSampleRate);
    sound.samples = input;
    writeSound(folder / "in.wav", sound, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    std::vector<std::string> arguments = {"--plugin", path, "--block", std::to_string(kPeriod),
                                          "--tail",   "0"};
    for (const Setting& setting : settings) {
        arguments.push_back("--set");
        arguments.push_back(assignment(setting.index, setting.value));
    }
    arguments.push_back("in.wav");
    arguments.push_back("out.wav");
    const CommandResult result = runRender(arguments, folder.path());
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed run
    // the read below is still tried.
    EXPECT_EQ(result.exitStatus, 0) << result.err;

    const Sound out = readSound(folder / "out.wav");
    std::vector<std::vector<float>> channels(out.channels);
    for (int c = 0; c < out.channels; ++c) {
        for (long f = 0; f < out.frames(); ++f) channels[c].push_back(out.at(f, c));
    }
    return channels;
}

}  // namespace ondrel::testing::ardour
