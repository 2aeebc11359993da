// ondrel-demo-input NOTES.wav CLICK.wav: the demo's own input, made here rather than taken from
// any recording. NOTES holds four plucked notes (an arpeggio in A major), CLICK a single click
// whose echoes show exactly where each repeat lands.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "SoundFileWriter.h"

namespace {

using ondrel::render::OutputFile;
using ondrel::render::SampleFormat;
using ondrel::render::SoundFileWriter;

constexpr int kSampleRate = 44100;
constexpr double kSeconds = 1.5;
constexpr double kNoteSpacing = 0.15;
constexpr double kNotes[] = {220.0, 277.18, 329.63, 440.0};
constexpr float kLevel = 0.5f;
// How much of its energy a plucked string keeps per pass; lower dies away sooner.
constexpr float kStringDamping = 0.995f;

// A fixed generator, so every run of the demo makes the same file.
class NoiseSource {
  public:
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }

  private:
    uint32_t state = 12345u;
};

// Karplus-Strong: a burst of noise circulating in a string-length delay that averages
// neighbouring samples, which dulls and fades it like a plucked string.
void addPluck(std::vector<float>& samples, std::size_t start, double frequency,
              NoiseSource& noise) {
    std::vector<float> string(std::size_t(std::lround(kSampleRate / frequency)));
    for (float& sample : string) sample = noise.next() * kLevel;
    std::size_t position = 0;
    for (std::size_t f = start; f < samples.size(); ++f) {
        const std::size_t nextPosition = (position + 1) % string.size();
        const float out = string[position];
        string[position] = kStringDamping * 0.5f * (out + string[nextPosition]);
        samples[f] += out;
        position = nextPosition;
    }
}

void write(const char* path, const std::vector<float>& samples) {
    OutputFile output(path);
    SoundFileWriter file(output, 1, kSampleRate, SampleFormat::Float32);
    file.write(samples.data(), int64_t(samples.size()));
    file.finish();
    output.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ondrel-demo-input NOTES.wav CLICK.wav\n", stderr);
        return 2;
    }
    try {
        std::vector<float> notes(std::size_t(kSeconds * kSampleRate));
        NoiseSource noise;
        double start = 0.0;
        for (double frequency : kNotes) {
            addPluck(notes, std::size_t(start * kSampleRate), frequency, noise);
            start += kNoteSpacing;
        }
        write(argv[1], notes);

        std::vector<float> click(std::size_t(kSampleRate / 10));
        click[0] = 1.0f;
        write(argv[2], click);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ondrel-demo-input: %s\n", error.what());
        return 1;
    }
    return 0;
}
