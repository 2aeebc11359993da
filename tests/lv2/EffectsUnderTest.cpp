/*
 * Builds, once, the table of both effects that the LV2 tests are parameterised with. Symbols and
 * default port values are derived from each effect's own kParameters, while the settings paired
 * with VST values are written out by hand. A position in kParameters is also the control port
 * index, so reordering the parameters means renumbering the settings.
 */
#include "EffectsUnderTest.h"

#include "PortValue.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace ondrel::testing {
namespace {

template <class Effect>
std::vector<const char*> symbolsOf() {
    // Holds pointers to the descriptions' own strings, not copies, in port order.
    std::vector<const char*> symbols;
    for (const ParameterDescription& parameter : Effect::kParameters)
        symbols.push_back(parameter.symbol);
    return symbols;
}

// Program 0 as the port values a host reads from the bundle's defaults.
template <class Effect>
std::vector<float> defaultPortValues() {
    // One value per parameter, in the same order as the symbols; its length is what numControls()
    // reports.
    std::vector<float> values;
    for (const ParameterDescription& parameter : Effect::kParameters)
        values.push_back(float(lv2::portValue(parameter, parameter.defaultValue)));
    return values;
}

}  // namespace

// Cuts before the last slash: "/b/x.lv2/x.so" gives "/b/x.lv2". Lv2Instance puts the trailing
// slash back.
std::string EffectUnderTest::bundle() const {
    const std::string path = binary;
    return path.substr(0, path.rfind('/'));
}

// Each VST value lies inside the step the port value names, e.g. Tempo 97 bpm: 220 x 0.306 =
// 67.3, so 67 + 30; Measure 8 ("1/8"): 16 - trunc(15 x 0.56) = 8; Filter 6 ("18 dB analog"):
// 0.9 is above one half with trunc(0.4 x 6 + 1) = 3 sections.
const std::vector<EffectUnderTest>& effectsUnderTest() {
    // Each setting reads port, LV2 value, VST value; 140 bpm is 220 x 0.5023 = 110.5, so 110 + 30.
    // The filter port, 15 in Ondrel and 6 in OndrelLite, is in none of the busy or change lists,
    // so the digital or analog setting a test picks stays in force throughout.
    static const std::vector<EffectUnderTest> effects = {
        {"Ondrel",
         "urn:ondrel:ondrel",
         ONDREL_LV2_BINARY,
         ONDREL_PLUGIN,
         2,
         symbolsOf<TapeDelay>(),
         defaultPortValues<TapeDelay>(),
         {15, 1, 0.2f},
         {15, 6, 0.9f},
         {{0, 140, 0.5023f},
          {1, 0.37f, 0.37f},
          {2, 8, 0.56f},
          {3, 3, 0.08f},
          {4, 0.6f, 0.6f},
          {5, 0.45f, 0.45f},
          {6, 0.85f, 0.85f},
          {7, 2, 0.5f},
          {8, 3, 0.04f},
          {9, 5, 0.14f},
          {10, 0.5f, 0.5f},
          {11, 0.6f, 0.6f},
          {12, 0.7f, 0.7f},
          {13, 3, 0.65f},
          {14, 5, 0.07f},
          {16, 0.35f, 0.35f},
          {17, 0.55f, 0.55f}},
         {{0, 97, 0.306f}, {9, 7, 0.2097f}, {7, 4, 0.9f}, {8, 9, 0.135f}},
         {{6, 0.1f, 0.1f}, {2, 15, 1.0f}, {3, 1, 0.01f}, {11, 0.9f, 0.9f}, {13, 0, 0.1f}}},
        {"OndrelLite",
         "urn:ondrel:ondrel-lite",
         ONDREL_LITE_LV2_BINARY,
         ONDREL_LITE_PLUGIN,
         1,
         symbolsOf<TapeDelayCI>(),
         defaultPortValues<TapeDelayCI>(),
         {6, 1, 0.2f},
         {6, 6, 0.9f},
         {{0, 140, 0.5023f},
          {1, 0.37f, 0.37f},
          {2, 8, 0.56f},
          {4, 0.7f, 0.7f},
          {5, 0.3f, 0.3f},
          {7, 0.35f, 0.35f},
          {8, 0.55f, 0.55f}},
         {{0, 97, 0.306f}, {3, 7, 0.2097f}, {5, 0.6f, 0.6f}},
         {{2, 15, 1.0f}, {3, 1, 0.01f}, {4, 0.85f, 0.85f}, {8, 0.8f, 0.8f}}},
    };
    return effects;
}

}  // namespace ondrel::testing
