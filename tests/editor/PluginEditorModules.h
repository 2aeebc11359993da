// The VST3 and CLAP modules whose editors the tests open: one row per module, with the effect
// it holds and that effect's VST 2 build, which every format must sound like.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "EditorEffect.h"
#include "EffectDescription.h"
#include "PluginEditorHost.h"
#include "TapeDelayCIParameters.h"
#include "TapeDelayParameters.h"

namespace ondrel::testing {

struct ModuleUnderTest {
    const char* name;
    std::unique_ptr<PluginEditorHost> (*load)(const std::string&, const ParameterDescription*);
    const char* module;
    const editor::EditorEffect& (*effect)();
    const EffectDescription& description;  // the core's: its parameters and presets
    const char* vst2;
    int32_t knob;  // a continuous control to drag
};

inline void PrintTo(const ModuleUnderTest& module, std::ostream* out) { *out << module.name; }

inline const ModuleUnderTest kModules[] = {
    {"OndrelVst3", vst3EditorHost, ONDREL_VST3_PLUGIN, editor::ondrelEditor, kTapeDelayDescription,
     ONDREL_PLUGIN, 4},
    {"OndrelLiteVst3", vst3EditorHost, ONDREL_LITE_VST3_PLUGIN, editor::ondrelLiteEditor,
     kTapeDelayCIDescription, ONDREL_LITE_PLUGIN, 4},
    {"OndrelClap", clapEditorHost, ONDREL_CLAP, editor::ondrelEditor, kTapeDelayDescription,
     ONDREL_PLUGIN, 4},
    {"OndrelLiteClap", clapEditorHost, ONDREL_LITE_CLAP, editor::ondrelLiteEditor,
     kTapeDelayCIDescription, ONDREL_LITE_PLUGIN, 4},
};

}  // namespace ondrel::testing
