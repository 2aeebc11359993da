/*
 * Runs one effect for a host: values go in by position, and each piece of audio starts by calling
 * update on the effect, so stored values reach the engine on a piece boundary. The group mask that
 * update returns drives the bypass fade, which brackets each render. prepare must succeed before
 * process, because it sets the capacity that bounds a piece and sizes the silence and scratch
 * buffers. Saving reads the effect's values one by one, while loading replaces them in a single
 * call.
 */
#include "PluginCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Normalised.h"

namespace ondrel {

// described is declared before numEffectParams, so it already holds the effect when the count is
// read from it.
PluginCore::PluginCore(std::unique_ptr<DescribedEffect> effect)
    : described(std::move(effect)), numEffectParams(described->numParameters()) {}

int32_t PluginCore::positionOf(uint32_t id) const {
    if (id == description().bypassId) return bypassPosition();
    return description().indexOf(id);
}

float PluginCore::value(int32_t position) const {
    if (position == bypassPosition()) return described->isBypassSet() ? 1.0f : 0.0f;
    return described->getParameter(position);
}

void PluginCore::setValue(int32_t position, float value) {
    if (position == bypassPosition())
        described->setBypass(value >= 0.5f);
    else
        described->setParameter(position, clampNormalised(value));
}

bool PluginCore::prepare(double sampleRate, int32_t maxFrames) {
    // At least one frame of capacity keeps the pieces in process longer than zero; with none, its
    // inner loop would not advance.
    const int32_t frames = std::max(maxFrames, 1);
    if (frames != capacity) {
        const std::size_t n = std::size_t(frames);
        std::unique_ptr<float[]> newSilence(new (std::nothrow) float[n]());
        std::unique_ptr<float[]> newScratch(new (std::nothrow) float[n * kMaxChannels]);
        std::unique_ptr<float[]> fadeInput(new (std::nothrow) float[n]);
        if (!newSilence || !newScratch || !fadeInput) return false;
        silence = std::move(newSilence);
        scratch = std::move(newScratch);
        fade.prepare(sampleRate, std::move(fadeInput), frames);
        capacity = frames;
    } else {
        fade.prepare(sampleRate);
    }
    described->setSampleRate(float(sampleRate));
    return true;
}

// Nothing plays yet: a bypass stored meanwhile holds from the first frame, without a fade.
void PluginCore::activate() {
    described->suspend();
    described->resume();
    flush();
    // Set outright, since flush passes the bypass on only when update reports its group.
    fade.setBypassed(described->isBypassed());
    fade.settle();
}

void PluginCore::reset() {
    described->suspend();
    described->resume();
    fade.settle();
}

void PluginCore::flush() { takeBypass(described->update()); }

uint64_t PluginCore::process(const AudioBlock& block, ChangeSource& changes) {
    const int32_t frames = std::max(block.frames, 0);
    int32_t at = 0;
    do {
        int32_t next = changes.nextFrame();
        // Several changes may share a frame, and one whose frame has already passed applies here
        // too. With 512 frames, a capacity of 256 and changes at 0 and 100, the pieces are 0 to
        // 100, 100 to 356 and 356 to 512.
        for (; next <= at; next = changes.nextFrame()) changes.applyNext(*this);
        const int32_t end = std::min(frames, next);
        for (int32_t from = at; from < end;) {
            const int32_t piece = std::min(end - from, capacity);
            runPiece(block, from, piece);
            from += piece;
        }
        at = end;
    } while (at < frames);
    // Changes at or past the end hold from the next block on; a block of no frames hands them
    // to the engine at once.
    while (changes.nextFrame() != ChangeSource::kNone) changes.applyNext(*this);
    if (frames == 0) flush();

    uint64_t silent = 0;
    // The mask has 64 bits, so channels beyond 64 go unreported; a null output leaves its bit
    // clear.
    for (int32_t c = 0; c < std::min(block.numOutputs, 64); ++c) {
        const float* out = block.outputs ? block.outputs[c] : nullptr;
        if (out && std::all_of(out, out + frames, [](float x) { return x == 0.0f; }))
            silent |= uint64_t(1) << c;
    }
    return silent;
}

// Frames from `from` on, no more than capacity: the host's buffers where it gives them,
// silence and scratch where not.
void PluginCore::runPiece(const AudioBlock& block, int32_t from, int32_t frames) {
    takeBypass(described->update());
    const int32_t numOutputs = description().numOutputs;
    const float* given = block.numInputs > 0 && block.inputs ? block.inputs[0] : nullptr;
    float* in = given ? const_cast<float*>(given) + from : silence.get();
    float* out[kMaxChannels];
    for (int32_t c = 0; c < numOutputs; ++c) {
        float* host = c < block.numOutputs && block.outputs ? block.outputs[c] : nullptr;
        out[c] = host ? host + from : scratch.get() + std::size_t(c) * std::size_t(capacity);
    }
    // The input is kept before render, since a host may pass one buffer as both input and output.
    fade.keepInput(in, frames);
    described->render(&in, out, frames);
    fade.mix(out, numOutputs, frames);
}

std::vector<uint8_t> PluginCore::saveState() const {
    EffectState state;
    for (int32_t i = 0; i < numEffectParams; ++i)
        state.values.push_back(described->getParameter(i));
    state.bypass = described->isBypassSet();
    return writeState(description(), state);
}

bool PluginCore::loadState(ByteSource& source) {
    EffectState state;
    if (!readState(source, description(), state)) return false;
    // readState lets through any finite number, so values are brought into range before the effect
    // gets them.
    for (float& v : state.values) v = clampNormalised(v);
    described->setValues(state.values.data(), state.bypass);
    return true;
}

}  // namespace ondrel
