/*
 * Computes a cascade of one-pole sections in plain scalar steps, as a yardstick for an effect's
 * filter. Construction copies the histories once; takeSettings can then refresh coefficients and
 * stage count without disturbing them. Each section feeds its rounded output to the next and keeps
 * it as its own history.
 */
#include "ReferenceFilter.h"

namespace ondrel::reference {
namespace {

// Well above the smallest normal float, about 1.2e-38, so decaying values do not sink into
// denormals.
constexpr double kBias = 1e-35;

}  // namespace

ReferenceFilter::ReferenceFilter(const FilterLP& filter) : highPass(false) {
    copyHistory(filter);
    takeSettings(filter);
}

ReferenceFilter::ReferenceFilter(const FilterHP& filter) : highPass(true) {
    copyHistory(filter);
    takeSettings(filter);
}

void ReferenceFilter::copyHistory(const Filter& filter) {
    for (int c = 0; c < Filter::kChannels; ++c)
        for (int s = 0; s < Filter::kMaxStages; ++s) {
            in[c][s] = filter.getLastIn(c, s);
            out[c][s] = filter.getLastOut(c, s);
        }
}

void ReferenceFilter::takeSettings(const FilterLP& filter) {
    active = filter.isActive();
    stages = filter.getStages();
    a0 = filter.getA0();
    b1 = filter.getB1();
}

void ReferenceFilter::takeSettings(const FilterHP& filter) {
    active = filter.isActive();
    stages = filter.getStages();
    a0 = filter.getA0();
    a1 = filter.getA1();
    b1 = filter.getB1();
}

// Low-pass: y = a0 x + b1 lastOut. High-pass: y = (a0 x + b1 lastOut) + a1 lastIn. The sum is
// formed in double, the bias added, and the result rounded to float once.
void ReferenceFilter::section(float& x, int channel, int s) {
    const float input = x;
    double y = double(a0) * double(input) + double(b1) * double(out[channel][s]);
    if (highPass) {
        y = y + double(a1) * double(in[channel][s]);
        // Only the high-pass moves this history; a low-pass keeps the values copied at
        // construction.
        in[channel][s] = input;
    }
    x = float(y + kBias);
    out[channel][s] = x;
}

void ReferenceFilter::processSample(float& x, int channel) {
    // The bias is added even when the filter is off, while the histories then stand still.
    x = float(double(x) + kBias);
    if (!active) return;
    for (int s = 0; s < stages; ++s) section(x, channel, s);
}

void ReferenceFilter::processPair(float& x0, float& x1) {
    x0 = float(double(x0) + kBias);
    x1 = float(double(x1) + kBias);
    if (!active) return;
    for (int s = 0; s < stages; ++s) {
        section(x0, 0, s);
        section(x1, 1, s);
    }
}

}  // namespace ondrel::reference
