// A plug-in nobody on the project wrote: the Linux VST delay of Debian's zam-plugins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HostedPlugin.h"

namespace {

using ondrel::host::HostedPlugin;

constexpr const char* kZamDelay = "/usr/lib/vst/ZamDelay-vst.so";
constexpr float kSampleRate = 44100.0f;
constexpr int32_t kBlock = 512;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Text that is empty or all spaces has no first character to start from and gives an empty
    // string, so the name check below counts it as unnamed.
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1);
}

class ZamDelay : public testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp and keeps the test body from running, so no test
        // dereferences the plug-in that was not loaded.
        if (access(kZamDelay, R_OK) != 0) GTEST_SKIP() << "zam-plugins is not installed";
        plugin = HostedPlugin::load(kZamDelay);
    }

    // Scans in index order, so the first match wins; -1 means no match and must be ruled out
    // before use as an index.
    int32_t parameterNamed(const std::string& name) const {
        for (int32_t i = 0; i < plugin->numParameters(); ++i) {
            if (trimmed(plugin->parameterName(i)) == name) return i;
        }
        return -1;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(ZamDelay, ListsNamedParametersWithValuesInRange) {
    // Without this, a plug-in reporting no parameters would skip the loop and pass.
    ASSERT_GT(plugin->numParameters(), 0);
    for (int32_t i = 0; i < plugin->numParameters(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(trimmed(plugin->parameterName(i)).empty());
        EXPECT_FALSE(plugin->parameterDisplay(i).empty());
        EXPECT_GE(plugin->parameter(i), 0.0f);
        EXPECT_LE(plugin->parameter(i), 1.0f);
    }
}

// Its default "Time" is shown in ms: an impulse must come back that long after it went in.
TEST_F(ZamDelay, ImpulseComesBackAfterTheDisplayedTime) {
    const int32_t time = parameterNamed("Time");
    ASSERT_GE(time, 0) << "no parameter named Time";
    // stod reads the leading number, ignores any text after it and throws if there is none.
    const double delayMs = std::stod(plugin->parameterDisplay(time));
    const auto expectedFrame = int64_t(std::lround(delayMs * kSampleRate / 1000.0));

    plugin->setSampleRate(kSampleRate);
    plugin->setBlockSize(kBlock);
    plugin->resume();
    const int32_t outputs = plugin->numOutputs();
    const int32_t inputs = plugin->numInputs();
    ASSERT_GE(outputs, 1);
    std::vector<std::vector<float>> in(std::max(inputs, 1), std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(outputs, std::vector<float>(kBlock));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in) inPointers.push_back(channel.data());
    for (auto& channel : out) outPointers.push_back(channel.data());

    std::vector<float> rendered;
    // Whole blocks run until twice the delay is covered: 100 ms is frame 4410, so 18 blocks give
    // 9216 frames.
    for (int64_t start = 0; start < expectedFrame * 2; start += kBlock) {
        // The buffers are reused, so without clearing them the impulse would recur in later
        // blocks.
        for (auto& channel : in) std::fill(channel.begin(), channel.end(), 0.0f);
        if (start == 0)
            for (auto& channel : in) channel[0] = 1.0f;
        plugin->process(inPointers.data(), outPointers.data(), kBlock);
        rendered.insert(rendered.end(), out[0].begin(), out[0].end());
    }
    // A NaN would break the ordering that max_element needs below.
    ASSERT_TRUE(
        std::all_of(rendered.begin(), rendered.end(), [](float x) { return std::isfinite(x); }));
    // Starting at half the delay keeps an undelayed impulse at frame 0 from being taken for the
    // echo.
    const auto echoSearchStart = rendered.begin() + expectedFrame / 2;
    // Compares magnitudes, so an inverted echo counts too.
    const auto loudest = std::max_element(echoSearchStart, rendered.end(), [](float a, float b) {
        return std::fabs(a) < std::fabs(b);
    });
    EXPECT_GT(std::fabs(*loudest), 0.01f);
    // The tolerance is one millisecond, 44.1 frames.
    EXPECT_NEAR(double(loudest - rendered.begin()), double(expectedFrame), kSampleRate / 1000.0);
}

}  // namespace
