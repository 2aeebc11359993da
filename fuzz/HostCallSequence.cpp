/*
 * Turns a fuzzer's bytes into a run of calls on one audio effect and aborts as soon as an answer
 * breaks a rule. runHostCalls builds the effect, then lets one byte pick each call and Host read
 * that call's arguments from the bytes that follow, so the same input replays the same calls. The
 * checks cover parameter values, texts, stray buffer writes and non-finite output. Host carries
 * two things from block to block: the frames still allowed, and whether the input so far was tame
 * enough to judge the output.
 */
#include "HostCallSequence.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "FuzzInput.h"

namespace ondrel::fuzz {
namespace {

using Limits = std::numeric_limits<float>;

// The picking byte is taken modulo kCallCount, so adding or reordering entries changes what
// existing inputs mean.
enum Call : uint8_t {
    kDispatch,
    kSetParameter,
    kGetParameter,
    kProcess,
    kProcessReplacing,
    kSuspend,
    kResume,
    kCallCount
};

// Must stay above 255, the most fillBuffer copies from the input, or its remaining length would
// wrap round.
constexpr std::size_t kPointerBufferSize = 256;
// Any text the effects write, without its terminator; program names are longer.
constexpr std::size_t kLongestText = 11;
constexpr std::size_t kLongestProgramName = 35;
// Blocks span the ring (88200 frames) now and then; the total keeps one input quick.
constexpr int32_t kLongestBlock = 200000;
constexpr int64_t kFramesPerInput = 500000;
// Finite input samples within this bound must give finite output; NaN and infinities read as
// silence and bound nothing.
constexpr float kBoundedInput = 1.0f;
// At most this many samples of a block are replaced by NaN or an infinity.
constexpr int kMostNonFiniteSamples = 3;

const float kNonFiniteSamples[] = {Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(),
                                   -Limits::infinity()};

const float kEdgeValues[] = {0.0f,
                             -0.0f,
                             0.5f,
                             1.0f,
                             -1.0f,
                             2.0f,
                             Limits::quiet_NaN(),
                             Limits::infinity(),
                             -Limits::infinity(),
                             Limits::max(),
                             Limits::denorm_min(),
                             44100.0f,
                             48000.0f,
                             192000.0f,
                             40e6f,
                             3e9f};

// Aborting ends the process at the failing call, which is how a fuzzer learns that the input
// matters.
[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// One byte selects an edge value, an even step through 0..1 with both ends included (65535 gives
// exactly 1.0), or four raw bytes as any float, NaN included. Exhausted input gives 0.0, the first
// edge value.
float takeFloat(FuzzInput& in) {
    const uint8_t mode = in.take<uint8_t>() % 3;
    if (mode == 0) return kEdgeValues[in.take<uint8_t>() % std::size(kEdgeValues)];
    if (mode == 1) return float(in.take<uint16_t>()) / 65535.0f;
    return in.take<float>();
}

// Small numbers reach every case of a switch; any 32 bits reach the edges.
int32_t takeInt(FuzzInput& in) {
    // -128 is the escape to a full 32-bit read; -127..127 stand for themselves.
    const int8_t small = in.take<int8_t>();
    return small == std::numeric_limits<int8_t>::min() ? in.take<int32_t>() : small;
}

intptr_t takeWide(FuzzInput& in) {
    const int8_t small = in.take<int8_t>();
    return small == std::numeric_limits<int8_t>::min() ? in.take<intptr_t>() : small;
}

// A range test, so it relies on the text opcodes being numbered consecutively.
bool isTextOpcode(int32_t opcode) {
    return opcode >= vst::effSetProgramName && opcode <= vst::effGetParamName;
}

class Host {
  public:
    Host(vst::AEffect* effect, FuzzInput& in) : effect(effect), in(in) {}

    void call(Call which) {
        switch (which) {
            case kDispatch:
                dispatch();
                break;
            case kSetParameter: {
                // Read in its own statement: C++ leaves the evaluation order of arguments open,
                // and two reads inside the call could swap their bytes between compilers.
                const int32_t index = takeInt(in);
                effect->setParameter(effect, index, takeFloat(in));
                break;
            }
            case kGetParameter: {
                const int32_t index = takeInt(in);
                const float value = effect->getParameter(effect, index);
                if (!inRange(index) && value != 0.0f) finding("a value for an index out of range");
                break;
            }
            case kProcess:
            case kProcessReplacing:
                process(which == kProcessReplacing);
                break;
            case kSuspend:
                effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
                break;
            case kResume:
                effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
                break;
            case kCallCount:
                break;
        }
    }

  private:
    bool inRange(int32_t index) const { return index >= 0 && index < effect->numParams; }

    void dispatch() {
        int32_t opcode = takeInt(in);
        // Closing ends the effect's life, and later calls still use it; the one close comes from
        // runHostCalls.
        if (opcode == vst::effClose) opcode = vst::effOpen;
        const int32_t index = takeInt(in);
        const intptr_t value = takeWide(in);
        const float opt = takeFloat(in);
        // The extra byte is consumed for text opcodes only; about one in four of those calls
        // passes a null pointer.
        const bool null = isTextOpcode(opcode) && in.take<uint8_t>() % 4 == 0;
        auto buffer = std::make_unique<char[]>(kPointerBufferSize);
        fillBuffer(buffer.get());
        const auto before = std::make_unique<char[]>(kPointerBufferSize);
        std::memcpy(before.get(), buffer.get(), kPointerBufferSize);

        effect->dispatcher(effect, opcode, index, value, null ? nullptr : buffer.get(), opt);

        // Compared with the copy taken before the call, so a write of identical bytes goes
        // unnoticed. With a null pointer the buffer stays untouched and this is false.
        const bool written = std::memcmp(before.get(), buffer.get(), kPointerBufferSize) != 0;
        if (opcode == vst::effGetProgramName) {
            // strnlen stops at the buffer's end, so a text with no terminator anywhere counts as
            // 256 characters and fails too.
            if (!null && strnlen(buffer.get(), kPointerBufferSize) > kLongestProgramName)
                finding("program name too long");
        } else if (opcode >= vst::effGetParamLabel && opcode <= vst::effGetParamName) {
            if (!inRange(index) && written) finding("text written for an index out of range");
            if (inRange(index) && !null && strnlen(buffer.get(), kPointerBufferSize) > kLongestText)
                finding("text too long");
        } else if (written) {
            finding("buffer written by an opcode that writes none");
        }
    }

    void process(bool replacing) {
        const int32_t frames = takeFrames();
        const float amplitude = takeFloat(in);
        const bool inPlace = in.take<uint8_t>() % 4 == 0;
        // A negative frame count reaches the effect as it is, with empty buffers behind it, and
        // spends none of the budget.
        const std::size_t length = frames > 0 ? std::size_t(frames) : 0;
        if (frames > 0) framesLeft -= frames;

        auto input = std::make_unique<float[]>(length);
        uint32_t noise = in.take<uint32_t>();
        for (std::size_t i = 0; i < length; ++i) {
            // Four input bytes seed the whole block; the unsigned arithmetic wraps by definition,
            // and the signed reading divided by 2^31 lies within -1..1 before the amplitude is
            // applied.
            noise = noise * 1664525u + 1013904223u;
            input[i] = amplitude * (float(int32_t(noise)) / 2147483648.0f);
        }
        const int nonFinite = in.take<uint8_t>() % (kMostNonFiniteSamples + 1);
        for (int n = 0; n < nonFinite; ++n) {
            const uint32_t at = in.take<uint32_t>();
            const float sample =
                kNonFiniteSamples[in.take<uint8_t>() % std::size(kNonFiniteSamples)];
            // Position and sample are read even for an empty block, so later bytes decode alike;
            // the test avoids a remainder by zero.
            if (length > 0) input[at % length] = sample;
        }
        // process adds onto what the output holds: in place, a non-finite input sample stays
        // in its frame of output 0, and is the host's own.
        auto heldNonFinite = std::make_unique<bool[]>(length);
        // Has to run before the effect does, since an in-place call overwrites input.
        for (std::size_t i = 0; i < length; ++i) {
            if (!std::isfinite(input[i]))
                heldNonFinite[i] = inPlace && !replacing;
            else if (!(std::fabs(input[i]) <= kBoundedInput))
                onlyBoundedInput = false;
        }
        // The arrays below have room for two channels, so numOutputs must not exceed 2.
        const int32_t channels = effect->numOutputs;
        std::unique_ptr<float[]> outputs[2];
        float* out[2] = {};
        for (int32_t c = 0; c < channels; ++c) {
            outputs[c] = std::make_unique<float[]>(length);
            out[c] = outputs[c].get();
        }
        // Comes after the loop, which would otherwise point out[0] back at its own buffer.
        if (inPlace) out[0] = input.get();
        float* inputs[] = {input.get()};

        (replacing ? effect->processReplacing : effect->process)(effect, inputs, out, frames);

        // The rings and filter histories keep what an unbounded block left in them.
        if (!onlyBoundedInput) return;
        for (int32_t c = 0; c < channels; ++c)
            for (std::size_t i = 0; i < length; ++i)
                if (!std::isfinite(out[c][i]) && !(c == 0 && heldNonFinite[i]))
                    finding("non-finite output for bounded input");
    }

    // Some bytes from the input, the rest one repeated byte: unterminated if that is not 0.
    void fillBuffer(char* buffer) {
        const uint8_t copied = in.take<uint8_t>();
        in.copyTo(buffer, copied);
        std::memset(buffer + copied, in.take<uint8_t>(), kPointerBufferSize - copied);
    }

    // Mostly short blocks, some longer than the ring, some empty or negative.
    int32_t takeFrames() {
        // The signed remainder keeps its sign, so mode 0 spans -200000..200000: -200002 gives -1.
        // Mode 1 spans 0..200000, and the other six modes 0..2047.
        const uint8_t mode = in.take<uint8_t>() % 8;
        int32_t frames;
        if (mode == 0)
            frames = in.take<int32_t>() % (kLongestBlock + 1);
        else if (mode == 1)
            frames = int32_t(in.take<uint32_t>() % (kLongestBlock + 1));
        else
            frames = in.take<uint16_t>() % 2048;
        // After two blocks of 200000 a third is cut to 100000; from then on blocks are empty or
        // negative.
        return frames > framesLeft ? int32_t(framesLeft) : frames;
    }

    vst::AEffect* effect;
    FuzzInput& in;
    int64_t framesLeft = kFramesPerInput;
    // Once false it stays false for the rest of the input.
    bool onlyBoundedInput = true;
};

// Answers the version query and returns 0 to any other request.
intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    constexpr intptr_t kHostVersion = 2400;
    return opcode == vst::audioMasterVersion ? kHostVersion : 0;
}

}  // namespace

// The loop ends because each call consumes at least its picking byte. Empty input still builds and
// closes the effect.
void runHostCalls(EntryPoint entry, const uint8_t* data, std::size_t size) {
    vst::AEffect* effect = entry(hostCallback);
    if (!effect) finding("no effect built");
    FuzzInput in(data, size);
    Host host(effect, in);
    while (!in.empty()) host.call(Call(in.take<uint8_t>() % kCallCount));
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace ondrel::fuzz
