/*
 * Finds the plug-in on disk and sets it so that its display texts read fixed target numbers. Each
 * target's name gives an index, bisection through the plug-in's own display finds the normalised
 * value, and that value is then applied. An empty string reports failure in both public functions.
 */
#include "ZamDelaySetup.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ondrel::bench {
namespace {

constexpr const char* kFileName = "ZamDelay-vst.so";
// Forty halvings narrow the range to 2^-40, below float's spacing near 0.5, where further steps
// change nothing.
constexpr int kSearchSteps = 40;

struct Target {
    const char* name;
    double shown;  // the number the display text should read
};

constexpr Target kTargets[] = {
    {"Time", 375.0}, {"Feedback", 0.4}, {"LPF", 4000.0}, {"Dry/Wet", 0.5}};

int32_t findParameter(const host::HostedPlugin& plugin, const std::string& name) {
    for (int32_t i = 0; i < plugin.numParameters(); ++i)
        if (plugin.parameterName(i) == name) return i;
    return -1;
}

double shownAt(host::HostedPlugin& plugin, int32_t index, float value) {
    plugin.setParameter(index, value);
    // strtod stops at the first character outside the number, so a trailing unit is ignored; text
    // without a leading number reads as 0.
    return std::strtod(plugin.parameterDisplay(index).c_str(), nullptr);
}

// Bisection on the normalised value; every one of these displays rises with its value.
float valueShowing(host::HostedPlugin& plugin, int32_t index, double shown) {
    float low = 0.0f;
    float high = 1.0f;
    for (int step = 0; step < kSearchSteps; ++step) {
        const float middle = 0.5f * (low + high);
        (shownAt(plugin, index, middle) < shown ? low : high) = middle;
    }
    // The lowest value tried whose text reached the target, or 1.0 when none did.
    return high;
}

}  // namespace

std::string findZamDelay() {
    std::vector<std::filesystem::path> folders = {"/usr/lib/vst", "/usr/lib/lxvst",
                                                  "/usr/local/lib/vst", "/usr/local/lib/lxvst"};
    if (const char* home = std::getenv("HOME"))
        folders.push_back(std::filesystem::path(home) / ".vst");
    for (const auto& folder : folders) {
        const auto path = folder / kFileName;
        if (std::filesystem::exists(path)) return path.string();
    }
    return {};
}

std::string configureZamDelay(host::HostedPlugin& plugin) {
    std::string shown;
    for (const Target& target : kTargets) {
        const int32_t index = findParameter(plugin, target.name);
        if (index < 0) return {};
        // Set once more because the search leaves the parameter at its last trial.
        plugin.setParameter(index, valueShowing(plugin, index, target.shown));
        shown += (shown.empty() ? "" : " ") + std::string(target.name) + "=" +
                 plugin.parameterDisplay(index);
    }
    return shown;
}

}  // namespace ondrel::bench
