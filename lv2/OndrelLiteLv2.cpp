#include "Lv2Plugin.h"
#include "OndrelLitePorts.h"

namespace ondrel::lv2 {
extern const StepTable
    kOndrelLiteSteps[TapeDelayCI::kNumParams];  // generated from the effect's texts
namespace {
using Plugin = Lv2Plugin<TapeDelayCI, kOndrelLiteSteps>;
}
}  // namespace ondrel::lv2

ONDREL_LV2_ENTRY(ondrel::lv2::Plugin, ondrel::lv2::kOndrelLiteUri)
