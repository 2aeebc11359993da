#include "ParameterLookup.h"

#include <algorithm>
#include <cctype>

#include "RenderErrors.h"

namespace ondrel::render {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isIndex(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int32_t findParameter(const host::HostedPlugin& plugin, const std::string& nameOrIndex) {
    const std::string wanted = lowerCase(trimmed(nameOrIndex));
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        if (lowerCase(trimmed(plugin.parameterName(index))) == wanted) return index;
    }
    if (isIndex(wanted)) {
        const int index = std::stoi(wanted);
        if (index < plugin.numParameters()) return index;
    }
    if (plugin.numParameters() == 0) {
        throw CommandLineError("unknown parameter '" + nameOrIndex + "': the plug-in has none");
    }
    std::string known;
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        known += (index ? ", " : "") + trimmed(plugin.parameterName(index));
    }
    throw CommandLineError("unknown parameter '" + nameOrIndex + "'; known: " + known +
                           " (or an index 0.." + std::to_string(plugin.numParameters() - 1) + ")");
}

}  // namespace ondrel::render
