/*
 * Builds one plug-in from the factory for each input and drives it as a host would, letting the
 * input's bytes choose the calls and their arguments. The host object keeps the plug-in's set-up,
 * active and processing state, and uses it to skip calls or to make the ones that must come first.
 * Answers are compared with what the plug-in said earlier: parameter ids, bus layouts and saved
 * states. A broken rule goes to finding() with a short text. States travel through an in-memory
 * stream that may hand them over in small pieces. When the input runs out, the host's destructor
 * takes the plug-in down again.
 */
#include "Vst3HostCalls.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "FuzzValues.h"
#include "Vst3HostObjects.h"

namespace ondrel::fuzz {
namespace {

using namespace vst3;

// Blocks span the ring (88200 frames) now and then; the total keeps one input quick.
constexpr int32_t kLongestBlock = 200000;
constexpr int64_t kFramesPerInput = 500000;
// Bounds the queues in one block: takeChanges reduces a byte modulo 9, which gives 0 to 8 of them.
constexpr int32_t kMostChangedParameters = 8;
constexpr int32_t kMostPointsPerParameter = 4;
constexpr int32_t kMaxOutputQueues = 64;
// Length in TChar of the text arrays given to the plug-in; isTerminated searches this far and no
// farther.
constexpr std::size_t kStringSize = 128;
// Fills a text buffer before a call, so that a missing terminator shows.
constexpr TChar kUnwritten = 0xFFFF;
// For the streams in create(), which take no byte of the input to choose their piece sizes.
const PieceSizes kWhole{0};
// Setup that startProcessing falls back on when the sequence has no usable one of its own.
constexpr int32_t kUsualBlock = 512;
constexpr double kUsualRate = 44100.0;

// Apart from the named layouts there are two odd ones: 0x7 has three speakers, and the last has
// all 64 bits set, so channelsOf counts 64 channels.
const SpeakerArrangement kArrangements[] = {kSpeakerArrMono, kSpeakerArrStereo, kSpeakerArrEmpty,
                                            0x7, ~SpeakerArrangement(0)};

// Ids that queryInterface() asks the component for. Some may well be refused, which is a valid
// answer.
const Uid kInterfaceIds[] = {FUnknown::kIid,         IPluginBase::kIid,
                             IComponent::kIid,       IAudioProcessor::kIid,
                             IEditController::kIid,  IProcessContextRequirements::kIid,
                             IConnectionPoint::kIid, IBStream::kIid};

// A state as a host's stream hands it over: each read and each write moves a piece of its own
// size.
class FuzzStream final : public IBStream {
  public:
    // Takes the bytes by value, so the stream owns its copy and a plug-in that writes to it cannot
    // alter the caller's state.
    explicit FuzzStream(PieceSizes pieces, std::vector<uint8_t> bytes = {})
        : pieces(pieces), data(std::move(bytes)) {}

    // Hands out the stream without counting a reference, since addRef and release do nothing here.
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        const bool ours = FUnknown::kIid.matches(iid) || IBStream::kIid.matches(iid);
        *obj = ours ? this : nullptr;
        return ours ? kResultOk : kNoInterface;
    }
    // The streams are locals of the host's methods, so their lifetime does not follow the count. A
    // plug-in must not keep the pointer after the call returns.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

    // May deliver fewer bytes than asked for and still answer kResultOk, so a plug-in has to go by
    // numBytesRead and call again. At the end of the data the answer is also kResultOk, with a
    // count of 0.
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
        if (!buffer || numBytes < 0) return kInvalidArgument;
        // A seek may have put the position past the end. Clamping it keeps the unsigned
        // subtraction from wrapping: with 10 bytes and position 14, left is 0.
        const std::size_t left = data.size() - std::min(position, data.size());
        const std::size_t n =
            numBytes > 0 && left > 0 ? std::min(pieces.next(left), std::size_t(numBytes)) : 0;
        // Skipped for an empty read, where the vector may have no storage and the position may lie
        // past its end.
        if (n > 0) std::memcpy(buffer, data.data() + position, n);
        position += n;
        if (numBytesRead) *numBytesRead = int32_t(n);
        return kResultOk;
    }
    // May take fewer bytes than offered and reports how many, so the plug-in must write the rest
    // itself.
    tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override {
        if (!buffer || numBytes < 0) return kInvalidArgument;
        const std::size_t n = numBytes > 0 ? pieces.next(std::size_t(numBytes)) : 0;
        // Grows the data but does not shrink it. With 10 bytes, position 8 and n of 4, the size
        // becomes 12; a write in the middle leaves the bytes after it alone, and a gap left by a
        // seek is filled with zeros.
        if (data.size() < position + n) data.resize(position + n);
        std::memcpy(data.data() + position, buffer, n);
        position += n;
        if (numBytesWritten) *numBytesWritten = int32_t(n);
        return kResultOk;
    }
    // Works out the target from a base: 0 for kSeekSet, the position for kSeekCur, the size for
    // kSeekEnd. A refused seek leaves the position where it was.
    tresult seek(int64_t pos, int32_t mode, int64_t* result) override {
        int64_t base = 0;
        if (mode == kSeekCur) base = int64_t(position);
        if (mode == kSeekEnd) base = int64_t(data.size());
        // Keeps the target from going below zero. From position 10 with kSeekCur, -10 leads to 0
        // and -11 is refused. Targets past the end are allowed, and read and write deal with them.
        if (mode < kSeekSet || mode > kSeekEnd || pos < -base) return kInvalidArgument;
        position = std::size_t(base + pos);
        if (result) *result = int64_t(position);
        return kResultOk;
    }
    tresult tell(int64_t* pos) override {
        if (!pos) return kInvalidArgument;
        *pos = int64_t(position);
        return kResultOk;
    }

    // Refers to the stream's own storage, so a caller that needs the bytes longer than the stream
    // must copy them, as save() does.
    const std::vector<uint8_t>& bytes() const { return data; }

  private:
    PieceSizes pieces;
    std::vector<uint8_t> data;
    // Shared by read and write, so a stream that was written must be rewound before it can be
    // read. The host avoids this by making a new stream from bytes().
    std::size_t position = 0;
};

// Each set bit is one speaker, so the channel count is the number of bits: 0x7 gives 3 and an
// empty arrangement gives 0.
int32_t channelsOf(SpeakerArrangement arrangement) {
    return int32_t(std::bitset<64>(arrangement).count());
}

bool isTerminated(const TChar* text, std::size_t size) {
    return std::find(text, text + size, TChar(0)) != text + size;
}

// Widens each char by itself without decoding UTF-8, which is exact for ASCII. The zero at the end
// is part of the vector, so data() can go straight to the plug-in.
std::vector<TChar> utf16(const std::string& text) {
    std::vector<TChar> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// Returns null for a null object or a refused interface. Otherwise the caller holds a reference,
// as is usual with queryInterface, and must release it.
template <class Interface>
Interface* queried(FUnknown* object) {
    void* obj = nullptr;
    if (!object || object->queryInterface(Interface::kIid.bytes, &obj) != kResultOk) return nullptr;
    return static_cast<Interface*>(obj);
}

// Owns one plug-in instance from creation to release. Calls that need a certain state are either
// skipped or preceded by the calls that lead to it, so sequences from the input keep to the order
// a host must follow.
class Vst3Host {
  public:
    Vst3Host(IPluginFactory* factory, FuzzInput& in) : in(in), outputChanges(kMaxOutputQueues) {
        create(factory);
    }
    ~Vst3Host() { tearDown(); }

    void call(Vst3Call which) {
        switch (which) {
            case kVst3SetupProcessing:
                setupProcessing();
                break;
            case kVst3SetActive:
                toggleActive();
                break;
            case kVst3SetProcessing:
                // Processing can be switched only on an active plug-in; otherwise the call is
                // dropped.
                if (active) setProcessing(!processing);
                break;
            case kVst3Process:
                if (startProcessing()) process(false);
                break;
            case kVst3Flush:
                // An active plug-in gets the flush even while processing is off, so
                // startProcessing runs only for an inactive one.
                if (active || startProcessing()) process(true);
                break;
            case kVst3SetParamNormalized: {
                const ParamID id = takeId(in, ids);
                controller->setParamNormalized(id, takeValue(in));
                break;
            }
            case kVst3GetParamNormalized: {
                const ParamID id = takeId(in, ids);
                checkNormalized(id, controller->getParamNormalized(id));
                break;
            }
            case kVst3TextForValue:
                textForValue();
                break;
            case kVst3ValueForText:
                valueForText();
                break;
            case kVst3PlainConversions: {
                const ParamID id = takeId(in, ids);
                const double value = takeValue(in);
                controller->normalizedParamToPlain(id, value);
                checkNormalized(id, controller->plainParamToNormalized(id, value));
                break;
            }
            case kVst3ParameterInfo: {
                // Small indices reach every parameter; the lowest byte stands for any 32 bits.
                const int8_t small = in.take<int8_t>();
                parameterInfo(small == std::numeric_limits<int8_t>::min() ? in.take<int32_t>()
                                                                          : small);
                break;
            }
            case kVst3SaveAndRestore:
                saveAndRestore();
                break;
            case kVst3LoadBytes:
                loadBytes();
                break;
            case kVst3SetBusArrangements:
                // Bus layouts change only while the plug-in is inactive, so the channel counts
                // that process() uses stay fixed as long as it is active.
                if (!active) setBusArrangements();
                break;
            case kVst3BusQueries:
                busQueries();
                break;
            case kVst3TailAndLatency:
                processor->getTailSamples();
                processor->getLatencySamples();
                if (auto* requirements = queried<IProcessContextRequirements>(component)) {
                    requirements->getProcessContextRequirements();
                    // Gives back the reference that queried() obtained; without this each such
                    // call would leave one behind.
                    requirements->release();
                }
                break;
            case kVst3Reinitialize:
                if (!active) reinitialize();
                break;
            case kVst3QueryInterface:
                queryInterface();
                break;
            case kVst3CallCount:
                break;
        }
    }

  private:
    // Brings up the component, controller and processor in that order, then reads the parameter
    // ids and bus layouts that later checks compare with. The pointers are used right after their
    // checks, so this relies on finding() not returning.
    void create(IPluginFactory* factory) {
        if (!factory) finding("no factory");
        PClassInfo info{};
        for (int32_t i = 0; i < factory->countClasses(); ++i) {
            if (factory->getClassInfo(i, &info) == kResultOk &&
                std::strcmp(info.category, kAudioEffectClass) == 0)
                break;
            // Clears a class of another category, so that its cid is not the one built if the loop
            // ends without a match.
            info = PClassInfo{};
        }
        void* obj = nullptr;
        if (factory->createInstance(info.cid, IComponent::kIid.bytes, &obj) != kResultOk || !obj)
            finding("no component built");
        component = static_cast<IComponent*>(obj);
        if (component->initialize(&application) != kResultOk) finding("component not initialised");
        // The component may be its own controller. Only when it does not answer to this interface
        // is a separate controller object built.
        controller = queried<IEditController>(component);
        if (!controller) createController(factory);
        processor = queried<IAudioProcessor>(component);
        if (!processor) finding("no audio processor");
        controller->setComponentHandler(&handler);
        readParameters();
        readBuses();
        // As hosts do after creating the pair: the controller learns the component's state.
        FuzzStream saved(kWhole);
        if (component->getState(&saved) != kResultOk) finding("the new component saves nothing");
        FuzzStream restored(kWhole, saved.bytes());
        if (controller->setComponentState(&restored) != kResultOk)
            finding("the controller refuses the new component's state");
        // Gives loadBytes a real state to work from before the sequence has saved one.
        lastSaved = saved.bytes();
    }

    // Builds the controller class that the component names. It is a second object with its own
    // initialize, and separateController records that it needs its own terminate as well.
    void createController(IPluginFactory* factory) {
        TUID controllerId = {};
        void* obj = nullptr;
        if (component->getControllerClassId(controllerId) != kResultOk ||
            factory->createInstance(controllerId, IEditController::kIid.bytes, &obj) != kResultOk ||
            !obj)
            finding("no controller built");
        controller = static_cast<IEditController*>(obj);
        separateController = true;
        if (controller->initialize(&application) != kResultOk)
            finding("controller not initialised");
        componentConnection = queried<IConnectionPoint>(component);
        controllerConnection = queried<IConnectionPoint>(controller);
        // The two are joined only if both sides offer a connection point. If just one does, its
        // pointer is kept and still released in tearDown.
        if (componentConnection && controllerConnection) {
            componentConnection->connect(controllerConnection);
            controllerConnection->connect(componentConnection);
        }
    }

    // Fills ids with each parameter's id at its index. parameterInfo later holds the controller to
    // this same order, and isKnown searches the list.
    void readParameters() {
        const int32_t count = controller->getParameterCount();
        for (int32_t i = 0; i < count; ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk)
                finding("no information for a listed parameter");
            ids.push_back(info.id);
        }
    }

    // Reads the main bus in each direction and checks that the two descriptions agree: an
    // arrangement with two bits set needs a channelCount of 2. Runs again after
    // setBusArrangements, because process() sizes its buffers from these counts.
    void readBuses() {
        for (const int32_t dir : {kInput, kOutput}) {
            SpeakerArrangement arrangement = 0;
            if (processor->getBusArrangement(dir, 0, arrangement) != kResultTrue)
                finding("no arrangement for the main bus");
            BusInfo bus{};
            if (component->getBusInfo(kAudio, dir, 0, bus) != kResultOk)
                finding("no information for the main bus");
            if (bus.channelCount != channelsOf(arrangement))
                finding("bus channels unlike its arrangement");
            (dir == kInput ? inputChannels : outputChannels) = bus.channelCount;
            (dir == kInput ? numInputBuses : numOutputBuses) = component->getBusCount(kAudio, dir);
        }
    }

    // Undoes the bring-up in reverse: processing stops before deactivation, the connection is cut
    // before either side terminates, and references are released last, while the pointers are
    // still valid.
    void tearDown() {
        if (processing) setProcessing(false);
        if (active) component->setActive(false);
        if (componentConnection && controllerConnection) {
            componentConnection->disconnect(controllerConnection);
            controllerConnection->disconnect(componentConnection);
        }
        if (componentConnection) componentConnection->release();
        if (controllerConnection) controllerConnection->release();
        // A component that is its own controller is terminated once, by the next line; doing it
        // here too would terminate the same object twice.
        if (separateController) controller->terminate();
        component->terminate();
        processor->release();
        controller->release();
        component->release();
    }

    void setupProcessing() {
        if (active) return;
        ProcessSetup setup{};
        // Gives 0, 1 or 2, the standard's three process modes.
        setup.processMode = in.take<uint8_t>() % 3;
        setup.symbolicSampleSize = in.take<uint8_t>() % 8 == 0 ? kSample64 : kSample32;
        setup.maxSamplesPerBlock = takeMaxFrames(in);
        setup.sampleRate = takeValue(in);
        const tresult result = processor->setupProcessing(setup);
        // Blocks are always 32-bit, so an accepted 64-bit setup counts as not set up. The plug-in
        // then cannot be activated with it, and startProcessing makes the usual setup first. A
        // refused setup clears the flag too.
        setUp = result == kResultOk && setup.symbolicSampleSize == kSample32;
        if (result == kResultOk) maxBlock = setup.maxSamplesPerBlock;
        if (setup.symbolicSampleSize == kSample64 && result == kResultOk &&
            processor->canProcessSampleSize(kSample64) != kResultTrue)
            finding("64-bit setup accepted without 64-bit processing");
    }

    void toggleActive() {
        if (active) {
            // Processing has to end before the plug-in is deactivated.
            if (processing) setProcessing(false);
            component->setActive(false);
            active = false;
        } else if (setUp) {
            active = component->setActive(true) == kResultOk;
        }
    }

    // As a host brings the plug-in up before its first block, with the usual setup unless the
    // sequence made its own.
    bool startProcessing() {
        // Makes only the steps still missing: setup, then activation, then processing. Returns
        // false if the plug-in refuses setup or activation, and the caller then sends no block.
        if (!setUp && !active) {
            ProcessSetup setup{kRealtime, kSample32, kUsualBlock, kUsualRate};
            setUp = processor->setupProcessing(setup) == kResultOk;
            maxBlock = kUsualBlock;
        }
        if (!active && setUp) active = component->setActive(true) == kResultOk;
        if (active && !processing) setProcessing(true);
        return processing;
    }

    // The plug-in's answer is not looked at; the flag records what the host asked for.
    void setProcessing(bool on) {
        processor->setProcessing(on);
        processing = on;
    }

    // A block of the host's changes and audio; a flush has the changes alone.
    void process(bool flush) {
        // Without a positive maximum from the setup only the fuzzer's own limit applies. A setup
        // of 512 gives 512, one of 300000 gives 200000.
        const int32_t longest = maxBlock > 0 ? std::min(maxBlock, kLongestBlock) : kLongestBlock;
        // Caps the block by what is left for this input. If 200000 frames are asked for each time,
        // the blocks get 200000, 200000, 100000 and then 0. Blocks of no frames still carry their
        // parameter changes.
        const int32_t frames =
            flush ? 0 : int32_t(std::min<int64_t>(takeFrames(in, longest), framesLeft));
        framesLeft -= frames;
        const bool inPlace = !flush && in.take<uint8_t>() % 4 == 0;
        const std::size_t length = std::size_t(frames);

        std::vector<float> input(length);
        // Stays false for the rest of the input once set, since a plug-in with feedback can keep a
        // non-finite value from one block and put it out in a later one.
        if (!flush && !fillInput(in, input.data(), length)) onlyBoundedInput = false;
        auto outputs = std::vector<std::vector<float>>(std::size_t(outputChannels),
                                                       std::vector<float>(length));
        // All input channels share one buffer, so the plug-in sees the same signal on each of
        // them.
        std::vector<float*> inputPointers(std::size_t(inputChannels), input.data());
        std::vector<float*> outputPointers;
        for (auto& channel : outputs) outputPointers.push_back(channel.data());
        // Lets the first output channel write over the input buffer, as hosts do when they process
        // in place. The other outputs keep buffers of their own.
        if (inPlace && !outputPointers.empty()) outputPointers[0] = input.data();
        AudioBusBuffers inputBus{};
        inputBus.numChannels = inputChannels;
        inputBus.channelBuffers32 = inputPointers.data();
        AudioBusBuffers outputBus{};
        outputBus.numChannels = outputChannels;
        outputBus.channelBuffers32 = outputPointers.data();

        host::ParameterChangeList changes(kMostChangedParameters);
        takeChanges(changes, frames);
        // This list is a member used again for each block, so the previous block's changes have to
        // go first.
        outputChanges.clear();
        ProcessContext context{};
        const bool hasContext = in.take<uint8_t>() % 2 == 0;
        if (hasContext) takeContext(context);

        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        // Buffers are set up for the main bus alone, so at most one bus is announced even if the
        // plug-in has more.
        data.numInputs = flush ? 0 : std::min(numInputBuses, 1);
        data.numOutputs = flush ? 0 : std::min(numOutputBuses, 1);
        data.inputs = flush ? nullptr : &inputBus;
        data.outputs = flush ? nullptr : &outputBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &outputChanges;
        data.processContext = hasContext ? &context : nullptr;
        // A copy from before the call, because in-place processing overwrites the input that the
        // check below compares with.
        const std::vector<float> heldInput = input;

        if (processor->process(data) != kResultOk) finding("process failed");

        // Checks each output sample against the input sample at the same place. Reading through
        // outputPointers includes the shared buffer of an in-place block.
        if (!onlyBoundedInput) return;
        for (std::size_t c = 0; c < outputPointers.size(); ++c)
            for (std::size_t i = 0; i < length; ++i)
                if (!std::isfinite(outputPointers[c][i]) && std::isfinite(heldInput[i]))
                    finding("non-finite output for bounded input");
    }

    // Queues of points in the order of their offsets, which may lie anywhere in the block or at
    // its end; ids the plug-in has or not.
    void takeChanges(host::ParameterChangeList& changes, int32_t frames) {
        const int32_t count = in.take<uint8_t>() % (kMostChangedParameters + 1);
        for (int32_t q = 0; q < count; ++q) {
            const ParamID id = takeId(in, ids);
            const int32_t points = 1 + in.take<uint8_t>() % kMostPointsPerParameter;
            for (int32_t p = 0; p < points; ++p) {
                // The remainder is taken by frames + 1 so that the end of the block is included:
                // 512 frames give 0 to 512. In a flush the divisor is 1, so each offset is 0 and
                // there is no division by zero.
                const int32_t offset = int32_t(in.take<uint16_t>() % uint32_t(frames + 1));
                changes.add(id, offset, takeValue(in));
            }
        }
    }

    void takeContext(ProcessContext& context) {
        context.state = in.take<uint32_t>();
        context.sampleRate = takeValue(in);
        context.projectTimeSamples = in.take<int64_t>();
        context.projectTimeMusic = takeValue(in);
        context.barPositionMusic = takeValue(in);
        context.tempo = takeValue(in);
        // Signed bytes, so a time signature may have zero or negative parts, which a plug-in that
        // divides by them must withstand.
        context.timeSigNumerator = in.take<int8_t>();
        context.timeSigDenominator = in.take<int8_t>();
    }

    bool isKnown(ParamID id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

    void checkNormalized(ParamID id, ParamValue value) const {
        // Written as a negated range so that NaN is caught: both comparisons are false for it,
        // while value < 0 || value > 1 would let it pass. Ids outside the list are exempt.
        if (isKnown(id) && !(value >= 0.0 && value <= 1.0))
            finding("a normalised value outside 0..1");
    }

    // Checks that a value's text is accepted back and gives the same text again. Texts are
    // compared and not values, because rounding can give several values one text.
    void textForValue() {
        const ParamID id = takeId(in, ids);
        const double value = takeValue(in);
        String128 text;
        std::fill(std::begin(text), std::end(text), kUnwritten);
        const tresult result = controller->getParamStringByValue(id, value, text);
        if (!isKnown(id)) {
            if (result == kResultOk) finding("a text for an unknown id");
            return;
        }
        if (result != kResultOk) finding("no text for a parameter's value");
        if (!isTerminated(text, kStringSize)) finding("a text without its terminator");
        // A host shows the text and may send it back: it reads as a value of the same text.
        ParamValue readBack = -1.0;
        if (controller->getParamValueByString(id, text, readBack) != kResultOk)
            finding("a parameter's own text does not read back");
        String128 again;
        std::fill(std::begin(again), std::end(again), kUnwritten);
        // The views end at the first zero, so both texts must have been found terminated before
        // they are built.
        if (controller->getParamStringByValue(id, readBack, again) != kResultOk ||
            !isTerminated(again, kStringSize) ||
            std::u16string_view(text) != std::u16string_view(again))
            finding("a text reads back as another");
    }

    void valueForText() {
        const ParamID id = takeId(in, ids);
        std::vector<TChar> text;
        // For one byte value in four the text is raw 16-bit units, up to 255 of them, which may be
        // invalid UTF-16, hold zeros or exceed the 128 of a String128. The last unit is set to
        // zero so the plug-in can find the end.
        if (in.take<uint8_t>() % 4 == 0) {
            const std::size_t length = in.take<uint8_t>();
            text.resize(length + 1);
            in.copyTo(text.data(), length * sizeof(TChar));
            text[length] = 0;
        } else {
            text = utf16(takeText(in));
        }
        // Starts outside 0..1, so a plug-in that accepts a text for a known id without writing a
        // value fails checkNormalized.
        ParamValue value = -1.0;
        const tresult result = controller->getParamValueByString(id, text.data(), value);
        if (!isKnown(id) && result == kResultOk) finding("a value for an unknown id");
        if (result == kResultOk) checkNormalized(id, value);
    }

    // Compares the answer with the list read at creation: an index outside it must be refused, and
    // one inside it must give the same id as before.
    void parameterInfo(int32_t index) {
        ParameterInfo info{};
        const tresult result = controller->getParameterInfo(index, info);
        const bool listed = index >= 0 && index < int32_t(ids.size());
        if (!listed) {
            if (result == kResultOk) finding("information for an index out of range");
            return;
        }
        if (result != kResultOk) finding("no information for a listed parameter");
        if (info.id != ids[std::size_t(index)]) finding("a parameter's id changed");
        if (!isTerminated(info.title, kStringSize) || !isTerminated(info.shortTitle, kStringSize) ||
            !isTerminated(info.units, kStringSize) || info.title[0] == 0)
            finding("a parameter title or unit without its terminator, or no title");
        if (info.stepCount < 0 ||
            !(info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0))
            finding("a step count or default hosts refuse");
    }

    PieceSizes takePieces() { return PieceSizes(in.take<uint8_t>()); }

    // Uses one byte of the input for its piece size, so each call to save() also moves the input
    // on.
    std::vector<uint8_t> save() {
        FuzzStream stream(takePieces());
        if (component->getState(&stream) != kResultOk) finding("the component saves nothing");
        return stream.bytes();
    }

    // What a host does with a saved state: the component, then its controller, the same bytes,
    // then the controller's own. The streams' pieces are read first, whatever the answers.
    bool restore(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& controllerBytes) {
        // Each receiver needs a stream of its own, since reading moves the position. Making all
        // three before the first call uses up the same amount of input whether or not the state is
        // taken, so the following calls keep their bytes.
        FuzzStream forComponent(takePieces(), bytes);
        FuzzStream forController(takePieces(), bytes);
        FuzzStream controllerState(takePieces(), controllerBytes);
        if (component->setState(&forComponent) != kResultOk) return false;
        if (controller->setComponentState(&forController) != kResultOk)
            finding("the controller refuses a state the component took");
        // The answer is ignored here: a controller may refuse its own state, even an empty one,
        // without a finding.
        controller->setState(&controllerState);
        return true;
    }

    // Saves, restores and saves again, and expects the same bytes. The streams choose their piece
    // sizes separately, so a plug-in that ignores short reads or writes shows up as a difference
    // or a refusal.
    void saveAndRestore() {
        const std::vector<uint8_t> saved = save();
        FuzzStream controllerStream(takePieces());
        controller->getState(&controllerStream);
        const bool loaded = restore(saved, controllerStream.bytes());
        const std::vector<uint8_t> savedBack = save();
        if (!loaded) {
            finding("a saved state refused");
            return;
        }
        if (savedBack != saved) finding("a restored state saves back different");
        lastSaved = saved;
    }

    // Offers bytes made from the last saved state. An accepted state may change the plug-in, but a
    // refused one must leave it saving exactly what it saved before.
    void loadBytes() {
        const std::vector<uint8_t> bytes = takeState(in, lastSaved);
        const std::vector<uint8_t> before = save();
        const bool loaded = restore(bytes, {});
        // save() stands first so that it runs, and takes its byte of the input, even when the
        // state was accepted.
        if (save() != before && !loaded) finding("a refused state changed the plug-in");
    }

    void setBusArrangements() {
        SpeakerArrangement inputs[2] = {};
        SpeakerArrangement outputs[2] = {};
        const int32_t numIns = in.take<uint8_t>() % 3;
        const int32_t numOuts = in.take<uint8_t>() % 3;
        // Both entries are filled whatever the counts are, so the array is valid for up to two
        // buses and the input used stays the same.
        for (auto& a : inputs) a = kArrangements[in.take<uint8_t>() % std::size(kArrangements)];
        for (auto& a : outputs) a = kArrangements[in.take<uint8_t>() % std::size(kArrangements)];
        const tresult result = processor->setBusArrangements(inputs, numIns, outputs, numOuts);
        SpeakerArrangement input = 0;
        SpeakerArrangement output = 0;
        processor->getBusArrangement(kInput, 0, input);
        processor->getBusArrangement(kOutput, 0, output);
        // The main buses are compared only if the request was accepted and named as many buses as
        // the plug-in has.
        if (result == kResultTrue && numIns == numInputBuses && numOuts == numOutputBuses &&
            (input != inputs[0] || output != outputs[0]))
            finding("an accepted arrangement not answered back");
        readBuses();
    }

    // Asks about buses by signed bytes, so types, directions and indices may be negative or too
    // large. Only audio buses within the reported count are taken to exist; information about
    // another bus, or its activation, is a finding.
    void busQueries() {
        const int32_t type = in.take<int8_t>();
        const int32_t dir = in.take<int8_t>();
        const int32_t index = in.take<int8_t>();
        const int32_t count = component->getBusCount(type, dir);
        const bool exists =
            type == kAudio && (dir == kInput || dir == kOutput) && index >= 0 && index < count;
        BusInfo bus{};
        if (component->getBusInfo(type, dir, index, bus) == kResultOk && !exists)
            finding("information for a bus that does not exist");
        if (exists && !isTerminated(bus.name, kStringSize))
            finding("a bus name without its terminator");
        if (component->activateBus(type, dir, index, in.take<uint8_t>() & 1) == kResultOk &&
            !exists)
            finding("a bus that does not exist activated");
        SpeakerArrangement arrangement = 0;
        // From here on the answers are not checked; the plug-in only has to get through the calls.
        processor->getBusArrangement(dir, index, arrangement);
        processor->canProcessSampleSize(in.take<int8_t>());
        RoutingInfo from{};
        RoutingInfo to{};
        component->getRoutingInfo(from, to);
        component->setIoMode(in.take<int8_t>());
    }

    void reinitialize() {
        if (separateController) {
            controller->terminate();
            controller->initialize(&application);
        }
        component->terminate();
        component->initialize(&application);
        // The setup does not outlast terminate, so the next block or activation needs a new one.
        setUp = false;
    }

    void queryInterface() {
        Uid iid = kInterfaceIds[in.take<uint8_t>() % std::size(kInterfaceIds)];
        // For one byte value in four the known id is overwritten with bytes from the input.
        if (in.take<uint8_t>() % 4 == 0) in.copyTo(iid.bytes, sizeof iid.bytes);
        void* obj = nullptr;
        if (component->queryInterface(iid.bytes, &obj) == kResultOk) {
            if (!obj) finding("an interface answered as null");
            // Drops the reference that a successful query gave, so the count is as it was before
            // the call.
            static_cast<FUnknown*>(obj)->release();
        }
    }

    // Held by reference, so the input must outlive the host; runVst3HostCalls declares it first
    // for that reason.
    FuzzInput& in;
    host::HostApplication application;
    host::ComponentHandler handler;
    host::ParameterChangeList outputChanges;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    bool separateController = false;
    IConnectionPoint* componentConnection = nullptr;
    IConnectionPoint* controllerConnection = nullptr;

    std::vector<ParamID> ids;  // in the controller's order
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t numInputBuses = 0;
    int32_t numOutputBuses = 0;
    std::vector<uint8_t> lastSaved;

    // The three flags build on each other: processing implies active, and active implies setUp.
    // Setup and reinitialisation are therefore skipped while the plug-in is active.
    bool setUp = false;
    bool active = false;
    bool processing = false;
    int32_t maxBlock = 0;
    int64_t framesLeft = kFramesPerInput;
    bool onlyBoundedInput = true;
};

}  // namespace

// Each round takes one byte to choose the call, before any bytes the call takes itself, so the
// loop ends with the input. The host is built anew each time, so no plug-in instance is carried
// from one input to the next.
void runVst3HostCalls(IPluginFactory* factory, const uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    Vst3Host host(factory, in);
    while (!in.empty()) host.call(Vst3Call(in.take<uint8_t>() % kVst3CallCount));
}

}  // namespace ondrel::fuzz
