/*
 * Turns what the user typed into a parameter index, trying it as a name first and as an index
 * second. Typed text and parameter names are trimmed and lower-cased before they are compared.
 * When neither reading fits, the names are scored against the typed text and the best ones go into
 * the error message.
 */
#include "ParameterLookup.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "RenderErrors.h"

namespace ondrel::render {
namespace {

constexpr std::size_t kSuggestions = 3;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Nine digits at most, so the std::stoi in findParameter cannot overflow a 32-bit int. A sign
// fails the digit test, so "-1" is treated as an unknown name.
bool isIndex(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Edits (insert, delete, replace a character) that turn one text into the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the distance table is enough: as round i starts, row[j] is the distance from the
    // first i - 1 characters of a to the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs the previous row's
            // value as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Up to kSuggestions names that contain wanted or are a few edits from it, closest first.
std::vector<std::string> closestNames(const host::Plugin& plugin, const std::string& wanted) {
    std::vector<std::pair<std::size_t, std::string>> scored;
    // Longer names may be further off: 3 characters allow 2 edits, 10 allow 5.
    const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 2);
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        const std::string name = trimmed(plugin.parameterName(index));
        const std::string folded = lowerCase(name);
        // A name that contains the typed text scores 0 and so sorts ahead of misspellings, however
        // much longer it is. An empty text is contained in every name.
        const std::size_t score =
            folded.find(wanted) != std::string::npos ? 0 : editDistance(folded, wanted);
        if (score <= allowed) scored.emplace_back(score, name);
    }
    // A stable sort keeps names with equal scores in the plug-in's own order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& entry : scored) {
        if (names.size() == kSuggestions) break;
        if (std::find(names.begin(), names.end(), entry.second) == names.end()) {
            names.push_back(entry.second);
        }
    }
    return names;
}

}  // namespace

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has to leave here, since substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int32_t findParameter(const host::Plugin& plugin, const std::string& nameOrIndex) {
    const std::string wanted = lowerCase(trimmed(nameOrIndex));
    // Collects every match instead of stopping at the first, so that a shared name is reported and
    // not silently resolved.
    std::vector<int32_t> named;
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        if (lowerCase(trimmed(plugin.parameterName(index))) == wanted) named.push_back(index);
    }
    if (named.size() == 1) return named.front();
    if (named.size() > 1) {
        std::string indices;
        for (const int32_t index : named) {
            indices += (indices.empty() ? "" : ", ") + std::to_string(index);
        }
        throw CommandLineError(
            "parameter '" + nameOrIndex + "' is ambiguous: " + std::to_string(named.size()) +
            " parameters have that name; give the index instead (" + indices + ")");
    }
    // Reached only when no name matched, so a parameter called "2" wins over the one at index 2.
    // An index past the end falls through to the unknown-parameter error.
    if (isIndex(wanted)) {
        const int index = std::stoi(wanted);
        if (index < plugin.numParameters()) return index;
    }
    // Without this case the message below would offer the range 0..-1.
    if (plugin.numParameters() == 0) {
        throw CommandLineError("unknown parameter '" + nameOrIndex + "': the plug-in has none");
    }
    const std::vector<std::string> closest = closestNames(plugin, wanted);
    std::string suggestion;
    for (const std::string& name : closest) suggestion += (suggestion.empty() ? "" : ", ") + name;
    throw CommandLineError("unknown parameter '" + nameOrIndex + "'" +
                           (closest.empty() ? "" : "; closest: " + suggestion) +
                           "; --list shows all " + std::to_string(plugin.numParameters()) +
                           " (an index 0.." + std::to_string(plugin.numParameters() - 1) +
                           " also works)");
}

}  // namespace ondrel::render
