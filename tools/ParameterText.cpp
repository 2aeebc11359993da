#include "ParameterText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "OwnEffects.h"
#include "ParameterLookup.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

// Fine enough that every step of the project's parameters (at most 221) shows several times.
constexpr int kScanSteps = 4000;
// Between the neighbours of the nearest number, for plug-ins that show finer numbers.
constexpr int kRefineSteps = 400;
// A parameter showing more texts than this is listed by its runs of numbers.
constexpr std::size_t kMostTextsListed = 16;
// About a line: a longer list keeps its ends.
constexpr std::size_t kLongestList = 90;

// Values from `from` to `to` in equal steps.
struct Scan {
    double from;
    double to;
    int steps;
    float valueAt(int step) const { return float(from + (to - from) * step / steps); }
};

// The values from first to last step all show display and label.
struct ShownText {
    int firstStep;
    int lastStep;
    std::string display;
    std::string label;
    std::string withLabel() const { return label.empty() ? display : display + " " + label; }
};

float middleOf(const ShownText& shown, const Scan& scan) {
    return scan.valueAt((shown.firstStep + shown.lastStep) / 2);
}

std::vector<ShownText> scanTexts(host::Plugin& plugin, int32_t index, const Scan& scan) {
    const float original = plugin.parameter(index);
    std::vector<ShownText> texts;
    for (int step = 0; step <= scan.steps; ++step) {
        plugin.setParameter(index, scan.valueAt(step));
        const std::string display = trimmed(plugin.parameterDisplay(index));
        const std::string label = trimmed(plugin.parameterLabel(index));
        if (!texts.empty() && texts.back().display == display && texts.back().label == label) {
            texts.back().lastStep = step;
        } else {
            texts.push_back({step, step, display, label});
        }
    }
    plugin.setParameter(index, original);
    return texts;
}

// Lower case without blanks, so that "200Hz", "200 hz" and "200 Hz" compare equal.
std::string folded(const std::string& text) {
    std::string result;
    for (unsigned char c : text) {
        if (!std::isspace(c)) result += char(std::tolower(c));
    }
    return result;
}

// A number and the unit after it, in base units: "1.20 kHz" is 1200 "hz".
struct Quantity {
    double number;
    std::string unit;
};

std::optional<Quantity> quantityOf(const std::string& text) {
    const std::string trimmedText = trimmed(text);
    char* end = nullptr;
    const double number = std::strtod(trimmedText.c_str(), &end);
    if (end == trimmedText.c_str() || !std::isfinite(number)) return std::nullopt;
    Quantity quantity{number, folded(end)};
    if (quantity.unit.size() > 1 && quantity.unit[0] == 'k' && std::isalpha(quantity.unit[1])) {
        quantity.number *= 1000.0;
        quantity.unit.erase(0, 1);
    }
    return quantity;
}

// How the error names a text: with its label where the label is the number's unit, or where
// the same text shows with another label too (as "6 dB digital" and "6 dB analog").
std::string nameOf(const ShownText& shown, const std::vector<ShownText>& texts) {
    const auto quantity = quantityOf(shown.display);
    const bool bareNumber = quantity && quantity->unit.empty();
    const bool ambiguous = std::any_of(texts.begin(), texts.end(), [&](const ShownText& other) {
        return other.display == shown.display && other.label != shown.label;
    });
    return bareNumber || ambiguous ? shown.withLabel() : shown.display;
}

void addOnce(std::vector<std::string>& words, const std::string& word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
}

std::string joined(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& word : words) list += (list.empty() ? "" : ", ") + word;
    return list;
}

// Numbers in the same unit, which a list names by their ends.
bool sameUnit(const ShownText& a, const ShownText& b) {
    const auto first = quantityOf(a.display);
    const auto second = quantityOf(b.display);
    return first && second && first->unit == second->unit && a.label == b.label;
}

// The words from both ends within about a line, and how many there are.
std::string capped(const std::vector<std::string>& words, std::size_t texts) {
    const std::string all = joined(words);
    if (all.size() <= kLongestList) return all;
    std::size_t head = 0;
    std::size_t headLength = 0;
    while (head < words.size() && headLength + words[head].size() + 2 <= kLongestList / 2) {
        headLength += words[head++].size() + 2;
    }
    std::size_t tail = words.size();
    std::size_t tailLength = 0;
    while (tail > head + 1 && tailLength + words[tail - 1].size() + 2 <= kLongestList / 3) {
        tailLength += words[--tail].size() + 2;
    }
    const std::vector<std::string> first(words.begin(), words.begin() + long(head));
    const std::vector<std::string> last(words.begin() + long(tail), words.end());
    return joined(first) + ", ..., " + joined(last) + " (" + std::to_string(texts) + " in all)";
}

// In the order of the values that show them: every text when there are few, else each run of
// numbers by its ends; at most about a line.
std::string whatItShows(const std::vector<ShownText>& texts) {
    std::vector<std::string> words;
    for (const ShownText& shown : texts) addOnce(words, nameOf(shown, texts));
    const std::size_t count = words.size();
    if (count <= kMostTextsListed) return capped(words, count);

    words.clear();
    for (std::size_t first = 0; first < texts.size();) {
        std::size_t end = first + 1;
        while (end < texts.size() && sameUnit(texts[first], texts[end])) ++end;
        const std::string name = nameOf(texts[first], texts);
        addOnce(words, end - first > 1 ? name + " to " + nameOf(texts[end - 1], texts) : name);
        first = end;
    }
    return capped(words, count);
}

// The text whose number is nearest to asked among those in asked's unit (or any, if it has
// none), and the range of those numbers.
struct Nearest {
    const ShownText* text = nullptr;
    double distance = INFINITY;
    double lowest = INFINITY;
    double highest = -INFINITY;
};

Nearest nearestNumber(const std::vector<ShownText>& texts, const Quantity& asked) {
    Nearest nearest;
    for (const ShownText& shown : texts) {
        const auto quantity = quantityOf(shown.display);
        if (!quantity) continue;
        const bool sameUnit = asked.unit.empty() || asked.unit == quantity->unit ||
                              asked.unit == quantity->unit + folded(shown.label);
        if (!sameUnit) continue;
        nearest.lowest = std::min(nearest.lowest, quantity->number);
        nearest.highest = std::max(nearest.highest, quantity->number);
        const double distance = std::fabs(quantity->number - asked.number);
        if (distance < nearest.distance) {
            nearest.text = &shown;
            nearest.distance = distance;
        }
    }
    return nearest;
}

// A value's text as the error names it: with its label where the display is a bare number.
std::string namedText(const ParameterDescription& parameter, float value) {
    const std::string display = displayText(parameter, value);
    const auto quantity = quantityOf(display);
    const std::string label = labelText(parameter, value);
    return quantity && quantity->unit.empty() && !label.empty() ? display + " " + label : display;
}

// What one of our parameters shows, from its description: every choice, else the two ends.
std::string whatItShows(const ParameterDescription& parameter) {
    if (parameter.kind == ParameterKind::kChoice) {
        std::vector<std::string> choices;
        for (int32_t step = 0; step < parameter.stepCount; ++step)
            choices.push_back(choiceText(parameter, step));
        return capped(choices, choices.size());
    }
    return namedText(parameter, 0.0f) + " to " + namedText(parameter, 1.0f);
}

}  // namespace

float valueShowing(host::Plugin& plugin, int32_t index, const std::string& text) {
    // The bypass of the VST 3 and CLAP builds comes after the table.
    if (const OwnParameters own = ownParameters(plugin); own && index < own.count) {
        const ParameterDescription& parameter = own.table[index];
        float value = 0.0f;
        if (valueForText(parameter, text.c_str(), value)) return value;
        throw CommandLineError("--set-text " + trimmed(plugin.parameterName(index)) + "=" + text +
                               ": no value shows this; the parameter shows " +
                               whatItShows(parameter));
    }
    // A stepped parameter is scanned at its settings, each of which it plays as it shows.
    const int32_t settings = plugin.parameterSteps(index);
    const Scan scan{0.0, 1.0, settings > 0 ? settings : kScanSteps};
    const std::vector<ShownText> texts = scanTexts(plugin, index, scan);
    const std::string wanted = folded(text);
    for (bool withLabel : {true, false}) {
        for (const ShownText& shown : texts) {
            if (folded(withLabel ? shown.withLabel() : shown.display) == wanted) {
                return middleOf(shown, scan);
            }
        }
    }

    const auto asked = quantityOf(text);
    const Nearest nearest = asked ? nearestNumber(texts, *asked) : Nearest{};
    if (!nearest.text || asked->number < nearest.lowest || asked->number > nearest.highest) {
        // A parameter that shows one text throughout is usually idle at the other settings
        // (Ondrel's Wave while its line's Pan is fixed).
        const std::string hint =
            texts.size() == 1
                ? "; at these settings it shows nothing else: set first what it depends on"
                : "";
        throw CommandLineError("--set-text " + trimmed(plugin.parameterName(index)) + "=" + text +
                               ": no value shows this; the parameter shows " + whatItShows(texts) +
                               hint);
    }
    if (nearest.distance == 0.0 || settings > 0) return middleOf(*nearest.text, scan);
    const Scan between{scan.valueAt(std::max(nearest.text->firstStep - 1, 0)),
                       scan.valueAt(std::min(nearest.text->lastStep + 1, scan.steps)),
                       kRefineSteps};
    const std::vector<ShownText> finer = scanTexts(plugin, index, between);
    const Nearest closer = nearestNumber(finer, *asked);
    return closer.text && closer.distance < nearest.distance ? middleOf(*closer.text, between)
                                                             : middleOf(*nearest.text, scan);
}

}  // namespace ondrel::render
