// Cascades of identical one-pole RC sections: the high-cut and low-cut filters of both effects.
#pragma once

#include <cstddef>

namespace ondrel {

// Added to every sample that passes a filter, and to every sample the "digital" placement
// writes into a ring, so that decaying feedback never turns into slow subnormal numbers.
inline constexpr double kDenormalBias = 1e-35;

inline float addBias(float x) { return float(double(x) + kDenormalBias); }

class Filter {
  public:
    static constexpr int kMaxStages = 5;
    static constexpr int kChannels = 2;
    static constexpr float kMaxCutoff = 22000.0f;
    // The cutoff text is at most 9 characters and the terminator.
    static constexpr std::size_t kDisplaySize = 10;

    // What a filter's coefficients follow from.
    struct Setting {
        float sampleRate;
        float value;
        float cutoff;
        int stages;
    };

    // Computes no coefficients: owners call setStages right after construction.
    Filter(float sampleRate, int stages, float midCutoff);

    // The cutoff in Hz for a control value, and the text that shows a cutoff.
    static float cutoffFor(float value, float midCutoff);
    static void writeCutoff(float cutoff, char* text);

    // The control value, the stage count and the rate at once. Every field is written from the
    // arguments alone, so two threads that configure a filter alike at the same time leave it
    // as either would alone. The histories carry on.
    void configure(float value, int stages, float rate);
    void setStages(int n) { configure(value, n, sampleRate); }
    void setCutoff(float v) { configure(v, stages, sampleRate); }
    void setSampleRate(float rate) { configure(value, stages, rate); }

    // The coefficients for a setting; an inactive filter keeps the ones it has.
    virtual void recalc(const Setting& setting);
    virtual void getDisplay(char* text);
    virtual void processSample(float* x) = 0;
    virtual void processPair(float* x0, float* x1) = 0;

    float getSampleRate() const { return sampleRate; }
    float getValue() const { return value; }
    float getCutoff() const { return cutoff; }
    int getStages() const { return stages; }
    bool isActive() const { return active; }
    // The sections a sample passes through at the moment: none while the filter is off.
    int activeSections() const { return active ? stages : 0; }
    // A section's history on one channel: its input and output at the previous sample.
    float getLastIn(int channel, int section) const { return lastIn[channel][section]; }
    float getLastOut(int channel, int section) const { return lastOut[channel][section]; }

  protected:
    ~Filter() = default;

    float sampleRate;
    float value = 0.0f;
    float cutoff = 0.0f;
    float lastIn[kChannels][kMaxStages] = {};
    float lastOut[kChannels][kMaxStages] = {};
    float midCutoff;
    bool active = true;
    int stages;
};

// High-cut filter; "OFF" at control value 1.
class FilterLP final : public Filter {
  public:
    FilterLP(float sampleRate, int stages, float midCutoff);

    void recalc(const Setting& setting) override;
    void getDisplay(char* text) override;
    void processSample(float* x) override;
    void processPair(float* x0, float* x1) override;

    float getA0() const { return a0; }
    float getB1() const { return b1; }

    static float section(float x, float a0, float b1, float& lastOut) {
        const float y =
            float(double(a0) * double(x) + double(b1) * double(lastOut) + kDenormalBias);
        lastOut = y;
        return y;
    }

  private:
    template <int Sections, int Channels>
    friend class LowPassRun;
    template <int Channels, int LowPassSections, int HighPassSections, bool Paired>
    friend class FilterPipeline;

    float a0 = 0.0f;
    float b1 = 0.0f;
};

// Low-cut filter; "OFF" at control value 0.
class FilterHP final : public Filter {
  public:
    FilterHP(float sampleRate, int stages, float midCutoff);

    void recalc(const Setting& setting) override;
    void getDisplay(char* text) override;
    void processSample(float* x) override;
    void processPair(float* x0, float* x1) override;

    float getA0() const { return a0; }
    float getA1() const { return a1; }
    float getB1() const { return b1; }

    static float section(float x, float a0, float a1, float b1, float& lastIn, float& lastOut) {
        const float y = float((double(a0) * double(x) + double(b1) * double(lastOut)) +
                              double(a1) * double(lastIn) + kDenormalBias);
        lastIn = x;
        lastOut = y;
        return y;
    }

  private:
    template <int Sections, int Channels>
    friend class HighPassRun;
    template <int Channels, int LowPassSections, int HighPassSections, bool Paired>
    friend class FilterPipeline;

    float a0 = 0.0f;
    float a1 = 0.0f;
    float b1 = 0.0f;
};

}  // namespace ondrel
