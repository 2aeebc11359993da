// Wave-table LFO: one cycle of 4000 entries, stepped at most one entry per frame.
#pragma once

namespace ondrel {

class Modulator {
  public:
    static constexpr int kTableSize = 4000;
    static constexpr int kShapeCount = 5;
    static constexpr int kShapeNameSize = 10;
    // The share of the cycle that the first half-wave of "SINE" and "SQUARE" takes.
    static constexpr float kWidth = 0.5f;

    enum OffsetMode : signed char { kFromZero = 0, kCentred = 1, kFromTop = 2 };
    enum Shape : signed char { kSine = 0, kSquare = 1, kTriangle = 2, kSawUp = 3, kSawDown = 4 };

    Modulator(signed char offsetMode, signed char shape, float scale, float sampleRate,
              float frequency, float depth);

    float tick() { return advance(phase, index, stepLength, table); }

    void setCycleLength(float samples);
    // Shape and depth at once, the table regenerated from them alone: two threads that set the
    // same wave at the same time leave the table as either would.
    void setWave(signed char s, float d);
    void setDepth(float d);
    void setShape(signed char s);

    static const char* shapeName(signed char n);
    static signed char shapeFromValue(float v);

    float getDepth() const { return depth; }
    float getPhase() const { return phase; }
    float getStepLength() const { return stepLength; }
    float getSampleRate() const { return sampleRate; }
    int getIndex() const { return index; }
    signed char getShape() const { return shape; }
    float entry(int i) const { return table[i]; }

    // The position in the cycle, which an engine keeps in locals for a block.
    struct Playhead {
        float phase;
        int index;
    };
    Playhead playhead() const { return {phase, index}; }
    void setPlayhead(Playhead p) {
        phase = p.phase;
        index = p.index;
    }
    const float* wave() const { return table; }

    static float advance(float& phase, int& index, float stepLength, const float* table) {
        phase += 1.0f;
        if (!(phase < stepLength)) {
            phase -= stepLength;
            if (++index == kTableSize) index = 0;
        }
        return table[index];
    }

  private:
    void generate(signed char s, double d);
    void writeShape(signed char s, double c, double d);

    float table[kTableSize] = {};
    float depth;
    float phase = 0.0f;
    float stepLength;
    float scale;
    int index = 0;
    float sampleRate;
    signed char offsetMode;
    signed char shape;
};

}  // namespace ondrel
