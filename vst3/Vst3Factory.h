// The module's factory: one effect class, named and identified as hosts expect of a VST 3
// plug-in that replaces the VST 2 one.
#pragma once

#include "ClassId.h"
#include "Utf16Text.h"
#include "Vst3Abi.h"
#include "Vst3Effect.h"

namespace ondrel::vst3 {

inline constexpr char kVendor[] = "Ondrel";
inline constexpr char kSubCategories[] = "Fx|Delay";
inline constexpr char kSdkVersion[] = "VST 3.7.14";

// Lives as long as the module: hosts release it, and it stays.
template <class Effect, const char* Name>
class Vst3Factory final : public IPluginFactory3 {
  public:
    static constexpr Uid kClassId =
        vst2CompatibleClassId(ClassRole::kComponent, Effect::kUniqueId, Name);

    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (!FUnknown::kIid.matches(iid) && !IPluginFactory::kIid.matches(iid) &&
            !IPluginFactory2::kIid.matches(iid) && !IPluginFactory3::kIid.matches(iid))
            return kNoInterface;
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

    tresult getFactoryInfo(PFactoryInfo* info) override {
        if (!info) return kInvalidArgument;
        *info = PFactoryInfo{};
        copyText(info->vendor, kVendor);
        info->flags = kUnicode;
        return kResultOk;
    }
    int32_t countClasses() override { return 1; }
    tresult getClassInfo(int32_t index, PClassInfo* info) override { return describe(index, info); }
    tresult getClassInfo2(int32_t index, PClassInfo2* info) override {
        const tresult result = describeFully(index, info);
        if (result == kResultOk) info->classFlags = 0;  // one object is component and controller
        return result;
    }
    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override {
        return describeFully(index, info);
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (!kClassId.matches(cid)) return kNoInterface;
        Vst3Effect<Effect>* plugin = Vst3Effect<Effect>::create();
        if (!plugin) return kOutOfMemory;
        const tresult result = plugin->queryInterface(iid, obj);
        plugin->release();
        return result;
    }
    tresult setHostContext(FUnknown*) override { return kResultOk; }

  private:
    // The class record in each of its forms: the fields they all have, then those of the two
    // later forms. copyText writes narrow or UTF-16 text, as each form's field holds.
    template <class Info>
    static tresult describe(int32_t index, Info* info) {
        if (index != 0 || !info) return kInvalidArgument;
        *info = Info{};
        kClassId.copyTo(info->cid);
        info->cardinality = kManyInstances;
        copyText(info->category, kAudioEffectClass);
        copyText(info->name, Name);
        return kResultOk;
    }

    template <class Info>
    static tresult describeFully(int32_t index, Info* info) {
        const tresult result = describe(index, info);
        if (result != kResultOk) return result;
        copyText(info->subCategories, kSubCategories);
        copyText(info->vendor, kVendor);
        copyText(info->version, ONDREL_VERSION);
        copyText(info->sdkVersion, kSdkVersion);
        return kResultOk;
    }
};

}  // namespace ondrel::vst3
