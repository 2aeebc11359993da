// The VST3 and CLAP modules whose editors the tests open: one row per module, with the effect
// it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "EditorEffect.h"
#include "PluginEditorHost.h"

namespace ondrel::testing {

struct ModuleUnderTest {
    const char* name;
    std::unique_ptr<PluginEditorHost> (*load)(const std::string&, const ParameterDescription*);
    const char* module;
    const editor::EditorEffect& (*effect)();
    int32_t knob;  // a continuous control to drag
};

inline void PrintTo(const ModuleUnderTest& module, std::ostream* out) { *out << module.name; }

inline const ModuleUnderTest kModules[] = {
    {"OndrelVst3", vst3EditorHost, ONDREL_VST3_PLUGIN, editor::ondrelEditor, 4},
    {"OndrelLiteVst3", vst3EditorHost, ONDREL_LITE_VST3_PLUGIN, editor::ondrelLiteEditor, 4},
    {"OndrelClap", clapEditorHost, ONDREL_CLAP, editor::ondrelEditor, 4},
    {"OndrelLiteClap", clapEditorHost, ONDREL_LITE_CLAP, editor::ondrelLiteEditor, 4},
};

}  // namespace ondrel::testing
