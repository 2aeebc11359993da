/*
 * Turns a string of fuzzer bytes into a CLAP host's life with one plug-in: build it, make calls
 * picked by the bytes, tear it down. Each call takes its arguments from the same input, so equal
 * bytes replay an equal sequence. The host tracks whether the plug-in is active and processing,
 * and leaves out the calls CLAP does not allow in that state. What the plug-in told it at creation
 * (parameter ids, ranges, channel counts, a first saved state) is the yardstick for later answers.
 * An answer that breaks a rule goes to finding, and the code after such a check relies on it
 * having held.
 */
#include "ClapHostCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "FuzzValues.h"

namespace ondrel::fuzz {
namespace {

using namespace clap;

// Blocks span the ring (88200 frames) now and then; the total keeps one input quick.
constexpr int32_t kLongestBlock = 200000;
// Shared by all blocks of one input: after two blocks of 200000 frames a third gets at most
// 100000, and once nothing is left blocks have no frames.
constexpr int64_t kFramesPerInput = 500000;
constexpr uint32_t kMostEvents = 12;
constexpr uint32_t kUsualMaxFrames = 512;
constexpr double kUsualRate = 44100.0;
// Zero asks for no text at all, and the small sizes force a text to be cut. Only kNameSize leads
// on to the read-back check in valueToText.
const uint32_t kTextCapacities[] = {0, 1, 2, 3, 4, 8, 16, 64, kNameSize};
// Fills a text buffer before a call, so that a missing terminator shows.
constexpr char kUnwritten = '\x7f';

constexpr uint16_t kEventParamMod = 6;
// Adding 1 gives the matching gesture end.
constexpr uint16_t kEventGestureBegin = 7;
constexpr uint16_t kEventNoteOn = 0;
// These sizes go into the header only; the slot behind it is still a whole EventParamValue.
constexpr uint32_t kGestureEventSize = 20;
constexpr uint32_t kNoteEventSize = 40;

const char* const kExtensionIds[] = {kAudioPortsId,     kParamsId, kStateId,
                                     kLatencyId,        kTailId,   "clap.gui",
                                     "clap.note-ports", "",        "clap.params.draft"};

// Looks no further than size, so a text without a terminator is reported without reading past its
// buffer.
bool isTerminated(const char* text, std::size_t size) {
    return std::find(text, text + size, '\0') != text + size;
}

// Every event in a slot of the largest size, whatever size its header gives.
struct EventList {
    std::vector<EventParamValue> events;

    // The lambdas capture nothing, as they must become plain function pointers, so the list
    // travels in ctx. The result points at this object, which therefore has to stay in place and
    // alive for the whole plug-in call.
    InputEvents input() const {
        return {const_cast<EventList*>(this),
                [](const InputEvents* list) {
                    return uint32_t(static_cast<EventList*>(list->ctx)->events.size());
                },
                [](const InputEvents* list, uint32_t index) -> const EventHeader* {
                    const auto& events = static_cast<EventList*>(list->ctx)->events;
                    // The pointer leads into the vector, so no event may be added while the
                    // plug-in is reading. An index past the end gives null.
                    return index < events.size() ? &events[index].header : nullptr;
                }};
    }
};

// Accepts whatever event the plug-in sends, drops it, and refuses only null.
const OutputEvents kOutputEvents{
    nullptr, [](const OutputEvents*, const EventHeader* event) { return event != nullptr; }};

// A state as a host's stream moves it: pieces of their own size, and for a failing stream an
// error once failAfter bytes have gone.
struct Stream {
    PieceSizes pieces;
    std::vector<uint8_t> data;
    // SIZE_MAX stands for a stream that does not fail.
    std::size_t failAfter = SIZE_MAX;
    // Bytes moved so far, in whichever direction the stream is used; one Stream serves one save or
    // one load.
    std::size_t position = 0;

    OutputStream output() {
        return {this, [](const OutputStream* stream, const void* buffer, uint64_t size) -> int64_t {
                    Stream& s = *static_cast<Stream*>(stream->ctx);
                    if (!buffer || s.position >= s.failAfter) return -1;
                    // The piece is chosen from what remains before the failure: with failAfter 10,
                    // position 8 and a write of 5, at most 2 is offered to pieces. Once position
                    // reaches 10, the next write returns -1.
                    const std::size_t n =
                        size > 0
                            ? s.pieces.next(std::min<std::size_t>(size, s.failAfter - s.position))
                            : 0;
                    const auto* bytes = static_cast<const uint8_t*>(buffer);
                    s.data.insert(s.data.end(), bytes, bytes + n);
                    s.position += n;
                    return int64_t(n);
                }};
    }
    InputStream input() {
        return {this, [](const InputStream* stream, void* buffer, uint64_t size) -> int64_t {
                    Stream& s = *static_cast<Stream*>(stream->ctx);
                    if (!buffer || s.position >= s.failAfter) return -1;
                    // Both terms are capped at the data's size so that the unsigned subtraction
                    // cannot wrap. With 20 bytes of data and failAfter 30 the reader gets 20 bytes
                    // and then 0, the end of the stream; with failAfter 10 it gets 10 bytes and
                    // then -1.
                    const std::size_t left =
                        std::min(s.data.size(), s.failAfter) - std::min(s.data.size(), s.position);
                    const std::size_t n =
                        size > 0 && left > 0 ? std::min<std::size_t>(s.pieces.next(left), size) : 0;
                    if (n > 0) std::memcpy(buffer, s.data.data() + s.position, n);
                    s.position += n;
                    return int64_t(n);
                }};
    }
};

// What later checks need of a parameter, as read when the plug-in was built.
struct Parameter {
    uint32_t id;
    double minValue;
    double maxValue;
};

class ClapHost {
  public:
    // The plug-in is built in the constructor's body, after every member has its initial value,
    // because create fills those members.
    ClapHost(const PluginEntry& entry, FuzzInput& in) : entry(entry), in(in) { create(); }
    ~ClapHost() { tearDown(); }

    // The conditions here keep the sequence within CLAP's rules: reset and latency need an active
    // plug-in, and a parameter flush is left out while processing, when events go in with the
    // block. A call that does not fit the state is skipped, not reported.
    void call(ClapCall which) {
        switch (which) {
            case kClapActivate:
                toggleActive();
                break;
            case kClapStartProcessing:
                if (active) setProcessing(!processing);
                break;
            case kClapProcess:
                if (startProcessing()) process();
                break;
            case kClapReset:
                if (active) plugin->reset(plugin);
                break;
            case kClapFlush:
                if (!processing) flush();
                break;
            case kClapGetValue:
                getValue(takeId(in, ids));
                break;
            case kClapValueToText:
                valueToText();
                break;
            case kClapTextToValue: {
                // The id is taken in a statement of its own because C++ leaves the order of
                // evaluating arguments open, and another order would read the same input
                // differently.
                const uint32_t id = takeId(in, ids);
                textToValue(id, takeText(in));
                break;
            }
            case kClapParamInfo: {
                // Small indices reach every parameter; the highest byte stands for any 32 bits.
                const uint8_t small = in.take<uint8_t>();
                paramInfo(small == 0xFF ? in.take<uint32_t>() : small);
                break;
            }
            case kClapSaveAndLoad:
                saveAndLoad();
                break;
            case kClapLoadBytes:
                loadBytes();
                break;
            case kClapAudioPorts:
                audioPorts();
                break;
            case kClapLatencyAndTail:
                if (latency && active) latency->get(plugin);
                if (tail) tail->get(plugin);
                break;
            case kClapGetExtension:
                getExtension();
                break;
            // Not reachable from runClapHostCalls, whose remainder stays below this value.
            case kClapCallCount:
                break;
        }
    }

  private:
    // Follows the order CLAP sets: entry, factory, plug-in, init, and only then the extensions.
    // The wrong requests made on the way, an index equal to the count and an unknown id, must both
    // give null.
    void create() {
        if (!entry.init("fuzz")) finding("entry not initialised");
        factory = static_cast<const PluginFactory*>(entry.getFactory(kPluginFactoryId));
        if (!factory || factory->getPluginCount(factory) == 0) finding("no plug-in factory");
        const PluginDescriptor* descriptor = factory->getPluginDescriptor(factory, 0);
        if (!descriptor || !descriptor->id) finding("no descriptor");
        if (factory->getPluginDescriptor(factory, factory->getPluginCount(factory)))
            finding("a descriptor beyond the count");
        host.version = kVersion;
        host.name = "fuzz";
        host.vendor = "";
        host.url = "";
        host.hostVersion = "1";
        // The plug-in meets a host with no extensions, and its requests below are accepted without
        // any effect.
        host.getExtension = [](const Host*, const char*) -> const void* { return nullptr; };
        host.requestRestart = [](const Host*) {};
        host.requestProcess = [](const Host*) {};
        host.requestCallback = [](const Host*) {};
        if (factory->createPlugin(factory, &host, "fuzz.no-such-plugin"))
            finding("a plug-in made for an unknown id");
        plugin = factory->createPlugin(factory, &host, descriptor->id);
        if (!plugin || !plugin->init(plugin)) finding("no plug-in built");
        params = static_cast<const PluginParams*>(plugin->getExtension(plugin, kParamsId));
        state = static_cast<const PluginState*>(plugin->getExtension(plugin, kStateId));
        ports = static_cast<const PluginAudioPorts*>(plugin->getExtension(plugin, kAudioPortsId));
        latency = static_cast<const PluginLatency*>(plugin->getExtension(plugin, kLatencyId));
        tail = static_cast<const PluginTail*>(plugin->getExtension(plugin, kTailId));
        // Latency and tail are optional, so they may stay null and are tested where they are used.
        if (!params || !state || !ports) finding("no params, state or audio ports");
        readParameters();
        readPorts();
        // Gives loadBytes a real state to work from even if no saveAndLoad has run yet.
        lastSaved = save(PieceSizes(0));
    }

    // The answers become the reference: paramInfo compares later ids with them, and the range
    // checks use these limits.
    void readParameters() {
        const uint32_t count = params->count(plugin);
        for (uint32_t i = 0; i < count; ++i) {
            ParamInfo info{};
            if (!params->getInfo(plugin, i, &info))
                finding("no information for a listed parameter");
            parameters.push_back({info.id, info.minValue, info.maxValue});
            ids.push_back(info.id);
        }
    }

    // Only the first port in each direction is read, and process offers just that one.
    void readPorts() {
        for (const bool isInput : {true, false}) {
            AudioPortInfo info{};
            if (ports->count(plugin, isInput) < 1 || !ports->get(plugin, 0, isInput, &info))
                finding("no main audio port");
            (isInput ? inputChannels : outputChannels) = info.channelCount;
        }
    }

    // Destroying needs an inactive plug-in, and deinit comes last because the plug-in's code
    // belongs to the entry. An active toggleActive takes nothing from the input, so this works
    // after the input has run out.
    void tearDown() {
        if (active) toggleActive();
        plugin->destroy(plugin);
        entry.deinit();
    }

    void toggleActive() {
        if (active) {
            // Processing has to stop before deactivation.
            if (processing) setProcessing(false);
            plugin->deactivate(plugin);
            active = false;
            return;
        }
        const double rate = takeValue(in);
        const int32_t announced = takeMaxFrames(in);
        // A negative announcement becomes 0. The least is then kept from exceeding the most: with
        // most 100, a byte of 205 gives 205 % 101 = 3. Since most came from an int32_t, most + 1
        // cannot overflow.
        const uint32_t most = uint32_t(std::max(announced, 0));
        const uint32_t least = in.take<uint8_t>() % (most + 1);
        activate(rate, least, most);
    }

    void activate(double rate, uint32_t least, uint32_t most) {
        // The plug-in may refuse a rate or block size; it then stays inactive and maxFrames keeps
        // its old value, which is not used until an activation succeeds.
        active = plugin->activate(plugin, rate, least, most);
        if (active) maxFrames = most;
    }

    void setProcessing(bool on) {
        if (on) {
            // Starting can be refused, so the plug-in's answer is what is kept; stopping has no
            // answer.
            processing = plugin->startProcessing(plugin);
        } else {
            plugin->stopProcessing(plugin);
            processing = false;
        }
    }

    // As a host brings the plug-in up before its first block, with the usual rate and block
    // unless the sequence activated it.
    bool startProcessing() {
        // Either step may be refused, and the caller then skips the block.
        if (!active) activate(kUsualRate, 1, kUsualMaxFrames);
        if (active && !processing) setProcessing(true);
        return processing;
    }

    // Null means the plug-in never listed this id, and the callers then require it to refuse the
    // id as well.
    const Parameter* find(uint32_t id) const {
        for (const Parameter& p : parameters)
            if (p.id == id) return &p;
        return nullptr;
    }

    // Events in the order of their times: most of them parameter values, the rest of other
    // kinds the plug-in skips.
    void takeEvents(EventList& list, uint32_t frames) {
        const uint32_t count = in.take<uint8_t>() % (kMostEvents + 1);
        std::vector<uint32_t> times;
        // Times fall inside the block: in 64 frames, 1000 becomes 1000 % 64 = 40. With no frames
        // the divisor is 1 and every time is 0.
        for (uint32_t e = 0; e < count; ++e)
            times.push_back(in.take<uint16_t>() % std::max(frames, 1u));
        // CLAP wants events in time order, so the times are sorted before the events are built
        // around them.
        std::sort(times.begin(), times.end());
        for (uint32_t e = 0; e < count; ++e) {
            EventParamValue event{};
            event.header.size = sizeof event;
            event.header.time = times[e];
            event.header.spaceId = kCoreEventSpace;
            event.header.type = kEventParamValue;
            // In CLAP, -1 is the wildcard: the value is for the parameter as a whole, not for one
            // note, port, channel or key.
            event.noteId = -1;
            event.portIndex = -1;
            event.channel = -1;
            event.key = -1;
            // Kinds 0 to 4 stay parameter values, five of the eight.
            const uint8_t kind = in.take<uint8_t>() % 8;
            if (kind == 5) event.header.type = kEventParamMod;
            if (kind == 6) {
                event.header.type = kEventGestureBegin + (in.take<uint8_t>() & 1);
                event.header.size = kGestureEventSize;
            }
            if (kind == 7) {
                event.header.type = kEventNoteOn;
                event.header.size = kNoteEventSize;
                // An arbitrary event space, so the type number alone does not tell the plug-in
                // what the event is.
                event.header.spaceId = in.take<uint16_t>();
            }
            event.paramId = takeId(in, ids);
            // Passed on without being fitted to the parameter's range, which the plug-in has to
            // cope with; getValue checks the outcome.
            event.value = takeValue(in);
            list.events.push_back(event);
        }
    }

    void process() {
        // A block keeps to the announced maximum. After an activation that announced 0 there is no
        // such limit, and kLongestBlock alone applies.
        const int32_t longest =
            maxFrames > 0 ? int32_t(std::min<uint32_t>(maxFrames, kLongestBlock)) : kLongestBlock;
        const uint32_t frames = uint32_t(std::min<int64_t>(takeFrames(in, longest), framesLeft));
        framesLeft -= frames;
        std::vector<float> input(frames);
        // Stays false for the rest of the input, since a plug-in with memory may give back an
        // unbounded sample many blocks later.
        if (!fillInput(in, input.data(), frames)) onlyBoundedInput = false;
        auto outputs = std::vector<std::vector<float>>(outputChannels, std::vector<float>(frames));
        // All input channels share one buffer, while each output channel has its own. These
        // vectors hold only pointers, so the sample buffers have to outlive the process call.
        std::vector<float*> inputPointers(inputChannels, input.data());
        std::vector<float*> outputPointers;
        for (auto& channel : outputs) outputPointers.push_back(channel.data());
        // One time in eight the first channel is flagged as constant, whatever its samples are.
        AudioBuffer inputBuffer{inputPointers.data(), nullptr, inputChannels, 0,
                                in.take<uint8_t>() % 8 == 0 ? 1u : 0u};
        AudioBuffer outputBuffer{outputPointers.data(), nullptr, outputChannels, 0, 0};
        EventList events;
        takeEvents(events, frames);
        const InputEvents inEvents = events.input();

        Process block{};
        // CLAP uses -1 for a host without a steady clock. The count still advances below, so a
        // later block that gives the time gives the right one.
        block.steadyTime = in.take<uint8_t>() % 4 == 0 ? -1 : steadyTime;
        block.framesCount = frames;
        block.audioInputs = &inputBuffer;
        block.audioOutputs = &outputBuffer;
        block.audioInputsCount = 1;
        block.audioOutputsCount = 1;
        block.inEvents = &inEvents;
        block.outEvents = &kOutputEvents;
        steadyTime += frames;

        // A block of no frames is outside what CLAP allows: the plug-in may refuse it.
        if (plugin->process(plugin, &block) == kProcessError && frames > 0)
            finding("process failed");

        if (!onlyBoundedInput) return;
        for (const auto& channel : outputs)
            for (uint32_t i = 0; i < frames; ++i)
                if (!std::isfinite(channel[i]) && std::isfinite(input[i]))
                    finding("non-finite output for bounded input");
    }

    void flush() {
        EventList events;
        // A flush has no block, and a length of 1 puts every event at time 0.
        takeEvents(events, 1);
        const InputEvents inEvents = events.input();
        params->flush(plugin, &inEvents, &kOutputEvents);
    }

    void checkInRange(const Parameter& p, double value, const char* what) const {
        // Written as a negated test so that NaN, which fails every comparison, is reported too.
        if (!(value >= p.minValue && value <= p.maxValue)) finding(what);
    }

    void getValue(uint32_t id) {
        // Starts as NaN, so a plug-in that answers yes without writing a value fails the range
        // check.
        double value = std::numeric_limits<double>::quiet_NaN();
        const bool answered = params->getValue(plugin, id, &value);
        const Parameter* p = find(id);
        if (!p) {
            if (answered) finding("a value for an unknown id");
            return;
        }
        if (!answered) finding("no value for a parameter");
        checkInRange(*p, value, "a value outside its parameter's range");
    }

    void valueToText() {
        const uint32_t id = takeId(in, ids);
        const double value = takeValue(in);
        const uint32_t capacity = kTextCapacities[in.take<uint8_t>() % std::size(kTextCapacities)];
        // Exactly the capacity, so that the sanitizer sees a write beyond it; one byte for none.
        const std::unique_ptr<char[]> text(new char[std::max(capacity, 1u)]);
        std::memset(text.get(), kUnwritten, std::max(capacity, 1u));
        const bool written = params->valueToText(plugin, id, value, text.get(), capacity);
        const Parameter* p = find(id);
        if (!p) {
            if (written) finding("a text for an unknown id");
            return;
        }
        if (capacity == 0) {
            // With no room the call must fail and the single spare byte must keep its filling.
            if (written || text[0] != kUnwritten) finding("a text written into no room");
            return;
        }
        if (!written) finding("no text for a parameter's value");
        if (!isTerminated(text.get(), capacity)) finding("a text without its terminator");
        // Shorter buffers may hold a cut text, which need not read back.
        if (capacity == kNameSize) textReadsBack(*p, text.get());
    }

    // A host shows the text and may send it back: it reads as a value of the same text.
    void textReadsBack(const Parameter& p, const char* text) {
        double value = 0.0;
        if (!params->textToValue(plugin, p.id, text, &value))
            finding("a parameter's own text does not read back");
        checkInRange(p, value, "a text read as a value outside its parameter's range");
        char again[kNameSize];
        if (!params->valueToText(plugin, p.id, value, again, kNameSize) ||
            std::strcmp(text, again) != 0)
            finding("a text reads back as another");
    }

    void textToValue(uint32_t id, const std::string& text) {
        double value = std::numeric_limits<double>::quiet_NaN();
        const bool read = params->textToValue(plugin, id, text.c_str(), &value);
        const Parameter* p = find(id);
        if (!p) {
            if (read) finding("a value for an unknown id's text");
            return;
        }
        // Refusing a text is allowed, as it may be anything; only an accepted one has its value
        // checked.
        if (read) checkInRange(*p, value, "a text read as a value outside its parameter's range");
    }

    void paramInfo(uint32_t index) {
        ParamInfo info{};
        // Replaces the zeros, which would pass for terminators the plug-in never wrote.
        std::memset(&info, kUnwritten, sizeof info);
        const bool answered = params->getInfo(plugin, index, &info);
        if (index >= parameters.size()) {
            if (answered) finding("information for an index out of range");
            return;
        }
        if (!answered) finding("no information for a listed parameter");
        if (info.id != parameters[index].id) finding("a parameter's id changed");
        if (!isTerminated(info.name, kNameSize) || !isTerminated(info.module, kPathSize) ||
            info.name[0] == 0)
            finding("a parameter name without its terminator, or no name");
        // The ordering test is negated, so a NaN default is caught along with one outside the
        // range.
        if (!std::isfinite(info.minValue) || !std::isfinite(info.maxValue) ||
            !(info.minValue <= info.defaultValue && info.defaultValue <= info.maxValue))
            finding("a range or default hosts refuse");
    }

    // Takes the pieces by value, so a save does not advance the caller's copy.
    std::vector<uint8_t> save(PieceSizes pieces) {
        Stream stream{pieces, {}};
        const OutputStream output = stream.output();
        if (!state->save(plugin, &output)) finding("the plug-in saves nothing");
        return stream.data;
    }

    bool load(const std::vector<uint8_t>& bytes, PieceSizes pieces,
              std::size_t failAfter = SIZE_MAX) {
        Stream stream{pieces, bytes, failAfter};
        const InputStream input = stream.input();
        return state->load(plugin, &input);
    }

    PieceSizes takePieces() { return PieceSizes(in.take<uint8_t>()); }

    // The save, the load and the save back each use their own piece sizes, so equal bytes also
    // show that the state does not depend on how the stream cuts it.
    void saveAndLoad() {
        const std::vector<uint8_t> saved = save(takePieces());
        const PieceSizes loadPieces = takePieces();
        const PieceSizes saveBackPieces = takePieces();
        if (!load(saved, loadPieces)) finding("a saved state refused");
        if (save(saveBackPieces) != saved) finding("a loaded state saves back different");
        lastSaved = saved;
        // A stream that fails partway: the save must say so.
        const PieceSizes failingPieces = takePieces();
        // The remainder is below the saved size, so the stream fails before a whole state has
        // passed: of 100 bytes, 250 gives 250 % 100 = 50. An empty state gives 0, and the first
        // write fails. Braces evaluate from left to right, unlike function arguments.
        Stream failing{
            failingPieces, {}, in.take<uint16_t>() % std::max<std::size_t>(saved.size(), 1)};
        const OutputStream output = failing.output();
        if (state->save(plugin, &output)) finding("a save into a failing stream succeeded");
    }

    void loadBytes() {
        const std::vector<uint8_t> bytes = takeState(in, lastSaved);
        const PieceSizes pieces = takePieces();
        const std::size_t failAfter = in.take<uint8_t>() % 4 == 0 ? in.take<uint16_t>() : SIZE_MAX;
        // Taken before the load and with the same piece sizes as the save after it, so a
        // difference can only come from the refused load. An accepted load may change the state
        // freely.
        const std::vector<uint8_t> before = save(PieceSizes(0));
        if (!load(bytes, pieces, failAfter) && save(PieceSizes(0)) != before)
            finding("a refused state changed the plug-in");
    }

    void audioPorts() {
        const bool isInput = in.take<uint8_t>() & 1;
        // Goes past the usual few ports on purpose: an index at or above the count must be
        // refused.
        const uint32_t index = in.take<uint8_t>() % 4;
        AudioPortInfo info{};
        std::memset(&info, kUnwritten, sizeof info);
        const bool answered = ports->get(plugin, index, isInput, &info);
        if (index >= ports->count(plugin, isInput)) {
            if (answered) finding("information for a port that does not exist");
            return;
        }
        if (!answered) finding("no information for a listed port");
        if (!isTerminated(info.name, kNameSize) || info.channelCount == 0)
            finding("a port without a terminated name or channels");
    }

    void getExtension() {
        std::string id = kExtensionIds[in.take<uint8_t>() % std::size(kExtensionIds)];
        if (in.take<uint8_t>() % 4 == 0) id = takeText(in);
        // The result is not examined, as a plug-in may support any extension or none; the call
        // only has to return.
        plugin->getExtension(plugin, id.c_str());
    }

    // Both references belong to the caller and must outlive this host.
    const PluginEntry& entry;
    FuzzInput& in;
    // The plug-in is given this struct's address at creation, so the host must not be moved. The
    // destructor's body destroys the plug-in before this member goes.
    Host host{};
    const PluginFactory* factory = nullptr;
    const Plugin* plugin = nullptr;
    const PluginParams* params = nullptr;
    const PluginState* state = nullptr;
    const PluginAudioPorts* ports = nullptr;
    const PluginLatency* latency = nullptr;
    const PluginTail* tail = nullptr;

    std::vector<Parameter> parameters;
    // The same ids as in parameters, kept as a plain list for takeId.
    std::vector<uint32_t> ids;
    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
    std::vector<uint8_t> lastSaved;

    bool active = false;
    // True only while active is: starting requires an active plug-in, and deactivation stops
    // processing first.
    bool processing = false;
    uint32_t maxFrames = 0;
    // Runs on across deactivation and reset.
    int64_t steadyTime = 0;
    int64_t framesLeft = kFramesPerInput;
    bool onlyBoundedInput = true;
};

}  // namespace

void runClapHostCalls(const PluginEntry& entry, const uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // Even an empty input builds the plug-in, saves its state once and destroys it.
    ClapHost host(entry, in);
    while (!in.empty()) host.call(ClapCall(in.take<uint8_t>() % kClapCallCount));
}

}  // namespace ondrel::fuzz
