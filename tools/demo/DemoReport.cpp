// ondrel-demo-report IMPULSE_RESPONSE.wav RENDERED.wav: where the echoes of a click land, per
// output channel, and the peak level of a rendered file.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "SoundFileReader.h"

namespace {

using ondrel::render::SoundFileReader;

// Echoes quieter than this are not listed; beyond a line's worth of them, only counted.
constexpr double kEchoFloorDb = -40.0;
constexpr std::size_t kMostEchoes = 8;
// Two peaks closer than this belong to one echo (a filtered repeat is smeared over a few ms).
constexpr double kEchoSpacingMs = 20.0;

struct Audio {
    int channels;
    int sampleRate;
    std::vector<float> samples;
    long frames() const { return long(samples.size()) / channels; }
    float at(long frame, int channel) const {
        return std::fabs(samples[std::size_t(frame) * channels + channel]);
    }
};

Audio readAll(const std::string& path) {
    SoundFileReader file(path);
    Audio audio{file.channels(), file.sampleRate(), {}};
    audio.samples.resize(std::size_t(file.frames() * file.channels()));
    audio.samples.resize(
        std::size_t(file.read(audio.samples.data(), file.frames()) * file.channels()));
    return audio;
}

double decibels(float level) { return 20.0 * std::log10(std::max(level, 1e-10f)); }

const char* channelName(int channel, int channels) {
    if (channels == 1) return "mono";
    return channel == 0 ? "left" : channel == 1 ? "right" : "other";
}

// A frame is an echo when it is the loudest within kEchoSpacingMs on either side. Times are
// whole milliseconds: the delays are whole frames, so an echo lands up to a frame from its
// time on the beat, and a tenth of a millisecond below it would read as early.
std::string echoesOf(const Audio& audio, int channel) {
    const long window = long(kEchoSpacingMs * audio.sampleRate / 1000.0);
    const float floor = float(std::pow(10.0, kEchoFloorDb / 20.0));
    std::string text;
    std::size_t found = 0;
    for (long f = 0; f < audio.frames(); ++f) {
        const float level = audio.at(f, channel);
        if (level < floor) continue;
        bool loudest = true;
        for (long g = std::max(0L, f - window); g <= std::min(audio.frames() - 1, f + window);
             ++g) {
            const float other = audio.at(g, channel);
            loudest = loudest && (other < level || (other == level && g >= f));
        }
        if (!loudest) continue;
        if (++found > kMostEchoes) continue;
        char echo[64];
        std::snprintf(echo, sizeof echo, "  %.0f ms (%+.1f dB)", 1000.0 * f / audio.sampleRate,
                      decibels(level));
        text += echo;
    }
    if (found > kMostEchoes) text += "  and " + std::to_string(found - kMostEchoes) + " more";
    return found ? text : "  none above -40 dBFS";
}

std::string peaksOf(const Audio& audio) {
    std::string text;
    for (int c = 0; c < audio.channels; ++c) {
        float peak = 0.0f;
        for (long f = 0; f < audio.frames(); ++f) peak = std::max(peak, audio.at(f, c));
        char level[64];
        std::snprintf(level, sizeof level, "%s %s %.1f dBFS", c ? "," : "",
                      channelName(c, audio.channels), decibels(peak));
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
        const Audio response = readAll(argv[1]);
        for (int c = 0; c < response.channels; ++c) {
            std::printf("  echoes %-6s%s\n", channelName(c, response.channels),
                        echoesOf(response, c).c_str());
        }
        std::printf("  peak  %s\n", peaksOf(readAll(argv[2])).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ondrel-demo-report: %s\n", error.what());
        return 1;
    }
    return 0;
}
