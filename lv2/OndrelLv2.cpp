#include "Lv2Plugin.h"
#include "OndrelPorts.h"

namespace ondrel::lv2 {
extern const StepTable kOndrelSteps[TapeDelay::kNumParams];  // generated from the effect's texts
namespace {
using Plugin = Lv2Plugin<TapeDelay, kOndrelSteps>;
}
}  // namespace ondrel::lv2

ONDREL_LV2_ENTRY(ondrel::lv2::Plugin, ondrel::lv2::kOndrelUri)
