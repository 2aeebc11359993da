// ondrel-lv2-generate EFFECT NAME BINARY FOLDER STEP_SOURCE
// Build tool: writes an effect's LV2 bundle description into FOLDER and the wrapper's step
// tables into STEP_SOURCE, all read from the effect class itself.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "BundleModel.h"
#include "OndrelLitePorts.h"
#include "OndrelPorts.h"
#include "TurtleWriter.h"

namespace {

using namespace ondrel;
using namespace ondrel::lv2;

struct Target {
    const char* effect;
    const char* uri;
    const PortDescription* ports;
    int32_t numPorts;
    EffectFactory make;
    const char* stepSymbol;
};

const Target kTargets[] = {
    {"ondrel", kOndrelUri, kOndrelPorts, TapeDelay::kNumParams,
     [] { return std::unique_ptr<AudioEffect>(new TapeDelay(nullptr)); }, "kOndrelSteps"},
    {"ondrel-lite", kOndrelLiteUri, kOndrelLitePorts, TapeDelayCI::kNumParams,
     [] { return std::unique_ptr<AudioEffect>(new TapeDelayCI(nullptr)); }, "kOndrelLiteSteps"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: ondrel-lv2-generate ondrel|ondrel-lite NAME BINARY FOLDER "
                     "STEP_SOURCE\n");
        return 2;
    }
    const std::string effect = argv[1];
    for (const Target& target : kTargets) {
        if (effect != target.effect) continue;
        try {
            const BundleModel bundle = describeBundle(target.make, target.uri, target.ports,
                                                      target.numPorts, argv[2], argv[3]);
            writeBundle(bundle, argv[4], effect + ".ttl");
            writeStepSource(bundle, argv[5], target.stepSymbol);
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "ondrel-lv2-generate: %s\n", error.what());
            return 1;
        }
    }
    std::fprintf(stderr, "ondrel-lv2-generate: no effect '%s'\n", argv[1]);
    return 2;
}
