// ondrel-fxp-generate FOLDER
// Build tool: writes each factory preset of both effects as a VST 2 program file, which VST 2
// hosts load from their program menus, into FOLDER/Ondrel/ and FOLDER/OndrelLite/, one
// "<preset name>.fxp" each. A program holds the VST 2 parameters only, big-endian.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TapeDelay.h"
#include "TapeDelayCI.h"

namespace {

using namespace ondrel;

// The effect's version as its VST 2 build reports it.
constexpr int32_t kEffectVersion = 1;
constexpr std::size_t kNameField = 28;

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

// "CcnK", the size after it, "FxCk", version 1, the effect's id and version, the count, the
// name in 28 bytes (zero-filled), then each value as a big-endian float.
std::vector<uint8_t> program(const EffectDescription& effect, int32_t preset) {
    std::vector<uint8_t> out;
    putTag(out, "CcnK");
    put32(out, 0);  // the size, known at the end
    putTag(out, "FxCk");
    put32(out, 1);
    put32(out, uint32_t(effect.uniqueId));
    put32(out, uint32_t(kEffectVersion));
    put32(out, uint32_t(effect.numVst2Parameters));
    char name[kNameField] = {};
    std::strncpy(name, effect.preset(preset).name, kNameField - 1);
    out.insert(out.end(), name, name + kNameField);
    for (int32_t i = 0; i < effect.numVst2Parameters; ++i) {
        const float value = effect.presetValue(preset, i);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put32(out, bits);
    }
    const uint32_t size = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[std::size_t(4 + i)] = uint8_t(size >> (24 - 8 * i));
    return out;
}

bool writeAll(const EffectDescription& effect, const std::filesystem::path& folder) {
    const std::filesystem::path into = folder / effect.name;
    std::error_code error;
    std::filesystem::create_directories(into, error);
    if (error) return false;
    for (int32_t k = 0; k < effect.numPresets(); ++k) {
        const std::vector<uint8_t> bytes = program(effect, k);
        std::ofstream file(into / (std::string(effect.preset(k).name) + ".fxp"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush()) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ondrel-fxp-generate FOLDER\n");
        return 2;
    }
    for (const EffectDescription* effect : {&kTapeDelayDescription, &kTapeDelayCIDescription}) {
        if (!writeAll(*effect, argv[1])) {
            std::fprintf(stderr, "ondrel-fxp-generate: cannot write the %s presets into %s\n",
                         effect->name, argv[1]);
            return 1;
        }
    }
    return 0;
}
