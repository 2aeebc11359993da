// The bypass of the formats that have one (PluginCore): the effect keeps running underneath,
// and the output fades in about 10 ms to the mono input copied to every output (exactly the
// input once the fade is done), and back. While not bypassed and not fading, the output is the
// effect's, untouched.
//
// Per piece of a block, on the audio thread: keepInput before the effect runs (it may write over
// a buffer the host shares between input and output), the effect, then mix.
#pragma once

#include <cstdint>
#include <memory>

namespace ondrel {

class BypassFade {
  public:
    static constexpr double kFadeSeconds = 0.01;

    // Main thread, when processing is set up: the fade's length, and a buffer for the copy of
    // the input of pieces up to frames long, made beforehand so that nothing here can fail.
    void prepare(double sampleRate, std::unique_ptr<float[]> buffer, int32_t frames);
    void prepare(double sampleRate);  // the buffer stays

    // Audio thread, no allocation, lock or system call.
    void setBypassed(bool on) { bypassed = on; }
    bool isBypassed() const { return bypassed; }
    // Ends any fade at once (processing restarts): the output is what the bypass says.
    void settle() { position = bypassed ? fadeFrames : 0; }
    // frames up to maxFrames; in may be null (silence). Both do nothing while the output is
    // the effect's alone, which costs a block no call.
    void keepInput(const float* in, int32_t frames) {
        if (touchesOutput()) copyInput(in, frames);
    }
    void mix(float* const* outputs, int32_t numOutputs, int32_t frames) {
        if (touchesOutput()) fade(outputs, numOutputs, frames);
    }

  private:
    bool touchesOutput() const { return bypassed || position > 0; }
    void copyInput(const float* in, int32_t frames);
    void fade(float* const* outputs, int32_t numOutputs, int32_t frames);

    std::unique_ptr<float[]> input;
    int32_t capacity = 0;
    int32_t fadeFrames = 1;
    int32_t position = 0;  // 0: the effect alone; fadeFrames: the input alone
    bool bypassed = false;
};

}  // namespace ondrel
