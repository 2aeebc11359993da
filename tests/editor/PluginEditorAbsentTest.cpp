// The VST3 and CLAP modules where their editor cannot be had: run once with libX11 and libcairo
// hidden from the loader (ONDREL_X_LIBRARIES_HIDDEN set), as on a machine without them, and once
// with no display. The modules load and play as before; without the libraries they have no
// editor (VST3 createView null, CLAP create false) and load neither library, and without a
// display their editor does not open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "EditorEffect.h"
#include "PluginEditorHost.h"
#include "PluginEditorModules.h"

namespace ondrel::testing {
namespace {

class PluginWithoutEditor : public ::testing::TestWithParam<ModuleUnderTest> {};

TEST_P(PluginWithoutEditor, PlaysAndAnswersThatItHasNone) {
    const auto host = GetParam().load(GetParam().module, GetParam().effect().parameters);
    const std::vector<float> before = host->click();
    // Without the libraries there is no editor at all; without a display one that will not
    // open.
    const bool hidden = std::getenv("ONDREL_X_LIBRARIES_HIDDEN") != nullptr;
    EXPECT_EQ(host->offersEditor(), !hidden);
    EXPECT_FALSE(host->open(1));
    const float loudest =
        std::abs(*std::max_element(before.begin() + 1000, before.end(),
                                   [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(loudest, 0.01f);  // the echoes are there
    EXPECT_EQ(host->click(), before);

    if (hidden) {
        std::ifstream maps("/proc/self/maps");
        std::stringstream text;
        text << maps.rdbuf();
        EXPECT_EQ(text.str().find("libX11"), std::string::npos);
        EXPECT_EQ(text.str().find("libcairo"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, PluginWithoutEditor, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ondrel::testing
