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

// What one of the plug-in's input channels hears.
constexpr int kSilence = -1;
constexpr int kMean = -2;

// The file channel channel i of a main bus hears (see renderFile).
int fileChannelOf(int input, int fileChannels) {
    if (fileChannels == 1 && input < 2) return 0;
    return input < fileChannels ? input : kSilence;
}

// For each of the plug-in's input channels, the file channel it hears, kMean or kSilence.
std::vector<int> inputSources(const std::vector<host::InputBus>& buses, int fileChannels) {
    std::vector<int> sources;
    for (const host::InputBus& bus : buses) {
        for (int c = 0; c < bus.channels; ++c) {
            sources.push_back(!bus.main           ? kSilence
                              : bus.channels == 1 ? kMean
                                                  : fileChannelOf(c, fileChannels));
        }
    }
    return sources;
}

void splitFileFrames(const float* interleaved, int64_t frames, int fileChannels,
                     const std::vector<int>& sources, float** inputs) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const int c = sources[i];
        for (int64_t f = 0; f < frames; ++f) {
            if (c == kMean) {
                double sum = 0.0;
                for (int k = 0; k < fileChannels; ++k) sum += interleaved[f * fileChannels + k];
                inputs[i][f] = float(sum / fileChannels);
            } else {
                inputs[i][f] = c == kSilence ? 0.0f : interleaved[f * fileChannels + c];
            }
        }
    }
}

std::string count(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// "inputs 1 and 2", "channels 1 to 4".
std::string firstOnes(int n, const char* what) {
    return std::string(what) +
           (n == 1   ? " 1"
            : n == 2 ? "s 1 and 2"
                     : "s 1 to ") +
           (n > 2 ? std::to_string(n) : "");
}

// How the file's channels reach one main bus of inputs channels; empty when one to one.
std::string mainBusMapping(int fileChannels, int inputs) {
    if (inputs < 1 || inputs == fileChannels) return "";
    if (inputs == 1) {
        return "mixing " + count(fileChannels, "input channel") + " to mono for the plug-in";
    }
    std::string mapping = "the plug-in has " + count(inputs, "input") + ", the file " +
                          count(fileChannels, "channel") + ": ";
    const int fed = fileChannels == 1 ? 2 : std::min(fileChannels, inputs);
    if (fileChannels == 1) {
        mapping += "it feeds " + firstOnes(fed, "input");
    } else if (fileChannels < inputs) {
        mapping += "they feed " + firstOnes(fed, "input");
    } else {
        mapping += firstOnes(fed, "channel") + " feed them, the other " +
                   std::to_string(fileChannels - fed) + " are left out";
    }
    if (inputs - fed == 1) mapping += ", the other input hears silence";
    if (inputs - fed > 1)
        mapping += ", the other " + count(inputs - fed, "input") + " hear silence";
    return mapping;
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

std::string inputMapping(int fileChannels, const std::vector<host::InputBus>& buses) {
    int mainBuses = 0;
    std::vector<std::string> sideChains;
    for (const host::InputBus& bus : buses) {
        if (bus.main) ++mainBuses;
        if (!bus.main && bus.channels > 0) sideChains.push_back("\"" + bus.name + "\"");
    }
    std::string mapping;
    auto add = [&mapping](const std::string& part) {
        if (part.empty()) return;
        mapping += (mapping.empty() ? "" : "; ") + part;
    };
    for (const host::InputBus& bus : buses) {
        const std::string part = bus.main ? mainBusMapping(fileChannels, bus.channels) : "";
        add(mainBuses > 1 && !part.empty() ? "main input \"" + bus.name + "\": " + part : part);
    }
    if (sideChains.empty()) return mapping;
    std::string names = sideChains.front();
    for (std::size_t i = 1; i < sideChains.size(); ++i) {
        names += (i + 1 == sideChains.size() ? " and " : ", ") + sideChains[i];
    }
    add(std::string(mapping.empty() ? "the plug-in's " : "its ") + "side-chain input" +
        (sideChains.size() == 1 ? " " + names + " hears" : "s " + names + " hear") + " silence");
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
    const std::vector<int> sources = inputSources(plugin.inputBuses(), fileChannels);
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
        splitFileFrames(fileFrames.data(), frames, fileChannels, sources, inputs.channels());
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
