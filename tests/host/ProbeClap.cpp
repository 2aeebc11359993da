// A CLAP plug-in that notes what its host does, or misbehaves in the one way chosen when it is
// built. It has a main stereo input, a mono side chain that is not main, a main stereo output
// and one stepped parameter, Choice (0 to 4). Its output is the main input plus 100 times the
// side chain, so a side chain that hears anything shows. When it is destroyed it writes what it
// saw to clap-probe.txt in the current folder, one "name value" a line (see writeReport). It
// calls every function of the host extensions once and logs a warning and a note.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <utility>

#include "ClapAbi.h"
#include "ClapHostSide.h"

using namespace ondrel::clap;

namespace {

constexpr uint32_t kChoiceId = 0;
constexpr double kLastChoice = 4.0;
constexpr float kSideChainGain = 100.0f;

// The order here is the order of seen.extensions and of the first lines of the report. Both take
// their length from this array, so an added id needs no other change.
const char* const kHostExtensions[] = {kLogId,  kThreadCheckId, kParamsId,    kLatencyId,
                                       kTailId, kStateId,       kAudioPortsId};

// What one instance has seen. Flags that must hold in each block start true and are and-ed, those
// that may happen once start false and are or-ed. So audio-thread-in-blocks reads 1 even if no
// block ran, and has to be read together with the block count.
struct Seen {
    const Host* host = nullptr;
    bool extensions[sizeof kHostExtensions / sizeof kHostExtensions[0]] = {};
    bool mainThreadAtInit = false;
    bool audioThreadInBlocks = true;
    bool mainThreadInBlocks = false;
    // Stays -1 if the host never sets a render mode.
    int renderMode = -1;
    long blocks = 0;
    long blocksWithoutTransport = 0;
    EventTransport first{};
    EventTransport last{};
    double choice = 0.0;
    bool fractionalChoice = false;
    bool processed = false;
};

// The module's one record, which also holds the parameter's value. It outlives the host's use of
// the plug-in object, and create starts it afresh.
Seen seen;

// Null when the host lacks the extension, so callers test it first. Needs seen.host, which create
// has set before the host can call anything on the plug-in.
const HostThreadCheck* threadCheck() {
    return static_cast<const HostThreadCheck*>(seen.host->getExtension(seen.host, kThreadCheckId));
}

// What the renderer's tests read back.
void writeReport() {
    // Opening with "w" empties an older report, so the file tells of the last instance destroyed.
    std::FILE* report = std::fopen("clap-probe.txt", "w");
    if (!report) return;
    for (std::size_t i = 0; i < sizeof kHostExtensions / sizeof kHostExtensions[0]; ++i) {
        std::fprintf(report, "%s %d\n", kHostExtensions[i], seen.extensions[i] ? 1 : 0);
    }
    std::fprintf(report, "main-thread-at-init %d\n", seen.mainThreadAtInit ? 1 : 0);
    std::fprintf(report, "audio-thread-in-blocks %d\n", seen.audioThreadInBlocks ? 1 : 0);
    std::fprintf(report, "main-thread-in-blocks %d\n", seen.mainThreadInBlocks ? 1 : 0);
    std::fprintf(report, "render-mode %d\n", seen.renderMode);
    std::fprintf(report, "blocks %ld\n", seen.blocks);
    std::fprintf(report, "blocks-without-transport %ld\n", seen.blocksWithoutTransport);
    // The first pair settles the list's element type, which the second, in bare braces, is then
    // converted to. The pairs hold pointers, so neither record is copied.
    for (const auto& [name, time] : {std::pair{"first", &seen.first}, {"last", &seen.last}}) {
        std::fprintf(report, "%s-flags %u\n", name, time->flags);
        // 17 significant digits bring a double back to exactly the same value when it is read.
        std::fprintf(report, "%s-tempo %.17g\n", name, time->tempo);
        // CLAP hands over beats and seconds as fixed-point integers; dividing by the factor gives
        // the plain number.
        std::fprintf(report, "%s-beats %.17g\n", name,
                     double(time->songPositionBeats) / kFixedPointFactor);
        std::fprintf(report, "%s-seconds %.17g\n", name,
                     double(time->songPositionSeconds) / kFixedPointFactor);
        std::fprintf(report, "%s-bar-start %.17g\n", name,
                     double(time->barStart) / kFixedPointFactor);
        std::fprintf(report, "%s-bar %d\n", name, time->barNumber);
        std::fprintf(report, "%s-meter %u/%u\n", name, time->timeSignatureNumerator,
                     time->timeSignatureDenominator);
    }
    std::fprintf(report, "choice %.17g\n", seen.choice);
    std::fprintf(report, "fractional-choice %d\n", seen.fractionalChoice ? 1 : 0);
    std::fclose(report);
}

// Shared by process and flush, so a change counts whether or not audio comes with it. With several
// changes in one list the last one stands.
void take(const InputEvents* events) {
    if (!events) return;
    for (uint32_t i = 0; i < events->size(events); ++i) {
        const EventHeader* header = events->get(events, i);
        // Type numbers have a meaning only within their event space, and each type has its own
        // layout. Both must match before the header may be cast to a parameter event.
        if (header->spaceId != kCoreEventSpace || header->type != kEventParamValue) continue;
        const auto* change = reinterpret_cast<const EventParamValue*>(header);
        if (change->paramId != kChoiceId) continue;
        seen.choice = change->value;
        // Once set it stays set: 2.5 differs from its floor, 2, and a later whole value doesn't
        // clear the flag.
        seen.fractionalChoice = seen.fractionalChoice || change->value != std::floor(change->value);
    }
}

// What a plug-in crashing or leaving in the middle of a block does.
[[maybe_unused]] void misbehave() {
#if defined(PROBE_CRASHES_ON_THREAD)
    // The write happens on a thread of the plug-in's own, not on the one that called process.
    // Joining keeps the block from finishing first, and volatile keeps the compiler from dropping
    // the write.
    std::thread([] { *static_cast<volatile int*>(nullptr) = 1; }).join();
#elif defined(PROBE_EXITS)
    // Ends the whole process, the host's exit handlers included, while the host is still waiting
    // for process to return.
    std::exit(0);
#endif
}

uint32_t portCount(const Plugin*, bool isInput) { return isInput ? 2 : 1; }

bool portInfo(const Plugin*, uint32_t index, bool isInput, AudioPortInfo* info) {
    // portCount ignores its plug-in argument, so null will do. With this check port 1 exists as an
    // input but not as an output.
    if (index >= portCount(nullptr, isInput)) return false;
    *info = AudioPortInfo{};
    info->id = index;
    const bool sideChain = isInput && index == 1;
    std::strcpy(info->name, !isInput ? "Main Out" : sideChain ? "Key In" : "Main In");
    // The missing main flag is what tells a host that this input is a side chain and not a second
    // main input.
    info->flags = sideChain ? 0 : kAudioPortIsMain;
    info->channelCount = sideChain ? 1 : 2;
    info->portType = sideChain ? kPortMono : kPortStereo;
    // No port is paired with another for processing in place.
    info->inPlacePair = kInvalidId;
    return true;
}

uint32_t parameterCount(const Plugin*) { return 1; }

bool parameterInfo(const Plugin*, uint32_t index, ParamInfo* info) {
    if (index != 0) return false;
    *info = ParamInfo{};
    info->id = kChoiceId;
    info->flags = kParamIsStepped | kParamIsEnum | kParamIsAutomatable;
    std::strcpy(info->name, "Choice");
    info->minValue = 0.0;
    info->maxValue = kLastChoice;
    return true;
}

bool parameterValue(const Plugin*, uint32_t id, double* value) {
    if (id != kChoiceId) return false;
    *value = seen.choice;
    return true;
}

bool valueText(const Plugin*, uint32_t id, double value, char* text, uint32_t capacity) {
    if (id != kChoiceId) return false;
    // Cuts off the fraction, so 2.7 reads "choice 2"; text longer than the capacity is cut short
    // and still terminated.
    std::snprintf(text, capacity, "choice %d", int(value));
    return true;
}

// Turning text into a value is refused for any input.
bool textValue(const Plugin*, uint32_t, const char*, double*) { return false; }

void flush(const Plugin*, const InputEvents* in, const OutputEvents*) { take(in); }

const PluginAudioPorts kPorts{portCount, portInfo};
const PluginParams kParams{parameterCount, parameterInfo, parameterValue,
                           valueText,      textValue,     flush};

bool hardRealtime(const Plugin*) { return false; }
// Accepts any mode, and the last one set is reported.
bool setRender(const Plugin*, int32_t mode) {
    seen.renderMode = mode;
    return true;
}
const PluginRender kRender{hardRealtime, setRender};

// The cast is unchecked: the type asked for must be the one that belongs to the id. Null when the
// host doesn't have it.
template <class Extension>
const Extension* hostExtension(const char* id) {
    return static_cast<const Extension*>(seen.host->getExtension(seen.host, id));
}

// Once each, as plug-ins call them from init, where they may; the render must go on.
void callEveryHostFunction() {
    if (const auto* log = hostExtension<HostLog>(kLogId)) {
        log->log(seen.host, kLogWarning, "probe: a warning for the user");
        // One level below a warning, so the two messages show whether the host tells the levels
        // apart.
        log->log(seen.host, kLogWarning - 1, "probe: a note for the developers");
    }
    if (const auto* params = hostExtension<HostParams>(kParamsId)) {
        params->rescan(seen.host, kParamRescanValues | kParamRescanText);
        // All bits set, including ones with no meaning to the host, which has to put up with them.
        params->rescan(seen.host, ~0u);
        params->clear(seen.host, kChoiceId, ~0u);
        params->requestFlush(seen.host);
    }
    if (const auto* state = hostExtension<HostState>(kStateId)) state->markDirty(seen.host);
    if (const auto* ports = hostExtension<HostAudioPorts>(kAudioPortsId)) {
        // The host is asked first, and rescan is called only if it says yes to all bits at once.
        if (ports->isRescanFlagSupported(seen.host, ~0u)) ports->rescan(seen.host, ~0u);
    }
}

bool init(const Plugin*) {
    for (std::size_t i = 0; i < sizeof kHostExtensions / sizeof kHostExtensions[0]; ++i) {
        // Asked before any host function is called, and only noted: init succeeds even if the host
        // offers none of them.
        seen.extensions[i] = seen.host->getExtension(seen.host, kHostExtensions[i]) != nullptr;
    }
    const HostThreadCheck* check = threadCheck();
    // False as well when the host has no thread check.
    seen.mainThreadAtInit = check && check->isMainThread(seen.host);
    callEveryHostFunction();
    return true;
}

// Nothing is freed, since the plug-in is a static object. A host that never gets this far leaves
// no report.
void destroy(const Plugin*) { writeReport(); }

bool activate(const Plugin*, double, uint32_t, uint32_t) {
    // Where a plug-in may say its latency changed.
    const auto* latency =
        static_cast<const HostLatency*>(seen.host->getExtension(seen.host, kLatencyId));
    // The probe offers no latency extension of its own, so a host that goes on to ask for one
    // after this gets null.
    if (latency) latency->changed(seen.host);
    return true;
}

void deactivate(const Plugin*) {
#ifdef PROBE_CRASHES_IN_TEARDOWN
    // As a plug-in that frees its buffers twice when switched off.
    if (seen.processed) *static_cast<volatile int*>(nullptr) = 1;
#endif
}

bool startProcessing(const Plugin*) { return true; }
void stopProcessing(const Plugin*) {}
void reset(const Plugin*) {}

int32_t process(const Plugin*, const Process* block) {
    // Set before misbehave and never cleared by a reset or a stop; only a new instance clears it.
    // The teardown crash depends on it, so an instance that never ran a block shuts down normally.
    seen.processed = true;
    misbehave();
    const HostThreadCheck* check = threadCheck();
    // One block off the audio thread, or a host without the check, makes this false for good.
    seen.audioThreadInBlocks = seen.audioThreadInBlocks && check && check->isAudioThread(seen.host);
    seen.mainThreadInBlocks = seen.mainThreadInBlocks || (check && check->isMainThread(seen.host));
    if (block->transport) {
        // The block count must still be 0 here, which is why it goes up only after this. If the
        // very first block has no transport, the first record stays at its zeros.
        if (seen.blocks == 0) seen.first = *block->transport;
        seen.last = *block->transport;
    } else {
        ++seen.blocksWithoutTransport;
    }
    ++seen.blocks;
    // Called from inside the block, because the tail may change while audio runs.
    if (const auto* tail = hostExtension<HostTail>(kTailId)) tail->changed(seen.host);
    take(block->inEvents);
    // Indexes the ports in the order portInfo gives them: main input, side chain, main output.
    const AudioBuffer& in = block->audioInputs[0];
    const AudioBuffer& key = block->audioInputs[1];
    const AudioBuffer& out = block->audioOutputs[0];
    for (uint32_t c = 0; c < 2; ++c) {
        for (uint32_t f = 0; f < block->framesCount; ++f) {
            // The mono side chain goes to both channels. With 0.25 on the main input, a side chain
            // of only 0.01 already gives 1.25.
            out.data32[c][f] = in.data32[c][f] + kSideChainGain * key.data32[0][f];
        }
    }
    return kProcessContinue;
}

const void* pluginExtension(const Plugin*, const char* id) {
    // Compared as text, because the host's ids lie at addresses of their own.
    if (std::strcmp(id, kAudioPortsId) == 0) return &kPorts;
    if (std::strcmp(id, kParamsId) == 0) return &kParams;
    if (std::strcmp(id, kRenderId) == 0) return &kRender;
    return nullptr;
}

void onMainThread(const Plugin*) {}

const char* const kFeatures[] = {"audio-effect", nullptr};
const PluginDescriptor kDescriptor{
    kVersion, "ondrel.probe", "Probe", "Ondrel", "", "", "", "1.0.0", "notes what its host does",
    kFeatures};

// The one instance there is. Its data pointer is null because the state is in seen.
Plugin probe{&kDescriptor,    nullptr,        init,  destroy, activate,        deactivate,
             startProcessing, stopProcessing, reset, process, pluginExtension, onMainThread};

uint32_t pluginCount(const PluginFactory*) { return 1; }
const PluginDescriptor* descriptor(const PluginFactory*, uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
const Plugin* create(const PluginFactory*, const Host* host, const char* id) {
    if (std::strcmp(id, kDescriptor.id) != 0) return nullptr;
    // Comes after the id check, so asking for an unknown plug-in leaves the record alone. A second
    // create wipes what the first instance noted and hands out the same object again.
    seen = Seen{};
    seen.host = host;
    return &probe;
}
const PluginFactory kFactory{pluginCount, descriptor, create};

bool entryInit(const char*) { return true; }
void entryDeinit() {}
const void* factory(const char* id) {
    return std::strcmp(id, kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

// A const object would normally be private to its source file; extern "C" makes it visible outside
// and keeps its name plain, so that the host can look up clap_entry. The visibility attribute
// exports it even when the build hides symbols by default.
extern "C" __attribute__((visibility("default")))
const PluginEntry clap_entry{kVersion, entryInit, entryDeinit, factory};
