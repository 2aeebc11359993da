// ondrel-demo-report IMPULSE_RESPONSE.wav RENDERED.wav: where the echoes of a click land, per
// output channel, and the peak level of a rendered file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "EchoAnalysis.h"
#include "Recording.h"

namespace {

using namespace ondrel::render;

// More echoes than a line's worth are counted, not listed.
constexpr std::size_t kMostListed = 8;

const char* channelName(int channel, int channels) {
    if (channels == 1) return "mono";
    return channel == 0 ? "left" : channel == 1 ? "right" : "other";
}

// Times are whole milliseconds: the delays are whole frames, so an echo lands up to a frame from
// its time on the beat, and a tenth of a millisecond below it would read as early.
std::string echoesOf(const Recording& response, int channel) {
    const std::vector<Echo> echoes = findEchoes(response, channel);
    if (echoes.empty()) return "  none above -40 dBFS";
    std::string text;
    for (std::size_t i = 0; i < std::min(echoes.size(), kMostListed); ++i) {
        char echo[64];
        std::snprintf(echo, sizeof echo, "  %.0f ms (%+.1f dB)", 1000.0 * echoes[i].seconds,
                      echoes[i].levelDb);
        text += echo;
    }
    if (echoes.size() > kMostListed) {
        text += "  and " + std::to_string(echoes.size() - kMostListed) + " more above -40 dBFS";
    }
    return text;
}

std::string peaksOf(const Recording& sound) {
    std::string text;
    for (int c = 0; c < sound.channels; ++c) {
        float peak = 0.0f;
        for (long f = 0; f < sound.frames(); ++f) peak = std::max(peak, std::fabs(sound.at(f, c)));
        char level[64];
        std::snprintf(level, sizeof level, "%s %s %.1f dBFS", c ? "," : "",
                      channelName(c, sound.channels), decibels(peak));
        text += level;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ondrel-demo-report IMPULSE_RESPONSE.wav RENDERED.wav\n", stderr);
        return 2;
    }
    try {
        const Recording response = readRecording(argv[1]);
        for (int c = 0; c < response.channels; ++c) {
            std::printf("  echoes %-6s%s\n", channelName(c, response.channels),
                        echoesOf(response, c).c_str());
        }
        std::printf("  peak  %s\n", peaksOf(readRecording(argv[2])).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ondrel-demo-report: %s\n", error.what());
        return 1;
    }
    return 0;
}
