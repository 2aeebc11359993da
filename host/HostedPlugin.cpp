/*
 * Loads a VST effect and drives it through its record's function pointers. load runs the entry
 * point, checks the record, links it to a HostContext and opens the effect; the destructor
 * suspends, closes and unlinks it. Before a step in which the effect may ask for the time or the
 * sample rate, the context is brought up to date, as hostCallback answers from it. position counts
 * the frames since resume and sets the time of each block.
 */
#include "HostedPlugin.h"

#include <algorithm>
#include <array>

#include "HostCallback.h"
#include "PluginLoadError.h"

namespace ondrel::host {
namespace {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

// Plug-ins write texts without knowing the buffer's size; some hosts give 64 bytes and zero them
// first, so a plug-in that forgets its terminator still ends up with one.
constexpr std::size_t kTextBufferSize = 256;

EntryPoint findEntryPoint(const SharedLibrary& library) {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* address = library.symbol(name)) return reinterpret_cast<EntryPoint>(address);
    }
    return nullptr;
}

bool canProcess(const vst::AEffect& effect) { return effect.process || effect.processReplacing; }

// Replacing wins if the effect flags it or offers nothing else. An effect with both functions but
// no flag is driven through process.
bool prefersReplacing(const vst::AEffect& effect) {
    if (!effect.processReplacing) return false;
    return (effect.flags & vst::kFlagCanReplacing) != 0 || !effect.process;
}

// Both 0 and -1 count as no. The cast is needed because the dispatcher takes a mutable pointer;
// the text is meant to be read only.
bool answersYes(const HostedPlugin& plugin, const char* capability) {
    return plugin.dispatch(vst::effCanDo, 0, 0, const_cast<char*>(capability)) > 0;
}

}  // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load(const std::string& path,
                                                 std::optional<intptr_t> hostWord) {
    return load(path, HostSettings{}, hostWord);
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(const std::string& path,
                                                 const HostSettings& settings,
                                                 std::optional<intptr_t> hostWord) {
    auto library = std::make_unique<SharedLibrary>(path);
    EntryPoint entry = findEntryPoint(*library);
    if (!entry) throw PluginLoadError(path + " is not a VST plug-in: no VSTPluginMain or main");
    auto context = std::make_unique<HostContext>();
    context->sampleRate = settings.sampleRate;
    context->blockSize = settings.blockSize;
    context->transport = settings.transport;
    // The context is complete before the entry point runs, because the plug-in may already ask for
    // sample rate, block size or time from inside it.
    context->time = timeAt(settings.transport, settings.sampleRate, 0, true);
    vst::AEffect* effect = nullptr;
    {
        const LoadingScope loading(context.get());
        effect = entry(hostCallback);
    }
    if (!effect) throw PluginLoadError(path + ": the plug-in created no effect");
    if (effect->magic != vst::kEffectMagic) {
        throw PluginLoadError(path + ": the effect record has a bad magic number");
    }
    if (!canProcess(*effect)) {
        // No HostedPlugin exists yet whose destructor would close the effect, so it is closed by
        // hand while library still keeps its code loaded.
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        throw PluginLoadError(path + ": the effect has no process function");
    }
    if (hostWord) effect->resvd1 = *hostWord;
    // Taken before the move below leaves context empty.
    HostContext* const attached = context.get();
    std::unique_ptr<HostedPlugin> plugin;
    try {
        plugin.reset(new HostedPlugin(std::move(library), std::move(context), effect));
    } catch (...) {
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        throw;
    }
    // From here the destructor closes the effect and frees its slot, whatever fails.
    attachContext(effect, attached);
    // Opened only after attachContext, so that requests made during effOpen find their context by
    // the record. The latency is read afterwards because opening may change initialDelay.
    plugin->dispatch(vst::effOpen);
    plugin->context->latency.store(effect->initialDelay, std::memory_order_relaxed);
    return plugin;
}

HostedPlugin::HostedPlugin(std::unique_ptr<SharedLibrary> library,
                           std::unique_ptr<HostContext> context, vst::AEffect* effect)
    : library(std::move(library)),
      context(std::move(context)),
      effect(effect),
      replacing(prefersReplacing(*effect)) {}

// Detached last, since the effect may still call the host while it closes. By then the record may
// be freed, so its address is only compared, not followed.
HostedPlugin::~HostedPlugin() {
    suspend();
    dispatch(vst::effClose);
    detachContext(effect);
}

// The four bytes of the ID, highest first: 0x41424344 gives "ABCD". The result has four characters
// even if some are zero.
std::string HostedPlugin::identifier() const {
    const uint32_t id = uint32_t(effect->uniqueID);
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// Answers of 0 and 1 are not lengths in VST, so only 2 or more is taken as a frame count.
std::optional<int64_t> HostedPlugin::tailFrames() const {
    const intptr_t frames = tailSize();
    if (frames > 1) return int64_t(frames);
    return std::nullopt;
}

bool HostedPlugin::wantsMidi() const {
    return context->wantsMidi || answersYes(*this, "receiveVstMidiEvent") ||
           answersYes(*this, "receiveVstEvents");
}

intptr_t HostedPlugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) const {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The buffer starts zeroed and its last byte is set again, so the text ends even without a
// terminator from the plug-in.
std::string HostedPlugin::text(int32_t opcode, int32_t index) const {
    std::array<char, kTextBufferSize> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    return buffer.data();
}

std::string HostedPlugin::parameterName(int32_t index) const {
    return text(vst::effGetParamName, index);
}

std::string HostedPlugin::parameterLabel(int32_t index) const {
    return text(vst::effGetParamLabel, index);
}

std::string HostedPlugin::parameterDisplay(int32_t index) const {
    return text(vst::effGetParamDisplay, index);
}

float HostedPlugin::parameter(int32_t index) const { return effect->getParameter(effect, index); }

void HostedPlugin::setParameter(int32_t index, float value) {
    effect->setParameter(effect, index, value);
}

int32_t HostedPlugin::program() const { return int32_t(dispatch(vst::effGetProgram)); }

void HostedPlugin::setProgram(int32_t program) { dispatch(vst::effSetProgram, 0, program); }

std::string HostedPlugin::programName() const { return text(vst::effGetProgramName, 0); }

// Asks for the names by index first, which leaves the current program alone. If that fails, it
// selects the programs one after another and reads the current name.
std::vector<std::string> HostedPlugin::programNames() {
    std::vector<std::string> names;
    for (int32_t p = 0; p < numPrograms(); ++p) {
        std::array<char, kTextBufferSize> buffer{};
        // Any category (-1); a plug-in that does not answer this says 0.
        if (dispatch(vst::effGetProgramNameIndexed, p, -1, buffer.data()) == 0) break;
        buffer.back() = '\0';
        names.push_back(buffer.data());
    }
    // A partial list counts as a failure: with 8 programs and a refusal at index 3, 3 names are
    // dropped and the slower way starts over. A count of zero or less returns an empty list here.
    if (int32_t(names.size()) == std::max(numPrograms(), 0)) return names;

    names.clear();
    const int32_t current = program();
    for (int32_t p = 0; p < numPrograms(); ++p) {
        setProgram(p);
        names.push_back(programName());
    }
    // Goes back to the program that was selected before the loop.
    if (numPrograms() > 0) setProgram(current);
    return names;
}

void HostedPlugin::setSampleRate(float sampleRate) {
    context->sampleRate = sampleRate;
    // Updated before the dispatch, in case the effect asks for the time while it handles the new
    // rate.
    context->time = timeAt(context->transport, sampleRate, position, position == 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
}

void HostedPlugin::setBlockSize(int32_t frames) {
    context->blockSize = frames;
    dispatch(vst::effSetBlockSize, 0, frames);
}

// Time starts again at frame 0 before the effect is switched on, so a request during
// effMainsChanged sees the new start. Calling it while running does nothing and keeps the
// position.
void HostedPlugin::resume() {
    if (running) return;
    position = 0;
    context->time = timeAt(context->transport, context->sampleRate, 0, true);
    dispatch(vst::effMainsChanged, 0, 1);
    context->latency.store(effect->initialDelay, std::memory_order_relaxed);
    running = true;
}

void HostedPlugin::suspend() {
    if (!running) return;
    dispatch(vst::effMainsChanged, 0, 0);
    running = false;
}

void HostedPlugin::process(float** inputs, float** outputs, int32_t frames) {
    // Uses the position before it advances, so the record describes the first frame of the block:
    // two blocks of 512 get times for 0 and 512.
    context->time = timeAt(context->transport, context->sampleRate, position, position == 0);
    position += std::max(frames, 0);
    if (replacing) {
        effect->processReplacing(effect, inputs, outputs, frames);
    } else {
        // process adds to what the outputs hold, while processReplacing overwrites it, so only
        // this path has to clear them first. A negative frame count clears nothing.
        for (int32_t channel = 0; channel < numOutputs(); ++channel) {
            std::fill(outputs[channel], outputs[channel] + std::max(frames, 0), 0.0f);
        }
        effect->process(effect, inputs, outputs, frames);
    }
    // Some plug-ins set their latency in their first block without telling the host.
    context->latency.store(effect->initialDelay, std::memory_order_relaxed);
}

}  // namespace ondrel::host
