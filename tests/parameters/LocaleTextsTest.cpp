// A host that sets its user's locale, here a German one with its decimal comma, changes no text
// of any format: the built VST 2, VST3 and CLAP plug-ins show the very texts they show in the
// "C" locale, read them back as the same values, which show the same texts again, and read
// what a user types with a '.' as before. (The LV2 texts are written into the bundles at build
// time by a generator that never sets a locale, so no host's locale reaches them.)
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ClapPlugin.h"
#include "ParameterDescription.h"
#include "Plugin.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst3Plugin.h"

namespace ondrel::testing {
namespace {

constexpr int kGridSteps = 200;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a format shows and reads, parameter by parameter, over one loaded plug-in.
class TextSurface {
  public:
    explicit TextSurface(std::unique_ptr<host::Plugin> plugin) : plugin(std::move(plugin)) {}
    virtual ~TextSurface() = default;

    int32_t count() const { return plugin->numParameters(); }
    std::string name(int32_t index) const { return trimmed(plugin->parameterName(index)); }
    // The values the texts are tried at, in the format's own terms.
    virtual std::vector<double> grid(int32_t) const {
        std::vector<double> values;
        for (int k = 0; k <= kGridSteps; ++k) values.push_back(double(k) / kGridSteps);
        return values;
    }
    virtual std::string show(int32_t index, double value) = 0;
    // What a user types for the text just shown: the text, and the text with its unit.
    virtual std::vector<std::string> typings(int32_t index, const std::string& shown) = 0;
    virtual std::optional<double> read(int32_t index, const std::string& typed) = 0;

  protected:
    std::unique_ptr<host::Plugin> plugin;
};

// The effect's display and label; the text read through its description. A parameter shown
// only while another one reveals it is revealed first.
class Vst2Surface final : public TextSurface {
  public:
    Vst2Surface(std::unique_ptr<host::Plugin> plugin, const ParameterDescription* parameters)
        : TextSurface(std::move(plugin)), parameters(parameters) {}

    std::string show(int32_t index, double value) override {
        const int32_t revealedBy = parameters[index].revealedBy;
        if (revealedBy != ParameterDescription::kAlwaysShown)
            plugin->setParameter(revealedBy, 1.0f);
        plugin->setParameter(index, float(value));
        return plugin->parameterDisplay(index);
    }
    std::vector<std::string> typings(int32_t index, const std::string& shown) override {
        return {shown, trimmed(shown) + " " + trimmed(plugin->parameterLabel(index))};
    }
    std::optional<double> read(int32_t index, const std::string& typed) override {
        float value = 0.0f;
        if (!valueForText(parameters[index], typed.c_str(), value)) return std::nullopt;
        return value;
    }

  private:
    const ParameterDescription* parameters;
};

// The controller's texts for normalised values, which carry the units; also typed without.
class Vst3Surface final : public TextSurface {
  public:
    using TextSurface::TextSurface;

    std::string show(int32_t index, double value) override {
        vst3::String128 text{};
        if (controller().getParamStringByValue(id(index), value, text) != vst3::kResultOk)
            return "";
        std::string shown;
        for (const vst3::TChar* c = text; c < text + 128 && *c; ++c) shown += char(*c);
        return shown;
    }
    std::vector<std::string> typings(int32_t index, const std::string& shown) override {
        const std::string unit = " " + trimmed(plugin->parameterLabel(index));
        const bool hasUnit = unit.size() > 1 && shown.size() > unit.size() &&
                             shown.compare(shown.size() - unit.size(), unit.size(), unit) == 0;
        if (!hasUnit) return {shown};
        return {shown, shown.substr(0, shown.size() - unit.size())};
    }
    std::optional<double> read(int32_t index, const std::string& typed) override {
        std::u16string text(typed.begin(), typed.end());
        double value = 0.0;
        if (controller().getParamValueByString(id(index), text.data(), value) != vst3::kResultOk)
            return std::nullopt;
        return value;
    }

  private:
    host::Vst3Plugin& vst3() const { return static_cast<host::Vst3Plugin&>(*plugin); }
    vst3::IEditController& controller() const { return vst3().controller(); }
    vst3::ParamID id(int32_t index) const { return vst3().parameterId(index); }
};

// Texts for plain values across each range, every step of a stepped one; units are in them.
class ClapSurface final : public TextSurface {
  public:
    using TextSurface::TextSurface;

    std::vector<double> grid(int32_t index) const override {
        const clap::ParamInfo& info = clap().info(index);
        const bool stepped = (info.flags & clap::kParamIsStepped) != 0;
        const int steps = stepped ? int(info.maxValue - info.minValue) : kGridSteps;
        std::vector<double> values;
        for (int k = 0; k <= steps; ++k)
            values.push_back(info.minValue + (info.maxValue - info.minValue) * k / steps);
        return values;
    }
    std::string show(int32_t index, double value) override {
        return clap().textFor(index, value).value_or("");
    }
    std::vector<std::string> typings(int32_t, const std::string& shown) override { return {shown}; }
    std::optional<double> read(int32_t index, const std::string& typed) override {
        return clap().valueFor(index, typed);
    }

  private:
    host::ClapPlugin& clap() const { return static_cast<host::ClapPlugin&>(*plugin); }
};

struct PluginUnderTest {
    const char* name;
    std::unique_ptr<TextSurface> (*load)();
};

void PrintTo(const PluginUnderTest& p, std::ostream* out) { *out << p.name; }

std::unique_ptr<TextSurface> vst2(const char* path, const ParameterDescription* parameters) {
    return std::make_unique<Vst2Surface>(host::loadPlugin(path, {}), parameters);
}

template <class Surface>
std::unique_ptr<TextSurface> surface(const char* path) {
    return std::make_unique<Surface>(host::loadPlugin(path, {}));
}

const PluginUnderTest kPlugins[] = {
    {"OndrelVst2", [] { return vst2(ONDREL_PLUGIN, TapeDelay::kParameters); }},
    {"OndrelLiteVst2", [] { return vst2(ONDREL_LITE_PLUGIN, TapeDelayCI::kParameters); }},
    {"OndrelVst3", [] { return surface<Vst3Surface>(ONDREL_VST3_PLUGIN); }},
    {"OndrelLiteVst3", [] { return surface<Vst3Surface>(ONDREL_LITE_VST3_PLUGIN); }},
    {"OndrelClap", [] { return surface<ClapSurface>(ONDREL_CLAP); }},
    {"OndrelLiteClap", [] { return surface<ClapSurface>(ONDREL_LITE_CLAP); }},
};

// A text shown, one way of typing it back, the value that reads as, and what that value shows.
struct TextProbe {
    int32_t index;
    double at;
    std::string shown;
    std::string typed;
    std::optional<double> value;
    std::string shows;
};

std::vector<TextProbe> probesOf(TextSurface& surface) {
    std::vector<TextProbe> probes;
    for (int32_t index = 0; index < surface.count(); ++index) {
        for (const double at : surface.grid(index)) {
            const std::string shown = surface.show(index, at);
            for (const std::string& typed : surface.typings(index, shown)) {
                TextProbe probe{index, at, shown, typed, surface.read(index, typed), ""};
                if (probe.value) probe.shows = surface.show(index, *probe.value);
                probes.push_back(probe);
            }
        }
    }
    return probes;
}

// Two texts of the same setting: equal, or both a zero that one writes with a sign or a side
// ("-0.0 dB" just below unity, "<-  0" just left of the centre).
bool sameSetting(const std::string& a, const std::string& b) {
    const auto onlyZeros = [](const std::string& text) {
        return text.find_first_of("123456789") == std::string::npos &&
               text.find('0') != std::string::npos;
    };
    return a == b || (onlyZeros(a) && onlyZeros(b));
}

// In the classic locale of C++ streams, which setlocale leaves alone.
std::string described(const std::string& typed, const std::optional<double>& value) {
    std::ostringstream text;
    text << "'" << typed << "' reads as ";
    if (value)
        text << *value;
    else
        text << "nothing";
    return text.str();
}

class LocaleTexts : public ::testing::TestWithParam<PluginUnderTest> {
  protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

constexpr int kMostReported = 10;

TEST_P(LocaleTexts, AreTheCLocalesTextsAndReadBack) {
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    std::unique_ptr<TextSurface> surface = GetParam().load();
    const std::vector<TextProbe> expected = probesOf(*surface);

    // As a host does at its start; CTest runs this test with LC_ALL=de_DE.UTF-8.
    std::setlocale(LC_ALL, "");
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        GTEST_SKIP() << "no locale with a decimal comma: run with LC_ALL=de_DE.UTF-8, which "
                        "scripts/packages.sh generates when run as root";

    const std::vector<TextProbe> actual = probesOf(*surface);
    ASSERT_EQ(actual.size(), expected.size());
    int faults = 0;
    for (std::size_t i = 0; i < actual.size() && faults < kMostReported; ++i) {
        const TextProbe& a = actual[i];
        const TextProbe& e = expected[i];
        // What a user types with a '.' reads as it did.
        const std::optional<double> typedWithPoint = surface->read(e.index, e.typed);
        const bool same = a.shown == e.shown && a.typed == e.typed && a.value == e.value &&
                          a.shows == e.shows && a.value && sameSetting(a.shows, a.shown) &&
                          typedWithPoint == e.value;
        if (same) continue;
        ++faults;
        ADD_FAILURE() << surface->name(a.index) << " at " << a.at << ": "
                      << described(a.typed, a.value) << ", showing '" << a.shows
                      << "'; in the C locale " << described(e.typed, e.value) << ", showing '"
                      << e.shows << "'; now " << described(e.typed, typedWithPoint);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, LocaleTexts, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
