// Times a block callback over a repeating signal and leaves the frame count for the reporter,
// which turns it into nanoseconds per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "Signals.h"

namespace ondrel::bench {

inline constexpr const char* kFramesCounter = "ns/frame";

template <class ProcessBlock>
void measureBlocks(benchmark::State& state, const std::vector<float>& signal,
                   ProcessBlock&& processBlock) {
    BlockStream stream(signal);
    for (auto _ : state) {
        processBlock(stream.next());
        benchmark::ClobberMemory();
    }
    state.counters[kFramesCounter] = double(state.iterations()) * kBlockFrames;
}

}  // namespace ondrel::bench
