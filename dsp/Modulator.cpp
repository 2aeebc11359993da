#include "Modulator.h"

#include <algorithm>
#include <cmath>

namespace ondrel {
namespace {

// Single precision on purpose, as in the reference tables; the arithmetic around them is double.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSawStep = 1.0f / 3800.0f;
constexpr float kTriangleStep = 0.0005f;
constexpr float kEdgeStep = 0.005f;
// Frames per table step are the cycle length in frames divided by the table size.
constexpr double kStepsPerCycle = 0.00025;
constexpr int kEdgeEntries = 200;
constexpr int kSawRampEntries = 3800;
constexpr int kHalfTable = Modulator::kTableSize / 2;

const char kShapeNames[Modulator::kShapeCount][Modulator::kShapeNameSize] = {
    "SINE", "SQUARE", "TRI", "SAW UP", "SAW DN"};

// 1 + sin of each entry's angle for a raised-cosine cycle whose two halves take the given share
// of the table (the LFOs' width), falling from the top and then rising. Every "SINE" table is
// c + 0.5 d times these, so the sines are computed once for the program and a table costs a
// multiply-add per entry, bit for bit what computing the sine there gives.
class SineCycle {
  public:
    explicit SineCycle(double width) {
        const double pi = kPi;
        const int p = int(Modulator::kTableSize * width);
        const int q = int(Modulator::kTableSize * (1.0 - width));
        const double a = (kStepsPerCycle * pi) / width;
        const double b = (kStepsPerCycle * pi) / (1.0 - width);
        for (int i = 0; i < p; ++i) rise[count++] = 1.0 + std::sin(i * a + pi / 2.0);
        for (int i = 0; i < q; ++i) rise[count++] = 1.0 + std::sin(i * b + pi + pi / 2.0);
    }

    int size() const { return count; }
    double operator[](int k) const { return rise[k]; }

  private:
    double rise[Modulator::kTableSize] = {};
    int count = 0;
};

// Built when the library loads, so that no host call ever waits for it.
const SineCycle kSineCycle(Modulator::kWidth);

}  // namespace

Modulator::Modulator(signed char offsetMode, signed char shape, float scale, float sampleRate,
                     float frequency, float depth)
    : depth(depth),
      stepLength(float(kStepsPerCycle * double(sampleRate) / double(frequency))),
      scale(scale),
      sampleRate(sampleRate),
      offsetMode(offsetMode),
      shape(shape) {
    generate(shape, depth);
}

// Every entry is written once, from the arguments and the fixed settings alone.
void Modulator::generate(signed char s, double d) {
    double c = 0.0;
    if (offsetMode == kCentred)
        c = 0.5 - 0.5 * d;
    else if (offsetMode == kFromTop)
        c = 1.0 - d;

    // A wave of no height is its base level throughout, whatever the shape: no sines needed.
    if (d == 0.0 && s >= kSine && s <= kSawDown)
        std::fill_n(table, kTableSize, float(c) * scale);
    else
        writeShape(s, c, d);
}

// Entries from the base level c up to c + d, from entry 0 upward, scaled.
void Modulator::writeShape(signed char s, double c, double d) {
    const double w = kWidth;
    int k = 0;
    auto put = [&](double v) { table[k++] = float(v) * scale; };
    switch (s) {
        case kSine:
            for (int i = 0; i < kSineCycle.size(); ++i) put(c + 0.5 * d * kSineCycle[i]);
            break;
        case kSquare: {
            const int p = int(kTableSize * w - kEdgeEntries);
            const int q = int(kTableSize * (1.0 - w) - kEdgeEntries);
            for (int i = 0; i < p; ++i) put(c + d);
            for (int i = 0; i < kEdgeEntries; ++i) put(c + (d - double(kEdgeStep) * i * d));
            for (int i = 0; i < q; ++i) put(c);
            for (int i = 0; i < kEdgeEntries; ++i) put(c + double(kEdgeStep) * i * d);
            break;
        }
        case kTriangle:
            for (int i = 0; i < kHalfTable; ++i) put(c + (d - i * double(kTriangleStep) * d));
            for (int i = 0; i < kHalfTable; ++i) put(c + i * double(kTriangleStep) * d);
            break;
        case kSawUp:
            for (int i = 0; i < kSawRampEntries; ++i) put(c + i * d * double(kSawStep));
            for (int i = 0; i < kEdgeEntries; ++i) put(c + (d - i * double(kEdgeStep) * d));
            break;
        case kSawDown:
            for (int i = 0; i < kSawRampEntries; ++i) put(c + (d - i * d * double(kSawStep)));
            for (int i = 0; i < kEdgeEntries; ++i) put(c + i * double(kEdgeStep) * d);
            break;
        default:
            break;
    }
}

void Modulator::setCycleLength(float samples) {
    stepLength = float(kStepsPerCycle * double(samples));
}

void Modulator::setWave(signed char s, float d) {
    shape = s;
    depth = d;
    generate(s, d);
}

// Programs re-apply every value; an unchanged shape or depth leaves the table as it is.
void Modulator::setDepth(float d) {
    if (d == depth)
        depth = d;
    else
        setWave(shape, d);
}

void Modulator::setShape(signed char s) {
    if (s != shape) setWave(s, depth);
}

const char* Modulator::shapeName(signed char n) { return kShapeNames[n]; }

signed char Modulator::shapeFromValue(float v) {
    if (v == 1.0f) return kSawDown;
    return static_cast<signed char>(double(v) * kShapeCount);
}

}  // namespace ondrel
