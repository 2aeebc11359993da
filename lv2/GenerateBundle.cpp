// ondrel-lv2-generate EFFECT NAME BINARY FOLDER [UI_BINARY]
// Build tool: writes an effect's LV2 bundle description into FOLDER, read from the effect's
// parameter table and programs, with its editor when UI_BINARY names one.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "BundleModel.h"
#include "Lv2Uris.h"
#include "TapeDelay.h"
#include "TapeDelayCI.h"
#include "TurtleWriter.h"

namespace {

using namespace ondrel;
using namespace ondrel::lv2;

// Ties one command-line name to the URIs and the effect class that belong together; make runs for
// the matched entry alone, so the other effect is not built.
struct Target {
    const char* effect;
    const char* uri;
    const char* uiUri;
    std::unique_ptr<DescribedEffect> (*make)();
};

const Target kTargets[] = {
    {"ondrel", kOndrelUri, kOndrelUiUri,
     [] { return std::unique_ptr<DescribedEffect>(new TapeDelay); }},
    {"ondrel-lite", kOndrelLiteUri, kOndrelLiteUiUri,
     [] { return std::unique_ptr<DescribedEffect>(new TapeDelayCI); }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: ondrel-lv2-generate ondrel|ondrel-lite NAME BINARY FOLDER "
                     "[UI_BINARY]\n");
        return 2;
    }
    const std::string effect = argv[1];
    for (const Target& target : kTargets) {
        // An exact match is needed; an unknown name runs out of the loop and ends with 2, like a
        // wrong argument count, while a failed generation ends with 1.
        if (effect != target.effect) continue;
        try {
            BundleModel bundle = describeBundle(*target.make(), target.uri, argv[2], argv[3]);
            // describeBundle is told nothing of an editor, so its URI and binary are filled in
            // here, before writing; an empty uiBinary makes the writer leave the editor out.
            if (argc == 6) {
                bundle.uiUri = target.uiUri;
                bundle.uiBinary = argv[5];
            }
            // For ondrel-lite the description becomes ondrel-lite.ttl, the name the manifest also
            // points to.
            writeBundle(bundle, argv[4], effect + ".ttl");
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "ondrel-lv2-generate: %s\n", error.what());
            return 1;
        }
    }
    std::fprintf(stderr, "ondrel-lv2-generate: no effect '%s'\n", argv[1]);
    return 2;
}
