// The binary interface between a VST 3 host and a plug-in on 64-bit Linux and Windows: the
// types, result codes, ids, structures and interfaces both sides use (the plug-in in vst3/, the
// host in host/). Interfaces are data-less classes whose virtual functions keep the order hosts
// call them in; none has a virtual destructor, which would add slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Vst3Uid.h"

namespace ondrel::vst3 {

using tresult = int32_t;
using TUID = char[16];
using FIDString = const char*;
using TChar = char16_t;
using String128 = TChar[128];
using TBool = uint8_t;
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using Sample32 = float;
using Sample64 = double;

// Windows hosts expect COM's HRESULT values for the failures.
#ifdef _WIN32
inline constexpr tresult kNoInterface = int32_t(0x80004002);
// The literals exceed the largest int32_t, so the cast wraps them to negative numbers: 0x80070057
// becomes -2147024809. The top bit is what marks a failure in an HRESULT.
inline constexpr tresult kInvalidArgument = int32_t(0x80070057);
inline constexpr tresult kNotImplemented = int32_t(0x80004001);
inline constexpr tresult kInternalError = int32_t(0x80004005);
inline constexpr tresult kNotInitialized = int32_t(0x8000FFFF);
inline constexpr tresult kOutOfMemory = int32_t(0x8007000E);
#else
// Here kNoInterface alone is negative and the other failures are small positive numbers, so a test
// for < 0 that works on Windows would miss them. Compare with kResultOk, as StreamSource and
// writeAll do.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
inline constexpr tresult kResultOk = 0;
// Shares its value with kResultOk, so a "yes" and a plain success cannot be told apart.
// kResultFalse is 1 on both platforms: nonzero, yet not negative, so it reads as "no" or "not
// done" and not as an HRESULT failure.
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;

inline constexpr ParamID kNoParamId = 0xFFFFFFFF;
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr uint32_t kNoTail = 0;
// Reserved for a tail without end. Vst3Effect::getTailSamples caps a finite tail at one less,
// 4294967294, so that a very long one is not read as endless.
inline constexpr uint32_t kInfiniteTail = 0xFFFFFFFF;

// Hosts compare these category texts literally. With its terminator the longer of the two takes 27
// bytes, which fits the 32 of the category fields below.
inline constexpr char kAudioEffectClass[] = "Audio Module Class";
inline constexpr char kComponentControllerClass[] = "Component Controller Class";

// The enums here have a fixed underlying type, but the structures and methods carry plain int32_t
// or uint32_t. A host may pass a number that matches no enumerator, so receivers compare and
// refuse, as Vst3Effect::isAudioBus does.
enum MediaType : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirection : int32_t { kInput = 0, kOutput = 1 };
enum BusType : int32_t { kMain = 0, kAux = 1 };
enum BusFlags : uint32_t { kDefaultActive = 1 };
enum ProcessMode : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// Decides which member of the union in AudioBusBuffers is the live one. Vst3Effect refuses
// kSample64 in canProcessSampleSize, setupProcessing and process, and so reads channelBuffers32
// alone.
enum SymbolicSampleSize : int32_t { kSample32 = 0, kSample64 = 1 };
enum FactoryFlags : int32_t {
    kClassesDiscardable = 1,
    kComponentNonDiscardable = 8,
    kUnicode = 16
};
// Bits to be combined in ParameterInfo::flags. Vst3Effect gives its bypass 1 | 0x10000 = 0x10001
// and a choice parameter 1 | 8 = 9.
enum ParameterFlags : int32_t {
    kCanAutomate = 1,
    kIsReadOnly = 2,
    kIsWrapAround = 4,
    kIsList = 8,
    kIsHidden = 0x10,
    kIsProgramChange = 0x8000,
    kIsBypass = 0x10000,
};
enum SeekMode : int32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

inline constexpr SpeakerArrangement kSpeakerArrEmpty = 0;
// An arrangement has one bit per speaker, so the number of set bits is the channel count: one
// here, two in 0x3. Mono is a speaker of its own and not a part of stereo, which is why
// arrangements are compared as whole values.
inline constexpr SpeakerArrangement kSpeakerArrMono = SpeakerArrangement(1) << 19;
inline constexpr SpeakerArrangement kSpeakerArrStereo = 0x3;

// The three texts take 448 bytes, a multiple of four, so flags follows without padding and the
// total is 452.
struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

// The first 116 bytes are laid out as in PClassInfo; the added fields start there with classFlags.
struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// Agrees with PClassInfo2 up to name, which takes 128 bytes here instead of 64. All later fields
// therefore shift, and the two cannot be filled through one another. The category and
// subCategories stay 8-bit.
struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char category[32];
    TChar name[64];
    uint32_t classFlags;
    char subCategories[128];
    TChar vendor[64];
    TChar version[64];
    TChar sdkVersion[64];
};

struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

// The id and the three texts fill 772 bytes, and stepCount brings the double to 776, a multiple of
// eight, without padding. A stepCount of 0 means a continuous parameter; n means n + 1 values, so
// with 4 the normalized values are 0, 0.25, 0.5, 0.75 and 1.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};

// Three int32_t end at byte 12, and four bytes of padding put sampleRate at 16.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32_t numChannels;
    // One bit per channel, channel 0 in the lowest. Vst3Effect::process stores here what the
    // core's process returns, and leaves it alone when there are no output buffers.
    uint64_t silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// The transport as the host describes it to each block; the effects read none of it.
struct ProcessContext {
    // Apart from kPlaying, these bits say which fields below hold a meaningful value.
    // Vst3Effect::process takes tempo when kTempoValid is set and otherwise hands the core 0.0.
    enum StateFlags : uint32_t {
        kPlaying = 2,
        kTempoValid = 0x400,
        kTimeSigValid = 0x2000,
        kProjectTimeMusicValid = 0x200,
        kContTimeValid = 0x20000,
    };
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;
    int64_t continousTimeSamples;
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    uint8_t chordKeyNote;
    uint8_t chordRootNote;
    int16_t chordMask;
    int32_t smpteOffsetSubframes;
    uint32_t frameRate[2];  // frames per second, flags
    int32_t samplesToNextClock;
};

// Declared ahead because ProcessData holds pointers to them; a pointer's size does not depend on
// the class.
class IParameterChanges;
class IEventList;

// The pointers may be null and the counts zero, for instance when a host sends parameter changes
// without audio, so a reader checks both before it follows inputs, outputs or the changes. Five
// int32_t end at 20, and padding puts inputs at 24.
struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Both sides read these structures as raw memory, so a field that is moved, added or resized would
// make them disagree silently. The checks turn that into a compile error; the figures for
// structures with pointers hold for 8-byte pointers.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, subCategories) == 120 &&
              offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, sdkVersion) == 568);
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, busType) == 268);
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, processContext) == 72);

// Its three functions are the first three slots of every interface derived from it. A successful
// queryInterface gives the caller a reference, to be returned with release.
class FUnknown {
  public:
    // Each derived interface declares its own kIid, which hides this one. One that left it out
    // would still compile and would answer to its base's id. Being static, it adds nothing to the
    // object.
    static constexpr Uid kIid = Uid::of(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

  protected:
    // Protected, so that delete through an interface pointer does not compile: without a virtual
    // destructor it would be undefined behaviour. Objects end through release.
    ~FUnknown() = default;
};

class IBStream : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    // Success may still mean fewer bytes than asked, so callers go by numBytesRead. StreamSource
    // clamps the count to what it asked for, and writeAll repeats a short write from where it
    // stopped.
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* pos) = 0;

  protected:
    ~IBStream() = default;
};

class IPluginBase : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    // May come twice for one object that is both component and controller, so an implementation
    // must balance it with terminate by counting, as Vst3Effect does.
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

  protected:
    ~IPluginBase() = default;
};

class IPluginFactory : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    // Both ids are typed as text but are 16 raw bytes in which a zero is ordinary, so string
    // functions must not be used on them.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

  protected:
    ~IPluginFactory() = default;
};

// Extends the first factory by single inheritance: the new function takes slot 7, counted from 0,
// after the three of FUnknown and the four of IPluginFactory. IPluginFactory3 adds slots 8 and 9
// the same way, so one object serves hosts of all three generations.
class IPluginFactory2 : public IPluginFactory {
  public:
    static constexpr Uid kIid = Uid::of(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;

  protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
  public:
    static constexpr Uid kIid = Uid::of(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;

  protected:
    ~IPluginFactory3() = default;
};

// Shares the base IPluginBase with IEditController, so an object that implements both contains two
// IPluginBase and two FUnknown parts. Vst3Effect::queryInterface answers both base ids through
// IComponent, which keeps the cast unambiguous and the pointer the same each time.
class IComponent : public IPluginBase {
  public:
    static constexpr Uid kIid = Uid::of(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    // The array parameter is really a pointer to 16 bytes for the callee to fill. Vst3Effect
    // leaves them untouched and returns kResultFalse, since it is its own controller.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t type, int32_t dir) = 0;
    virtual tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

  protected:
    ~IComponent() = default;
};

class IAudioProcessor : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    // kResultFalse refuses the proposal; the host can then ask getBusArrangement for what is in
    // force.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                       SpeakerArrangement* outputs, int32_t numOuts) = 0;
    virtual tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    // Brings the largest block and the sample rate before processing starts, which is the place to
    // allocate, since process runs on the audio thread.
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;

  protected:
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
  public:
    // Numbered separately from ProcessContext::StateFlags: the tempo is bit 6 (64) here but bit 10
    // (0x400) there, so the two sets must not be mixed.
    static constexpr uint32_t kNeedTempo = 1 << 6;
    static constexpr Uid kIid = Uid::of(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    virtual uint32_t getProcessContextRequirements() = 0;

  protected:
    ~IProcessContextRequirements() = default;
};

class IComponentHandler : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    // beginEdit, performEdit and endEdit form one gesture in that order, which lets a host record
    // a drag as a single automation pass or undo step.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;

  protected:
    ~IComponentHandler() = default;
};

class IPlugView;

class IEditController : public IPluginBase {
  public:
    static constexpr Uid kIid = Uid::of(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Gives the controller the component's saved state, so that its shown values match. Vst3Effect
    // reads it into controllerValues and leaves the core as it is.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 is just a pointer and its length is lost. Vst3Effect checks it for
    // null and casts it back to an array of 128 so that copyText knows where to stop.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string,
                                          ParamValue& valueNormalized) = 0;
    // Plain values of a stepped parameter are step numbers in Vst3Effect: with a stepCount of 4,
    // normalized 0.75 and plain 3 correspond.
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;

  protected:
    ~IEditController() = default;
};

class IAttributeList : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
    using AttrID = const char*;
    virtual tresult setInt(AttrID id, int64_t value) = 0;
    virtual tresult getInt(AttrID id, int64_t& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes and not in characters: a TChar[128] is passed as 256.
    virtual tresult getString(AttrID id, TChar* string, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32_t sizeInBytes) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) = 0;

  protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

  protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

  protected:
    ~IConnectionPoint() = default;
};

class IHostApplication : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

  protected:
    ~IHostApplication() = default;
};

class IParamValueQueue : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    // Valid indices run from 0 to getPointCount() - 1, and sampleOffset counts from the start of
    // the block. PointChanges raises a negative offset to 0 and gives up on a queue whose getPoint
    // fails.
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;

  protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    // The id goes by reference, which the binary interface passes as an address; taking it by
    // value would break the call.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;

  protected:
    ~IParameterChanges() = default;
};

// The editor's view (IPlugView and its host's frame), on Linux inside an X11 window of the
// host's, driven by the host's run loop. All on the UI thread.
struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4 && offsetof(ViewRect, bottom) == 12);

inline constexpr char kEditorViewType[] = "editor";
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

class IPlugFrame;

class IPlugView : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // For X11EmbedWindowID, parent carries the window's number in the pointer itself and must not
    // be dereferenced.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // The view may change rect in place to the nearest size it accepts.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

  protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    // The host may call the view's onSize before this returns, so the view must be ready for that
    // call when it asks.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

  protected:
    ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
    virtual tresult setContentScaleFactor(float factor) = 0;

  protected:
    ~IPlugViewContentScaleSupport() = default;
};

// Linux's run loop, which the host offers (the frame answers it): a handler for a readable
// file descriptor and repeating timers.
class IEventHandler : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    virtual void onFDIsSet(int fd) = 0;

  protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void onTimer() = 0;

  protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
    // Takes no descriptor, so a handler registered for several cannot drop just one of them
    // through this call. The same handler must stay alive while it is registered.
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    // The interval is in milliseconds and the timer repeats until unregisterTimer: 20 gives about
    // 50 calls a second.
    virtual tresult registerTimer(ITimerHandler* handler, uint64_t milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

  protected:
    ~IRunLoop() = default;
};

}  // namespace ondrel::vst3
