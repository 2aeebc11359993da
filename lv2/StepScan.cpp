/*
 * Finds the value ranges over which an effect shows one text, by setting a parameter and reading
 * its texts back. scanSteps walks a grid from 0 to 1, and where a grid point shows something new,
 * TextProbe halves the interval down to the exact boundary. Each probe changes the effect's state,
 * so a scan uses an effect of its own from the factory.
 */
#include "StepScan.h"

#include <cstring>
#include <set>
#include <stdexcept>

namespace ondrel::lv2 {
namespace {

// Every step of every parameter is wider than one grid interval; the search between grid
// points finds each boundary to the exact float.
constexpr int kGridIntervals = 4096;

// For floats from 0 up, the bit patterns read as integers rise with the value, so neighbouring
// integers are neighbouring floats; negative values would break this order.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string text(AudioEffect& effect, void (AudioEffect::*get)(int32_t, char*), int32_t index) {
    char buffer[64] = {};
    (effect.*get)(index, buffer);
    return buffer;
}

class TextProbe {
  public:
    TextProbe(std::unique_ptr<AudioEffect> effect, int32_t index)
        : effect(std::move(effect)), index(index) {}

    struct Texts {
        std::string display, label;
        bool operator==(const Texts& other) const {
            return display == other.display && label == other.label;
        }
        bool operator!=(const Texts& other) const { return !(*this == other); }
    };

    Texts at(float value) {
        effect->setParameter(index, value);
        return {displayText(*effect, index), labelText(*effect, index)};
    }

    // The lowest value in (below, above] that does not show shown; above does not.
    float firstChange(float below, float above, const Texts& shown) {
        // Throughout the loop low shows the text and high does not. It ends when they are adjacent
        // floats, so high is the first changed value, not an approximation.
        uint32_t low = bitsOf(below);
        uint32_t high = bitsOf(above);
        while (high - low > 1) {
            const uint32_t middle = low + (high - low) / 2;
            if (at(fromBits(middle)) == shown)
                low = middle;
            else
                high = middle;
        }
        return fromBits(high);
    }

  private:
    std::unique_ptr<AudioEffect> effect;
    int32_t index;
};

}  // namespace

std::string displayText(AudioEffect& effect, int32_t index) {
    return text(effect, &AudioEffect::getParameterDisplay, index);
}
std::string labelText(AudioEffect& effect, int32_t index) {
    return text(effect, &AudioEffect::getParameterLabel, index);
}
std::string nameText(AudioEffect& effect, int32_t index) {
    return text(effect, &AudioEffect::getParameterName, index);
}

std::vector<Step> scanSteps(const EffectFactory& makeEffect, int32_t index, int32_t revealedBy) {
    std::unique_ptr<AudioEffect> effect = makeEffect();
    // Has to come before the first probe, since the texts read there depend on it.
    if (revealedBy >= 0) effect->setParameter(revealedBy, 1.0f);
    TextProbe probe(std::move(effect), index);

    std::vector<Step> steps;
    float start = 0.0f;
    TextProbe::Texts shown = probe.at(start);
    const auto close = [&](float highest) {
        // Reads start and shown by reference, so a step must be closed before either moves on to
        // the next one.
        Step step{start, highest, float((double(start) + double(highest)) / 2.0), shown.display,
                  shown.label};
        if (probe.at(step.value) != shown)
            throw std::runtime_error("parameter " + std::to_string(index) +
                                     ": the middle of a step shows another text");
        steps.push_back(step);
    };
    float below = 0.0f;
    for (int k = 1; k <= kGridIntervals; ++k) {
        const float above = float(k) / kGridIntervals;
        // A loop, not a single test: if one interval holds two boundaries, the second pass
        // searches on from the first.
        while (probe.at(above) != shown) {
            const float change = probe.firstChange(below, above, shown);
            // The float just below the change, so neighbouring steps leave no gap and share no
            // value.
            close(fromBits(bitsOf(change) - 1));
            start = below = change;
            shown = probe.at(change);
        }
        below = above;
    }
    close(1.0f);

    std::set<std::pair<std::string, std::string>> seen;
    for (const Step& step : steps)
        if (!seen.insert({step.display, step.label}).second)
            throw std::runtime_error("parameter " + std::to_string(index) + ": the text '" +
                                     step.display + "' shows for two separate ranges");
    return steps;
}

}  // namespace ondrel::lv2
