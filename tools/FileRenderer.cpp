#include "FileRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace ondrel::render {
namespace {

// Planar channels of one block with the pointer arrays the plug-in takes.
class ChannelBlock {
  public:
    ChannelBlock(int channels, int frames)
        : samples(std::size_t(channels) * std::size_t(frames)), pointers(channels) {
        for (int c = 0; c < channels; ++c) pointers[c] = samples.data() + std::size_t(c) * frames;
    }
    float** channels() { return pointers.data(); }
    void clear() { std::fill(samples.begin(), samples.end(), 0.0f); }

  private:
    std::vector<float> samples;
    std::vector<float*> pointers;
};

void splitFileFrames(const float* interleaved, int64_t frames, int fileChannels, float** inputs,
                     int numInputs) {
    if (numInputs == 1) {
        for (int64_t f = 0; f < frames; ++f) {
            double sum = 0.0;
            for (int c = 0; c < fileChannels; ++c) sum += interleaved[f * fileChannels + c];
            inputs[0][f] = float(sum / fileChannels);
        }
        return;
    }
    for (int i = 0; i < numInputs; ++i) {
        const int c = i % fileChannels;
        for (int64_t f = 0; f < frames; ++f) inputs[i][f] = interleaved[f * fileChannels + c];
    }
}

void interleave(float** outputs, int numOutputs, int64_t frames, float* interleaved) {
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < numOutputs; ++c) interleaved[f * numOutputs + c] = outputs[c][f];
    }
}

// Counts the frames in a row that were quiet on every channel, up to the latest one.
class QuietRun {
  public:
    explicit QuietRun(int64_t wanted) : wanted(wanted) {}
    // Looks at every frame from first on; answers how many of the block's frames are needed to
    // complete the run, or -1 if it is not complete by the block's end.
    int64_t frameCompleting(float** outputs, int numOutputs, int64_t first, int64_t frames) {
        for (int64_t f = first; f < frames; ++f) {
            bool quiet = true;
            for (int c = 0; c < numOutputs; ++c) {
                quiet = quiet && std::fabs(outputs[c][f]) < TailRule::kQuietLevel;
            }
            length = quiet ? length + 1 : 0;
            if (length >= wanted) return f + 1;
        }
        return -1;
    }

  private:
    int64_t wanted;
    int64_t length = 0;
};

}  // namespace

RenderSummary renderFile(host::Plugin& plugin, SoundFileReader& input, SoundFileWriter& output,
                         const TailRule& tail, int blockSize, ProgressBar& progress) {
    const int numInputs = plugin.numInputs();
    const int numOutputs = plugin.numOutputs();
    const int fileChannels = input.channels();
    // The plug-in's first latency frames come before anything it heard: they are left out, and
    // the tail runs that much longer, so the output lines up with the input. Plug-ins report it
    // as late as their first block, so it is read again until the first frame is kept. A
    // latency beyond the longest tail is taken as that long.
    int64_t latency = 0;
    std::vector<float> fileFrames(std::size_t(blockSize) * fileChannels);
    std::vector<float> outputFrames(std::size_t(blockSize) * numOutputs);
    ChannelBlock inputs(std::max(numInputs, 1), blockSize);
    ChannelBlock outputs(numOutputs, blockSize);
    QuietRun quiet(tail.quietFrames);
    RenderSummary summary;
    int64_t skipped = 0;
    std::vector<float*> kept(numOutputs);
    const auto started = std::chrono::steady_clock::now();

    auto followLatency = [&] {
        if (summary.framesOut == 0) {
            latency = std::clamp<int64_t>(plugin.latency(), 0, tail.longestFrames);
        }
    };
    auto keep = [&](int64_t frames) {
        followLatency();
        const int64_t skip = std::min(latency - skipped, frames);
        skipped += skip;
        for (int c = 0; c < numOutputs; ++c) kept[c] = outputs.channels()[c] + skip;
        interleave(kept.data(), numOutputs, frames - skip, outputFrames.data());
        output.write(outputFrames.data(), frames - skip);
        summary.framesOut += frames - skip;
    };

    while (const int64_t frames = input.read(fileFrames.data(), blockSize)) {
        splitFileFrames(fileFrames.data(), frames, fileChannels, inputs.channels(), numInputs);
        plugin.process(inputs.channels(), outputs.channels(), int32_t(frames));
        keep(frames);
        summary.framesIn += frames;
        progress.showInput(summary.framesIn, input.frames());
    }

    // Quiet counts only once the output has passed the end of the input.
    inputs.clear();
    const bool untilQuiet = !tail.fixedFrames;
    followLatency();
    const int64_t tailFrames = tail.fixedFrames.value_or(tail.longestFrames) + latency;
    bool quietEnough = false;
    for (int64_t done = 0; done < tailFrames && !quietEnough;) {
        const int64_t frames = std::min<int64_t>(blockSize, tailFrames - done);
        plugin.process(inputs.channels(), outputs.channels(), int32_t(frames));
        const int64_t first = std::clamp<int64_t>(latency - done, 0, frames);
        const int64_t completing =
            untilQuiet ? quiet.frameCompleting(outputs.channels(), numOutputs, first, frames) : -1;
        quietEnough = completing >= 0;
        keep(quietEnough ? completing : frames);
        done += frames;
        progress.showTail(double(done) / input.sampleRate());
    }
    summary.cutWhileSounding = untilQuiet && !quietEnough;
    progress.finish();
    summary.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

}  // namespace ondrel::render
