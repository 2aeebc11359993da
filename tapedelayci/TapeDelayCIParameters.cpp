// How the lite effect's own parameter shows and reads: the wet/dry mix.
#include "TapeDelayCIParameters.h"

#include <cmath>

#include "HostText.h"
#include "Normalised.h"
#include "TextBuilder.h"

namespace ondrel::tapedelayci {
namespace {

constexpr double kMixPlateauLow = 0.495;
constexpr double kMixPlateauHigh = 0.505;
constexpr double kFull = 100.0;

// Truncates instead of rounding, so a gain of 0.405 reads 40 and only full level reads 100.
int percentOf(float gain) { return int(kFull * double(gain)); }

// Dry grows with the mix and wet shrinks, so mixOf pairs the first test with nudgedUp and the
// second with nudgedDown.
bool showsDry(float value, double wanted) { return percentOf(mixGains(value).dry) >= wanted; }
bool showsWet(float value, double wanted) { return percentOf(mixGains(value).wet) >= wanted; }

}  // namespace

MixGains mixGains(float mix) {
    const double m = clampNormalised(mix);
    // Below the plateau only dry moves: a mix of 0.25 gives wet 1.0 and dry 0.5.
    if (m < kMixPlateauLow) return {1.0f, float(2.0 * m)};
    if (m <= kMixPlateauHigh) return {1.0f, 1.0f};
    return {float(2.0 * (1.0 - m)), 1.0f};
}

// 0 is all delay ("100/0"), 1 input only ("0/100").
void mixText(float value, char* text) {
    const MixGains gains = mixGains(value);
    TextBuilder(text, kHostTextSize)
        .integer(percentOf(gains.wet))
        .text("/")
        .integer(percentOf(gains.dry));
}

// "wet/dry": one of the two is at 100 wherever the mix is.
bool mixOf(const char* folded, float& value) {
    double wet = 0.0;
    double dry = 0.0;
    const char* rest = nullptr;
    if (!texts::leadingNumber(folded, wet, &rest) || *rest != '/') return false;
    if (!texts::leadingNumber(rest + 1, dry, &rest) || *rest != 0) return false;
    wet = std::round(wet);
    dry = std::round(dry);
    // Tested first because 100/100 also meets both conditions below; 0.5 is the middle of the
    // plateau.
    if (wet >= kFull && dry >= kFull) {
        value = 0.5f;
    } else if (wet >= kFull) {
        // Inverts dry = 2 x mix: "100/50" starts from 50 / 200 = 0.25.
        value = texts::nudgedUp(float(dry / 200.0), showsDry, dry);
    } else if (dry >= kFull) {
        // Inverts wet = 2 x (1 - mix): "60/100" starts from 1 - 0.3 = 0.7.
        value = texts::nudgedDown(float(1.0 - wet / 200.0), showsWet, wet);
    } else {
        // A pair such as 50/50 is refused and value stays as it was.
        return false;
    }
    return true;
}

}  // namespace ondrel::tapedelayci
