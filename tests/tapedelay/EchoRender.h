// Streams signals through a TapeDelay block by block and finds the echoes in what comes out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "Signals.h"
#include "TapeDelay.h"

namespace ondrel::testing {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

enum class Entry { kProcess, kProcessReplacing };

// Runs input through the effect onto outputs (which hold what the host's buffers held), in
// blocks whose sizes cycle through blockSizes.
inline void renderOnto(TapeDelay& effect, const std::vector<float>& input, Stereo& outputs,
                       Entry entry = Entry::kProcess,
                       const std::vector<int32_t>& blockSizes = {512}) {
    std::vector<float> in = input;
    std::size_t done = 0;
    for (std::size_t block = 0; done < in.size(); ++block) {
        const std::size_t wanted = std::size_t(blockSizes[block % blockSizes.size()]);
        const int32_t frames = int32_t(std::min(wanted, in.size() - done));
        float* inputs[] = {in.data() + done};
        float* outs[] = {outputs.left.data() + done, outputs.right.data() + done};
        if (entry == Entry::kProcess)
            effect.process(inputs, outs, frames);
        else
            effect.processReplacing(inputs, outs, frames);
        done += std::size_t(frames);
    }
}

inline Stereo render(TapeDelay& effect, const std::vector<float>& input,
                     Entry entry = Entry::kProcess,
                     const std::vector<int32_t>& blockSizes = {512}) {
    Stereo outputs{std::vector<float>(input.size()), std::vector<float>(input.size())};
    renderOnto(effect, input, outputs, entry, blockSizes);
    return outputs;
}

// Impulses of 1.0 at the given frames, silence elsewhere.
inline std::vector<float> impulses(std::size_t frames, std::initializer_list<std::size_t> at) {
    std::vector<float> signal(frames, 0.0f);
    for (std::size_t frame : at) signal[frame] = 1.0f;
    return signal;
}

struct Echo {
    std::size_t frame;
    float value;
    bool operator==(const Echo& other) const {
        return frame == other.frame && value == other.value;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Echo& echo) {
    return os << "{" << echo.frame << ", " << echo.value << "}";
}

// Every sample above the bias-sized residue that the filters and rings add to silence.
inline std::vector<Echo> echoesOf(const std::vector<float>& channel) {
    constexpr float kAboveBias = 1e-20f;
    std::vector<Echo> echoes;
    for (std::size_t frame = 0; frame < channel.size(); ++frame)
        if (std::fabs(channel[frame]) > kAboveBias) echoes.push_back({frame, channel[frame]});
    return echoes;
}

// The first frame at which two signals differ in any bit, or -1 when they are identical.
inline std::ptrdiff_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return std::ptrdiff_t(i);
    return -1;
}

}  // namespace ondrel::testing
