// Both effects linked into the test program, built through the plug-ins' own entry point, so
// that the program's allocator sees every allocation they make.
#pragma once

#include <gtest/gtest.h>

#include "PluginEntry.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "Vst2Effect.h"

namespace ondrel::test {

struct LinkedEffect {
    const char* name;
    AEffect* (*create)(audioMasterCallback);
};

inline void PrintTo(const LinkedEffect& effect, std::ostream* out) { *out << effect.name; }

inline const LinkedEffect kLinkedEffects[] = {
    {"OndrelLite", createEffect<vst::Vst2Effect<TapeDelayCI>>},
    {"Ondrel", createEffect<vst::Vst2Effect<TapeDelay>>},
};

struct LinkedEffectName {
    std::string operator()(const testing::TestParamInfo<LinkedEffect>& info) const {
        return info.param.name;
    }
};

}  // namespace ondrel::test
