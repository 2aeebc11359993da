/*
 * Loads a plug-in's entry point from a shared object and drives one effect through the function
 * pointers in its record. The entry point runs first and builds the effect; requests and text
 * queries then go through the dispatcher, while rendering calls a process function directly. Both
 * render calls end in one loop that feeds a single input channel block by block.
 */
#include "TestHost.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "HostCallback.h"
#include "SharedLibrary.h"

namespace ondrel::test {
namespace {

constexpr std::size_t kTextBufferSize = 256;

}  // namespace

EntryPoint loadEntryPoint(const std::string& path) {
    // Open for the rest of the program, as the entry point is kept that long.
    static std::vector<std::unique_ptr<host::SharedLibrary>> libraries;
    libraries.push_back(std::make_unique<host::SharedLibrary>(path));
    void* entry = libraries.back()->symbol("main");
    if (!entry) throw std::runtime_error(path + " has no entry point");
    return reinterpret_cast<EntryPoint>(entry);
}

HostedEffect::HostedEffect(EntryPoint entry) : effect(entry(host::hostCallback)) {
    // Throwing here means the destructor does not run, so effClose is not sent through a null
    // record.
    if (!effect) throw std::runtime_error("the plug-in built no effect");
}

HostedEffect::~HostedEffect() { dispatch(vst::effClose); }

intptr_t HostedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string HostedEffect::text(int32_t opcode, int32_t index) {
    char buffer[kTextBufferSize] = {};
    dispatch(opcode, index, 0, buffer);
    // strnlen stops at the buffer's end if the effect wrote no terminator.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

HostedEffect::Channels HostedEffect::render(const std::vector<float>& input, bool replacing) {
    return renderInBlocks(input, int32_t(input.size()), replacing);
}

// blockFrames must be positive, as it is the loop's step. 1000 frames in blocks of 256 go as 256,
// 256, 256 and 232.
HostedEffect::Channels HostedEffect::renderInBlocks(const std::vector<float>& input,
                                                    int32_t blockFrames, bool replacing) {
    // Zeroed because process adds to what the outputs already hold.
    Channels outputs(numOutputs(), std::vector<float>(input.size(), 0.0f));
    const auto process = replacing ? effect->processReplacing : effect->process;
    for (std::size_t start = 0; start < input.size(); start += blockFrames) {
        const int32_t frames = int32_t(std::min<std::size_t>(blockFrames, input.size() - start));
        float* in[] = {const_cast<float*>(input.data()) + start};
        std::vector<float*> out;
        for (auto& channel : outputs) out.push_back(channel.data() + start);
        process(effect, in, out.data(), frames);
    }
    return outputs;
}

}  // namespace ondrel::test
