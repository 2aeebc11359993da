// The factory presets as VST 3 shows them: one root unit with one program list, the presets
// as its programs, and the list's program-change parameter (the preset selector), which hosts
// set to load a program. Program k of n is k / (n - 1) on the selector, and a value v is
// program min(n - 1, floor(v n)), the grid of every stepped parameter (Vst3Grid.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "EffectDescription.h"
#include "ProgramName.h"
#include "Utf16Text.h"
#include "Vst3Abi.h"
#include "Vst3UnitAbi.h"

namespace ondrel::vst3 {

template <class Effect>
class PresetSelector {
  public:
    static constexpr ProgramListID kListId = 0;

    static bool is(ParamID id) { return id == kDescription.presetSelectorId; }
    static int32_t count() { return kDescription.numPresets(); }

    // -1 for a value that is not finite.
    static int32_t presetOf(double value) {
        if (!std::isfinite(value)) return -1;
        const int32_t last = count() - 1;
        return std::min(int32_t(std::clamp(value, 0.0, 1.0) * double(last + 1)), last);
    }
    static double valueOf(int32_t preset) {
        return count() > 1 ? double(std::clamp(preset, 0, count() - 1)) / double(count() - 1) : 0.0;
    }

    // Not automatable: a selector that moves the other, automatable parameters must not be.
    static void describe(ParameterInfo& info) {
        info = ParameterInfo{};
        info.id = kDescription.presetSelectorId;
        copyText(info.title, "Preset");
        copyText(info.shortTitle, "Preset");
        info.stepCount = count() - 1;
        info.defaultNormalizedValue = 0.0;
        info.unitId = kRootUnitId;
        info.flags = kIsProgramChange | kIsList;
    }

    static tresult text(double value, String128 string) {
        const int32_t preset = presetOf(value);
        if (!string || preset < 0) return kInvalidArgument;
        copyText(reinterpret_cast<TChar(&)[128]>(*string), kDescription.preset(preset).name);
        return kResultOk;
    }
    // A preset's name, ignoring case.
    static tresult valueOfText(const TChar* string, ParamValue& value) {
        char text[kProgramNameSize];
        if (!asciiText(string, text)) return kResultFalse;
        for (int32_t k = 0; k < count(); ++k)
            if (sameIgnoringCase(text, kDescription.preset(k).name)) {
                value = valueOf(k);
                return kResultOk;
            }
        return kResultFalse;
    }

  private:
    static constexpr const EffectDescription& kDescription = Effect::kDescription;

    static bool sameIgnoringCase(const char* a, const char* b) {
        for (;; ++a, ++b) {
            const auto lower = [](char c) {
                return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            };
            if (lower(*a) != lower(*b)) return false;
            if (*a == 0) return true;
        }
    }
};

// IUnitInfo on the edit controller, main thread; the names come from the description alone.
template <class Effect>
class FactoryProgramList : public IUnitInfo {
  public:
    int32_t getUnitCount() override { return 1; }
    tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) override {
        if (unitIndex != 0) return kInvalidArgument;
        info = UnitInfo{};
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        copyText(info.name, Effect::kDescription.name);
        info.programListId = Selector::kListId;
        return kResultOk;
    }
    int32_t getProgramListCount() override { return 1; }
    tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) override {
        if (listIndex != 0) return kInvalidArgument;
        info = ProgramListInfo{};
        info.id = Selector::kListId;
        copyText(info.name, "Factory Presets");
        info.programCount = Selector::count();
        return kResultOk;
    }
    tresult getProgramName(ProgramListID listId, int32_t programIndex, String128 name) override {
        if (listId != Selector::kListId || programIndex < 0 || programIndex >= Selector::count() ||
            !name)
            return kInvalidArgument;
        copyText(reinterpret_cast<TChar(&)[128]>(*name),
                 Effect::kDescription.preset(programIndex).name);
        return kResultOk;
    }
    tresult getProgramInfo(ProgramListID, int32_t, const char*, String128) override {
        return kResultFalse;
    }
    tresult hasProgramPitchNames(ProgramListID, int32_t) override { return kResultFalse; }
    tresult getProgramPitchName(ProgramListID, int32_t, int16_t, String128) override {
        return kResultFalse;
    }
    UnitID getSelectedUnit() override { return kRootUnitId; }
    tresult selectUnit(UnitID unitId) override {
        return unitId == kRootUnitId ? kResultOk : kResultFalse;
    }
    tresult getUnitByBus(int32_t, int32_t, int32_t, int32_t, UnitID&) override {
        return kResultFalse;
    }
    tresult setUnitProgramData(int32_t, int32_t, IBStream*) override { return kNotImplemented; }

  protected:
    ~FactoryProgramList() = default;

  private:
    using Selector = PresetSelector<Effect>;
};

}  // namespace ondrel::vst3
