#include "FileRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace ondrel::render {
namespace {

// Planar channels of one block with the pointer arrays the plug-in takes.
class ChannelBlock {
  public:
    ChannelBlock(int channels, int frames)
        : frames(frames),
          samples(std::size_t(channels) * std::size_t(frames)),
          pointers(channels),
          shifted(channels) {
        for (int c = 0; c < channels; ++c) pointers[c] = samples.data() + std::size_t(c) * frames;
    }
    float** channels() { return pointers.data(); }
    // The channels from frame on, as the plug-in takes them.
    float** channelsFrom(int64_t frame) {
        for (std::size_t c = 0; c < pointers.size(); ++c) shifted[c] = pointers[c] + frame;
        return shifted.data();
    }
    void clear() { std::fill(samples.begin(), samples.end(), 0.0f); }
    void clearFrom(int64_t frame) {
        for (float* channel : pointers) std::fill(channel + frame, channel + frames, 0.0f);
    }

  private:
    int64_t frames;
    std::vector<float> samples;
    std::vector<float*> pointers;
    std::vector<float*> shifted;
};

// The file channel input i hears, or -1 for silence (see renderFile).
int fileChannelOf(int input, int fileChannels) {
    if (fileChannels == 1 && input < 2) return 0;
    return input < fileChannels ? input : -1;
}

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
        const int c = fileChannelOf(i, fileChannels);
        for (int64_t f = 0; f < frames; ++f) {
            inputs[i][f] = c < 0 ? 0.0f : interleaved[f * fileChannels + c];
        }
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

std::string inputMapping(int fileChannels, int pluginInputs) {
    auto count = [](int n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    // "inputs 1 and 2", "channels 1 to 4".
    auto firstOnes = [](int n, const char* what) {
        return std::string(what) +
               (n == 1   ? " 1"
                : n == 2 ? "s 1 and 2"
                         : "s 1 to ") +
               (n > 2 ? std::to_string(n) : "");
    };
    if (pluginInputs < 1 || pluginInputs == fileChannels) return "";
    if (pluginInputs == 1) {
        return "mixing " + count(fileChannels, "input channel") + " to mono for the plug-in";
    }
    std::string mapping = "the plug-in has " + count(pluginInputs, "input") + ", the file " +
                          count(fileChannels, "channel") + ": ";
    const int fed = fileChannels == 1 ? 2 : std::min(fileChannels, pluginInputs);
    if (fileChannels == 1) {
        mapping += "it feeds " + firstOnes(fed, "input");
    } else if (fileChannels < pluginInputs) {
        mapping += "they feed " + firstOnes(fed, "input");
    } else {
        mapping += firstOnes(fed, "channel") + " feed them, the other " +
                   std::to_string(fileChannels - fed) + " are left out";
    }
    if (pluginInputs > fed) {
        mapping += ", the other " + count(pluginInputs - fed, "input") + " hear silence";
    }
    return mapping;
}

RenderSummary renderFile(host::Plugin& plugin, SoundFileReader& input, SoundFileWriter& output,
                         const TailRule& tail, int blockSize, ProgressBar& progress) {
    const int numInputs = plugin.numInputs();
    const int numOutputs = plugin.numOutputs();
    const int fileChannels = input.channels();
    // The plug-in's first latency frames come before anything it heard: they are left out, and
    // the tail runs that much longer, so the output lines up with the input. Plug-ins report it
    // as late as their first block, so it is read again until the first frame is kept; it may
    // shrink meanwhile. A latency beyond the longest tail is taken as that long.
    int64_t latency = 0;
    std::vector<float> fileFrames(std::size_t(blockSize) * fileChannels);
    std::vector<float> outputFrames(std::size_t(blockSize) * numOutputs);
    ChannelBlock inputs(std::max(numInputs, 1), blockSize);
    ChannelBlock outputs(numOutputs, blockSize);
    QuietRun quiet(tail.quietFrames);
    RenderSummary summary;
    int64_t skipped = 0;
    const auto started = std::chrono::steady_clock::now();

    auto followLatency = [&] {
        if (summary.framesOut == 0) {
            latency = std::clamp<int64_t>(plugin.latency(), 0, tail.longestFrames);
        }
    };
    // Some plug-ins go wrong on a short block, so every block is whole: the input's last one is
    // padded with silence, which is where the tail begins, and the output is trimmed.
    auto processBlock = [&] {
        plugin.process(inputs.channels(), outputs.channels(), int32_t(blockSize));
    };
    // Writes frames frames of the block from offset on, less those still within the latency.
    auto keep = [&](int64_t offset, int64_t frames) {
        followLatency();
        const int64_t skip = std::clamp<int64_t>(latency - skipped, 0, frames);
        skipped += skip;
        interleave(outputs.channelsFrom(offset + skip), numOutputs, frames - skip,
                   outputFrames.data());
        output.write(outputFrames.data(), frames - skip);
        summary.framesOut += frames - skip;
    };

    // Where the tail starts in the last block processed; blockSize when it starts afresh.
    int64_t tailOffset = blockSize;
    while (const int64_t frames = input.read(fileFrames.data(), blockSize)) {
        splitFileFrames(fileFrames.data(), frames, fileChannels, inputs.channels(), numInputs);
        inputs.clearFrom(frames);
        processBlock();
        keep(0, frames);
        summary.framesIn += frames;
        progress.showInput(summary.framesIn, input.frames());
        if (frames < blockSize) {
            tailOffset = frames;
            break;
        }
    }

    // Quiet counts only once the output has passed the end of the input.
    inputs.clear();
    const bool untilQuiet = !tail.fixedFrames;
    followLatency();
    const int64_t tailFrames = tail.fixedFrames.value_or(tail.longestFrames) + latency;
    bool quietEnough = false;
    for (int64_t done = 0; done < tailFrames && !quietEnough;) {
        if (tailOffset == blockSize) {
            processBlock();
            tailOffset = 0;
        }
        const int64_t frames = std::min<int64_t>(blockSize - tailOffset, tailFrames - done);
        const int64_t first = std::clamp<int64_t>(latency - done, 0, frames);
        const int64_t completing =
            untilQuiet
                ? quiet.frameCompleting(outputs.channelsFrom(tailOffset), numOutputs, first, frames)
                : -1;
        quietEnough = completing >= 0;
        keep(tailOffset, quietEnough ? completing : frames);
        tailOffset += frames;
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
