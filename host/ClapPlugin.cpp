/*
 * Drives one CLAP plug-in from opening its library to destroying it, and translates between the
 * renderer's 0..1 parameters and float buffers and CLAP's events, ports and streams. load builds
 * the object and create takes entry, factory and plug-in through their start-up order; resume,
 * process and suspend then move it between inactive and processing. Parameter changes meet in one
 * time-ordered queue, pending, which process hands over as events and flushChanges delivers while
 * the plug-in is inactive; plainValue looks there first, so a change can be read before the
 * plug-in has it. processThread marks the thread inside a block, from which the thread checks
 * answer.
 */
#include "ClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "ClapHostExtensions.h"
#include "ClapHostSide.h"
#include "PluginLoadError.h"
#include "Transport.h"

namespace ondrel::host {
namespace {

// Room for the changes of one block; more than this many between two blocks are dropped.
constexpr std::size_t kMostPendingChanges = 4096;
constexpr uint32_t kTextSize = 256;

// The time at a block's first frame, position frames after the start, as VST 2 plug-ins get it.
clap::EventTransport transportAt(const Transport& transport, double sampleRate, int64_t position) {
    const vst::TimeInfo time = timeAt(transport, sampleRate, position, position == 0);
    clap::EventTransport event{};
    event.header.size = sizeof event;
    event.header.spaceId = clap::kCoreEventSpace;
    event.header.type = clap::kEventTransport;
    event.flags = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline |
                  clap::kTransportHasSecondsTimeline | clap::kTransportHasTimeSignature |
                  clap::kTransportIsPlaying;
    // Beats and seconds travel as fixed-point integers: 1.5 beats is one and a half times the
    // factor, rounded to the nearest unit.
    event.songPositionBeats = std::llround(time.ppqPos * clap::kFixedPointFactor);
    event.songPositionSeconds =
        std::llround(double(position) / sampleRate * clap::kFixedPointFactor);
    event.tempo = time.tempo;
    event.barStart = std::llround(time.barStartPos * clap::kFixedPointFactor);
    // A bar's length in quarter notes: 6/8 gives 4 * 6 / 8 = 3, so a bar that starts at quarter 9
    // is bar 3, counted from 0. Rounding the quotient keeps a result such as 2.9999999 from
    // becoming bar 2.
    const double quartersPerBar = 4.0 * transport.numerator / transport.denominator;
    event.barNumber = int32_t(std::llround(time.barStartPos / quartersPerBar));
    event.timeSignatureNumerator = uint16_t(transport.numerator);
    event.timeSignatureDenominator = uint16_t(transport.denominator);
    return event;
}

// The first count events of a vector, for the plug-in to read.
struct EventList {
    const std::vector<clap::EventParamValue>* events;
    // May be smaller than events->size(): process lists just the changes due in its block. The
    // plug-in gets pointers into the vector, so the vector must not change while the plug-in reads
    // the list.
    std::size_t count;

    static uint32_t size(const clap::InputEvents* list) {
        return uint32_t(static_cast<const EventList*>(list->ctx)->count);
    }
    static const clap::EventHeader* get(const clap::InputEvents* list, uint32_t index) {
        const auto& self = *static_cast<const EventList*>(list->ctx);
        return index < self.count ? &(*self.events)[index].header : nullptr;
    }
};

// The plug-in sends nothing the renderer uses back.
bool dropEvent(const clap::OutputEvents*, const clap::EventHeader*) { return true; }
const clap::OutputEvents kNoOutputEvents{nullptr, dropEvent};

clap::EventParamValue changeEvent(const clap::ParamInfo& info, double value, uint32_t at) {
    clap::EventParamValue event{};
    event.header.size = sizeof event;
    event.header.time = at;
    event.header.spaceId = clap::kCoreEventSpace;
    event.header.type = clap::kEventParamValue;
    // The id names the parameter; the cookie goes back as the plug-in gave it, so that it can find
    // the parameter without a search. The -1 in the note fields below addresses the parameter as a
    // whole, not a single note's value.
    event.paramId = info.id;
    event.cookie = info.cookie;
    event.noteId = -1;
    event.portIndex = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// Collects a saved state. Each write is appended and reported as taken in full, so a plug-in may
// write its state in as many pieces as it likes.
struct ByteSink {
    std::vector<uint8_t> bytes;
    static int64_t write(const clap::OutputStream* stream, const void* buffer, uint64_t size) {
        auto& bytes = static_cast<ByteSink*>(stream->ctx)->bytes;
        const auto* from = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), from, from + size);
        return int64_t(size);
    }
};

// Hands out a state in limited pieces. With 10 bytes and a piece of 4, reads asking for 100 get 4,
// 4, 2 and then 0, which means the end of the stream. A piece of 0 would look like that end at
// once, so loadState raises it to 1. The bytes are referenced, not copied, and must outlive the
// reader.
struct ByteReader {
    const std::vector<uint8_t>& bytes;
    std::size_t piece;
    std::size_t position = 0;
    static int64_t read(const clap::InputStream* stream, void* buffer, uint64_t size) {
        auto& reader = *static_cast<ByteReader*>(stream->ctx);
        const std::size_t n =
            std::min({std::size_t(size), reader.piece, reader.bytes.size() - reader.position});
        if (n == 0) return 0;
        std::memcpy(buffer, reader.bytes.data() + reader.position, n);
        reader.position += n;
        return int64_t(n);
    }
};

std::vector<clap::AudioPortInfo> portsOf(const clap::Plugin* plugin,
                                         const clap::PluginAudioPorts* ports, bool isInput) {
    std::vector<clap::AudioPortInfo> infos;
    if (!ports) return infos;
    const uint32_t count = ports->count(plugin, isInput);
    for (uint32_t i = 0; i < count; ++i) {
        clap::AudioPortInfo info{};
        // A port the plug-in fails to describe keeps its place as an empty entry with no channels,
        // so list positions stay equal to the plug-in's port indices. The reset discards whatever
        // a failed call may have written.
        if (!ports->get(plugin, i, isInput, &info)) info = clap::AudioPortInfo{};
        infos.push_back(info);
    }
    return infos;
}

std::vector<uint32_t> channelsOf(const std::vector<clap::AudioPortInfo>& ports) {
    std::vector<uint32_t> channels;
    for (const clap::AudioPortInfo& port : ports) channels.push_back(port.channelCount);
    return channels;
}

std::vector<InputBus> inputBusesOf(const std::vector<clap::AudioPortInfo>& ports) {
    std::vector<InputBus> buses;
    for (const clap::AudioPortInfo& port : ports) {
        // strnlen stops at the array's end, should a name fill it without a terminator.
        buses.push_back({std::string(port.name, strnlen(port.name, sizeof port.name)),
                         int32_t(port.channelCount), (port.flags & clap::kAudioPortIsMain) != 0});
    }
    return buses;
}

int32_t sum(const std::vector<uint32_t>& values) {
    int64_t total = 0;
    for (uint32_t v : values) total += v;
    return int32_t(total);
}

}  // namespace

std::unique_ptr<ClapPlugin> ClapPlugin::load(const std::string& path,
                                             const HostSettings& settings) {
    auto library = std::make_unique<SharedLibrary>(path);
    const auto* entry = static_cast<const clap::PluginEntry*>(library->symbol("clap_entry"));
    if (!entry) throw PluginLoadError(path + " is not a CLAP plug-in: no clap_entry");
    // init and getFactory are called later without another test, so an entry lacking either is
    // refused here. deinit may be null; the destructor tests it.
    if (entry->version.major < 1 || !entry->init || !entry->getFactory) {
        throw PluginLoadError(path + ": the CLAP entry is of an unknown version");
    }
    // The object is complete before create runs, so when create throws, the destructor still runs
    // and undoes as much of the start-up as was reached.
    std::unique_ptr<ClapPlugin> plugin(new ClapPlugin(std::move(library), entry));
    plugin->sampleRate = settings.sampleRate;
    plugin->blockSize = settings.blockSize;
    plugin->transport = settings.transport;
    plugin->create(path);
    return plugin;
}

ClapPlugin::ClapPlugin(std::unique_ptr<SharedLibrary> library, const clap::PluginEntry* entry)
    : library(std::move(library)), entry(entry) {
    // A render restarts nothing, and processes and calls back only when it goes on.
    host = clap::quietHost("ondrel-render");
    // The host callbacks cast hostData back to this object, and the plug-in is created with the
    // address of host. The object must therefore stay where it is: it lives behind a unique_ptr
    // and cannot be copied.
    host.hostData = this;
    host.getExtension = clapHostExtension;
}

void ClapPlugin::create(const std::string& path) {
    if (!entry->init(path.c_str()))
        throw PluginLoadError(path + ": the CLAP entry failed to start");
    // Set once init has succeeded, so that the destructor calls deinit for a started entry and not
    // for one that failed.
    entryReady = true;
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
    if (!factory || factory->getPluginCount(factory) == 0) {
        throw PluginLoadError(path + ": the CLAP file offers no plug-in");
    }
    const clap::PluginDescriptor* descriptor = factory->getPluginDescriptor(factory, 0);
    if (!descriptor || !descriptor->id) throw PluginLoadError(path + ": no plug-in descriptor");
    plugin = factory->createPlugin(factory, &host, descriptor->id);
    if (!plugin) throw PluginLoadError(path + ": the plug-in could not be created");
    if (!plugin->init(plugin)) {
        // Destroyed and cleared here, since the destructor would otherwise suspend and destroy it
        // a second time.
        plugin->destroy(plugin);
        plugin = nullptr;
        throw PluginLoadError(path + ": the plug-in failed to initialise");
    }
    // Extensions may be asked for once init has succeeded. One the plug-in lacks stays null, and
    // the methods that use it test for that.
    params = extension<clap::PluginParams>(clap::kParamsId);
    state = extension<clap::PluginState>(clap::kStateId);
    latencyExtension = extension<clap::PluginLatency>(clap::kLatencyId);
    tail = extension<clap::PluginTail>(clap::kTailId);
    // A render has no real-time pressure: a plug-in may take its costlier paths.
    if (const auto* render = extension<clap::PluginRender>(clap::kRenderId)) {
        render->set(plugin, clap::kRenderOffline);
    }
    rescanPorts();
    // The first real reading of the parameters: a rescan asked for during init finds params still
    // null and leaves the list empty.
    rescanParameters();
    // Together with the limit in setPlainValue this keeps insertions from allocating, which
    // matters as changes may be made on the thread that processes.
    pending.reserve(kMostPendingChanges);
}

// Ignored while active, because process relies on port counts and array sizes staying as they were
// at activation. The arrays are sized here so that process need not allocate: one buffer for each
// port, and one pointer for each channel across all ports.
void ClapPlugin::rescanPorts() {
    if (active) return;
    const auto* ports = extension<clap::PluginAudioPorts>(clap::kAudioPortsId);
    const std::vector<clap::AudioPortInfo> inputs = portsOf(plugin, ports, true);
    inputPorts = inputBusesOf(inputs);
    inputPortChannels = channelsOf(inputs);
    outputPortChannels = channelsOf(portsOf(plugin, ports, false));
    inputChannels = sum(inputPortChannels);
    outputChannels = sum(outputPortChannels);
    inputBuffers.assign(inputPortChannels.size(), clap::AudioBuffer{});
    outputBuffers.assign(outputPortChannels.size(), clap::AudioBuffer{});
    inputPointers.assign(std::size_t(inputChannels), nullptr);
    outputPointers.assign(std::size_t(outputChannels), nullptr);
}

void ClapPlugin::rescanParameters() {
    // The list is rebuilt in place, which has no business inside a block.
    if (isAudioThread()) return;
    infos.clear();
    const uint32_t count = params ? params->count(plugin) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        clap::ParamInfo info{};
        // A parameter that cannot be described is left out, so an index into infos can differ from
        // the plug-in's own. Calls to the plug-in therefore name parameters by id.
        if (params->getInfo(plugin, i, &info)) infos.push_back(info);
    }
}

// One thread may both load and process: it counts as the audio thread inside a block and as the
// main thread outside it.
bool ClapPlugin::isMainThread() const {
    return std::this_thread::get_id() == mainThread && !isAudioThread();
}

bool ClapPlugin::isAudioThread() const {
    // Outside a block the stored id is the empty one, which equals no running thread's. Relaxed
    // order is enough, since the answer is yes just for the thread that stored its own id, and a
    // thread sees its own writes.
    return processThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// The order matters: stop, destroy, then deinitialise the entry. The library member is released
// after this body, as the calls here still run code inside it.
ClapPlugin::~ClapPlugin() {
    if (plugin) {
        suspend();
        plugin->destroy(plugin);
    }
    if (entryReady && entry->deinit) entry->deinit();
}

// Nothing checks that Extension matches id; the caller must pair them. Needs an existing plug-in.
template <class Extension>
const Extension* ClapPlugin::extension(const char* id) const {
    return static_cast<const Extension*>(plugin->getExtension(plugin, id));
}

std::string ClapPlugin::identifier() const { return plugin->desc ? plugin->desc->id : ""; }

std::optional<int64_t> ClapPlugin::tailFrames() const {
    if (!tail) return std::nullopt;
    const uint32_t frames = tail->get(plugin);
    if (frames >= clap::kInfiniteTail) return std::nullopt;
    return int64_t(frames);
}

int32_t ClapPlugin::indexOf(uint32_t id) const {
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (infos[i].id == id) return int32_t(i);
    return -1;
}

std::string ClapPlugin::parameterName(int32_t index) const {
    const clap::ParamInfo& parameter = info(index);
    return std::string(parameter.name, strnlen(parameter.name, clap::kNameSize));
}

std::string ClapPlugin::parameterDisplay(int32_t index) const {
    return textFor(index, plainValue(index)).value_or("");
}

double ClapPlugin::plainValue(int32_t index) const {
    const clap::ParamInfo& parameter = info(index);
    // Searched from the back, so the change that takes effect last wins. With 0.2 queued for frame
    // 10 and then 0.9 for frame 5, the answer is 0.2. With nothing queued the plug-in is asked,
    // and the default stands if it gives no value.
    for (auto change = pending.rbegin(); change != pending.rend(); ++change)
        if (change->paramId == parameter.id) return change->value;
    double value = parameter.defaultValue;
    if (params) params->getValue(plugin, parameter.id, &value);
    return value;
}

// The number of steps S between the lowest and highest setting: a range of 1 to 4 gives 3 steps,
// thus four settings. 0 means the parameter is treated as continuous, also when a stepped one has
// a range below one step, too large for the result, or not a number.
int32_t ClapPlugin::parameterSteps(int32_t index) const {
    const clap::ParamInfo& parameter = info(index);
    if (!(parameter.flags & (clap::kParamIsStepped | clap::kParamIsEnum))) return 0;
    const double steps = std::round(parameter.maxValue - parameter.minValue);
    return steps >= 1.0 && steps < double(INT32_MAX) ? int32_t(steps) : 0;
}

float ClapPlugin::parameter(int32_t index) const {
    const clap::ParamInfo& parameter = info(index);
    if (const int32_t steps = parameterSteps(index)) {
        const double setting = std::round(plainValue(index) - parameter.minValue);
        return float(std::clamp(setting, 0.0, double(steps)) / double(steps));
    }
    const double range = parameter.maxValue - parameter.minValue;
    // Written as a negation so that a range that is not a number is caught along with an empty
    // one, before the division.
    if (!(range > 0.0)) return 0.0f;
    return float((plainValue(index) - parameter.minValue) / range);
}

void ClapPlugin::setParameter(int32_t index, float value) {
    const clap::ParamInfo& parameter = info(index);
    if (const int32_t steps = parameterSteps(index)) {
        // With a range of 1 to 4 (S = 3), 0.6 gives floor(2.4) = 2, thus plain 3, and 1.0 gives 4,
        // held to 3, thus plain 4. Plain 3 reads back as 2/3, which again gives floor(2.67) = 2,
        // so a value read and set again keeps its setting.
        const double setting = std::min(std::floor(double(value) * (steps + 1.0)), double(steps));
        setPlainValue(index, parameter.minValue + std::max(setting, 0.0));
        return;
    }
    const double plain =
        parameter.minValue + double(value) * (parameter.maxValue - parameter.minValue);
    setPlainValue(index, std::clamp(plain, parameter.minValue, parameter.maxValue));
}

void ClapPlugin::setPlainValue(int32_t index, double value, uint32_t at) {
    if (pending.size() == kMostPendingChanges) return;
    const clap::EventParamValue event = changeEvent(info(index), value, at);
    // upper_bound places the change after those of the same frame, so of two changes for one frame
    // the later call wins. process and plainValue rely on this order.
    const auto later = std::upper_bound(
        pending.begin(), pending.end(), at,
        [](uint32_t time, const clap::EventParamValue& e) { return time < e.header.time; });
    pending.insert(later, event);
    if (!active) flushChanges();
}

void ClapPlugin::flushChanges(bool asked) {
    if (!params || (pending.empty() && !asked)) return;
    // The whole queue goes at once, whatever the event times, because a flush covers no frames.
    EventList list{&pending, pending.size()};
    const clap::InputEvents events{&list, EventList::size, EventList::get};
    params->flush(plugin, &events, &kNoOutputEvents);
    pending.clear();
}

std::optional<std::string> ClapPlugin::textFor(int32_t index, double value) const {
    char text[kTextSize] = {};
    if (!params || !params->valueToText(plugin, info(index).id, value, text, kTextSize)) {
        return std::nullopt;
    }
    // Ends the text even if the plug-in filled the buffer without a terminator.
    text[kTextSize - 1] = 0;
    return std::string(text);
}

std::optional<double> ClapPlugin::valueFor(int32_t index, const std::string& text) const {
    double value = 0.0;
    if (!params || !params->textToValue(plugin, info(index).id, text.c_str(), &value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<uint8_t>> ClapPlugin::saveState() const {
    if (!state) return std::nullopt;
    ByteSink sink;
    const clap::OutputStream stream{&sink, ByteSink::write};
    if (!state->save(plugin, &stream)) return std::nullopt;
    return sink.bytes;
}

bool ClapPlugin::loadState(const std::vector<uint8_t>& bytes, std::size_t piece) {
    if (!state) return false;
    ByteReader reader{bytes, std::max<std::size_t>(piece, 1)};
    const clap::InputStream stream{&reader, ByteReader::read};
    return state->load(plugin, &stream);
}

void ClapPlugin::resume() {
    if (active) return;
    // exchange takes the request and clears it in one step. The flush must come before activation,
    // while the plug-in is still inactive.
    if (flushRequested.exchange(false)) flushChanges(true);
    const uint32_t longest = uint32_t(std::max<int32_t>(blockSize, 1));
    if (!plugin->activate(plugin, double(sampleRate), 1, longest)) {
        throw PluginLoadError("the plug-in could not be activated");
    }
    // Set before processing starts, so that a port rescan asked for from here on is ignored. The
    // latency is read at this point because CLAP ties it to the activation.
    active = true;
    latencyFrames = latencyExtension ? int32_t(latencyExtension->get(plugin)) : 0;
    steadyTime = 0;
    if (!plugin->startProcessing(plugin)) {
        // Undone here, so that a later suspend or the destructor does not stop processing that
        // never started.
        plugin->deactivate(plugin);
        active = false;
        throw PluginLoadError("the plug-in could not start processing");
    }
}

void ClapPlugin::suspend() {
    if (!active) return;
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    active = false;
    // Delivers changes still queued for a block that will not come; otherwise they would wait in
    // the queue past the stop.
    flushChanges();
}

// Needs a resumed plug-in, and one pointer in inputs and outputs for each channel of all ports, in
// port order.
void ClapPlugin::process(float** inputs, float** outputs, int32_t frames) {
    std::size_t channel = 0;
    for (std::size_t port = 0; port < inputBuffers.size(); ++port) {
        for (uint32_t c = 0; c < inputPortChannels[port]; ++c, ++channel)
            inputPointers[channel] = inputs[channel];
        // The loop has already moved channel past this port, so subtracting the port's count gives
        // its first pointer. With ports of 2 and 1 channels, the second port ends at channel 3 and
        // starts at pointer 2.
        inputBuffers[port] =
            clap::AudioBuffer{inputPointers.data() + channel - inputPortChannels[port], nullptr,
                              inputPortChannels[port], 0, 0};
    }
    channel = 0;
    for (std::size_t port = 0; port < outputBuffers.size(); ++port) {
        for (uint32_t c = 0; c < outputPortChannels[port]; ++c, ++channel)
            outputPointers[channel] = outputs[channel];
        outputBuffers[port] =
            clap::AudioBuffer{outputPointers.data() + channel - outputPortChannels[port], nullptr,
                              outputPortChannels[port], 0, 0};
    }
    // Changes for frames past this block wait for the next one, their times moved with it.
    const auto later = std::find_if(pending.begin(), pending.end(), [&](const auto& e) {
        return e.header.time >= uint32_t(frames);
    });
    // The queue is in time order, so everything before later is due in this block.
    EventList list{&pending, std::size_t(later - pending.begin())};
    const clap::InputEvents events{&list, EventList::size, EventList::get};
    clap::Process block{};
    block.steadyTime = steadyTime;
    block.framesCount = uint32_t(frames);
    processThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // The process call carries the parameter changes itself and so answers a requested flush.
    // Clearing before the call keeps a request made during it for the next block.
    flushRequested.store(false, std::memory_order_relaxed);
    const clap::EventTransport time = transportAt(transport, double(sampleRate), steadyTime);
    block.transport = &time;
    block.audioInputs = inputBuffers.data();
    block.audioOutputs = outputBuffers.data();
    block.audioInputsCount = uint32_t(inputBuffers.size());
    block.audioOutputsCount = uint32_t(outputBuffers.size());
    block.inEvents = &events;
    block.outEvents = &kNoOutputEvents;
    // After an error the outputs are silenced rather than left with whatever the plug-in wrote.
    // The block still counts: its changes are removed and time moves on.
    if (plugin->process(plugin, &block) == clap::kProcessError) {
        for (int32_t c = 0; c < outputChannels; ++c) std::fill_n(outputs[c], frames, 0.0f);
    }
    processThread.store(std::thread::id(), std::memory_order_relaxed);
    // later was found before the call, so nothing may be inserted into pending in between, or the
    // iterator would no longer hold.
    pending.erase(pending.begin(), later);
    // Times become relative to the next block: after 512 frames, a change at 600 stands at 88. One
    // further off keeps moving forward block by block until it is due.
    for (auto& change : pending) change.header.time -= uint32_t(frames);
    steadyTime += frames;
}

}  // namespace ondrel::host
