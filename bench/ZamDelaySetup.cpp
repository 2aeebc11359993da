#include "ZamDelaySetup.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "PluginHost.h"

namespace ondrel::bench {
namespace {

constexpr const char* kFileName = "ZamDelay-vst.so";
constexpr int kSearchSteps = 40;

struct Target {
    const char* name;
    double shown;  // the number the display text should read
};

constexpr Target kTargets[] = {
    {"Time", 375.0}, {"Feedback", 0.4}, {"LPF", 4000.0}, {"Dry/Wet", 0.5}};

int32_t findParameter(vst::AEffect* effect, const std::string& name) {
    for (int32_t i = 0; i < effect->numParams; ++i)
        if (parameterName(effect, i) == name) return i;
    return -1;
}

double shownAt(vst::AEffect* effect, int32_t index, float value) {
    effect->setParameter(effect, index, value);
    return std::strtod(parameterDisplay(effect, index).c_str(), nullptr);
}

// Bisection on the normalised value; every one of these displays rises with its value.
float valueShowing(vst::AEffect* effect, int32_t index, double shown) {
    float low = 0.0f;
    float high = 1.0f;
    for (int step = 0; step < kSearchSteps; ++step) {
        const float middle = 0.5f * (low + high);
        (shownAt(effect, index, middle) < shown ? low : high) = middle;
    }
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

std::string configureZamDelay(vst::AEffect* effect) {
    std::string shown;
    for (const Target& target : kTargets) {
        const int32_t index = findParameter(effect, target.name);
        if (index < 0) return {};
        effect->setParameter(effect, index, valueShowing(effect, index, target.shown));
        shown += (shown.empty() ? "" : " ") + std::string(target.name) + "=" +
                 parameterDisplay(effect, index);
    }
    return shown;
}

}  // namespace ondrel::bench
