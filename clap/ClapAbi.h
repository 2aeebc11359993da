// The binary interface between a CLAP host and a plug-in, as x86-64 and ARM64 (Linux) and x64
// (Windows) lay it out: plain C records of data and function pointers, natural alignment. Both
// the plug-in binding (clap/) and the host (host/) use these declarations; only what either
// needs is declared.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ondrel::clap {

// The lengths of the character arrays inside AudioPortInfo and ParamInfo, terminator included.
// They are part of the layout: another value would move the fields behind the arrays.
inline constexpr uint32_t kNameSize = 256;
inline constexpr uint32_t kPathSize = 1024;
// Marks the absence of an id, for example in inPlacePair when a port has no partner.
inline constexpr uint32_t kInvalidId = UINT32_MAX;

struct Version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
// What this project is built for; hosts accept any 1.x.
inline constexpr Version kVersion{1, 2, 0};

// The records point at one another, so their names are needed before their definitions.
struct Host;
struct Plugin;
struct PluginDescriptor;
struct InputEvents;
struct OutputEvents;

// The record a plug-in file exports under the symbol "clap_entry". A host calls init first, then
// asks for factories, and calls deinit last.
struct PluginEntry {
    Version version;
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    // The type behind the pointer follows from the id asked for, so the caller casts; null means
    // the id is not known.
    const void* (*getFactory)(const char* factoryId);
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

// Descriptors are found by index but instances are made by id, so a host reads the id from a
// descriptor first.
struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    // The host record must outlive the instance, which still needs a call of its init before other
    // use.
    const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host,
                                  const char* pluginId);
};

struct PluginDescriptor {
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* pluginVersion;
    const char* description;
    const char* const* features;  // null-terminated
};

// One port's channels. data32 and data64 point to arrays of channel pointers, and the one not in
// use is null. Bit n of constantMask says that channel n holds one value throughout the block: 2
// speaks of channel 1 alone.
struct AudioBuffer {
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

struct EventTransport;

struct Process {
    // A frame count that runs on from block to block, or -1 when the host has none.
    int64_t steadyTime;
    uint32_t framesCount;
    // May be null, as in the benchmark's runs without a host tempo.
    const EventTransport* transport;
    const AudioBuffer* audioInputs;
    // Not const, unlike the inputs: the plug-in also reports through it, by setting the constant
    // mask of its outputs.
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

// What Plugin::process answers, there typed as int32_t so that the record's layout does not hang
// on an enum.
enum ProcessStatus : int32_t {
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

// One instance as a table of functions, each given the record itself so that it can reach its
// object through pluginData. The order of life is init, activate, startProcessing, process, then
// stopProcessing, deactivate, destroy.
struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    // The frame limits hold until deactivate, so buffers can be sized for maxFrames here instead
    // of while processing.
    bool (*activate)(const Plugin* plugin, double sampleRate, uint32_t minFrames,
                     uint32_t maxFrames);
    void (*deactivate)(const Plugin* plugin);
    bool (*startProcessing)(const Plugin* plugin);
    void (*stopProcessing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    int32_t (*process)(const Plugin* plugin, const Process* process);
    // Answers a record such as PluginParams or PluginState for its id, or null when the extension
    // is not supported.
    const void* (*getExtension)(const Plugin* plugin, const char* id);
    void (*onMainThread)(const Plugin* plugin);
};

// The host's counterpart of Plugin: the plug-in passes it back with each call, and the host finds
// its own object through hostData.
struct Host {
    Version version;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* hostVersion;
    const void* (*getExtension)(const Host* host, const char* extensionId);
    void (*requestRestart)(const Host* host);
    void (*requestProcess)(const Host* host);
    // Asks the host to call the plug-in's onMainThread, a way to leave the audio thread.
    void (*requestCallback)(const Host* host);
};

// Events.
inline constexpr uint16_t kCoreEventSpace = 0;
// These numbers are fixed by the CLAP interface and cannot be renumbered to close the gaps.
inline constexpr uint16_t kEventParamValue = 5;
inline constexpr uint16_t kEventParamGestureBegin = 7;
inline constexpr uint16_t kEventParamGestureEnd = 8;
inline constexpr uint16_t kEventTransport = 9;

// Stands first in each event record, so a list can hand out header pointers. A reader checks
// spaceId and type before casting to the full record.
struct EventHeader {
    uint32_t size;  // of the whole event
    uint32_t time;  // frame within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

// A user's action (an edit in the plug-in's own window).
inline constexpr uint32_t kEventIsLive = 1;

// Brackets a user's drag of one parameter; begin and end share this record and differ in the
// header's type.
struct EventParamGesture {
    EventHeader header;
    uint32_t paramId;
};

struct EventParamValue {
    EventHeader header;
    uint32_t paramId;
    // The pointer the plug-in gave in ParamInfo, handed back to save a lookup by id; it may be
    // null.
    void* cookie;
    // Here and in the three fields below, -1 means that the value is not tied to one note, port,
    // channel or key.
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;  // plain, in the parameter's own range
};

// Read a field only while its flag is set. Beat and second times are fixed point: x * 2^31.
inline constexpr uint32_t kTransportHasTempo = 1;
// Each flag is a bit of its own, so a playing host with a tempo sends 1 + 16 = 17.
inline constexpr uint32_t kTransportHasBeatsTimeline = 2;
inline constexpr uint32_t kTransportHasSecondsTimeline = 4;
inline constexpr uint32_t kTransportHasTimeSignature = 8;
inline constexpr uint32_t kTransportIsPlaying = 16;
// This is 2^31. A position of 1.5 beats travels as 3221225472, and dividing by the factor gives
// 1.5 again.
inline constexpr double kFixedPointFactor = 2147483648.0;

// Serves both as an event in a list and as the transport that Process points to, which is why it
// starts with a header.
struct EventTransport {
    EventHeader header;
    uint32_t flags;
    int64_t songPositionBeats;
    int64_t songPositionSeconds;
    double tempo;           // bpm
    double tempoIncrement;  // per sample, until the next transport event
    int64_t loopStartBeats;
    int64_t loopEndBeats;
    int64_t loopStartSeconds;
    int64_t loopEndSeconds;
    int64_t barStart;
    int32_t barNumber;
    uint16_t timeSignatureNumerator;
    uint16_t timeSignatureDenominator;
};

// Events differ in size, so the list is read through get and not as an array. They come ordered by
// their time within the block.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};

struct OutputEvents {
    void* ctx;
    // False when the event was not taken. The host copies it, so the sender may keep it on the
    // stack.
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

// Extensions.
inline constexpr char kAudioPortsId[] = "clap.audio-ports";
// Extension ids are compared as text, so the spelling must match to the letter.
inline constexpr char kParamsId[] = "clap.params";
inline constexpr char kStateId[] = "clap.state";
inline constexpr char kLatencyId[] = "clap.latency";
inline constexpr char kTailId[] = "clap.tail";

inline constexpr char kPortMono[] = "mono";
inline constexpr char kPortStereo[] = "stereo";
inline constexpr uint32_t kAudioPortIsMain = 1u << 0;

// Filled in by the plug-in in memory the host owns. inPlacePair names the port of the other
// direction that may share its buffer, or holds kInvalidId.
struct AudioPortInfo {
    uint32_t id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    uint32_t inPlacePair;
};

struct PluginAudioPorts {
    uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};

// Bits to be combined: a stepped, automatable list of choices is 1 + 32 + 65536 = 65569.
enum ParamFlag : uint32_t {
    kParamIsStepped = 1u << 0,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamIsEnum = 1u << 16,
};

// The id is what events and saved projects refer to, so it must stay the same even if the
// parameter's index changes. The three values are plain ones in the parameter's own range.
struct ParamInfo {
    uint32_t id;
    uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

// getInfo alone goes by index; the functions after it take the id found there.
struct PluginParams {
    uint32_t (*count)(const Plugin* plugin);
    bool (*getInfo)(const Plugin* plugin, uint32_t paramIndex, ParamInfo* info);
    bool (*getValue)(const Plugin* plugin, uint32_t paramId, double* value);
    // The capacity counts the terminator too, so the text has to be cut to fit.
    bool (*valueToText)(const Plugin* plugin, uint32_t paramId, double value, char* text,
                        uint32_t capacity);
    bool (*textToValue)(const Plugin* plugin, uint32_t paramId, const char* text, double* value);
    // Carries parameter events in both directions while no block is being processed.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

struct OutputStream {
    void* ctx;
    // May take fewer bytes than offered, so the caller goes on from the count returned; a negative
    // answer is an error.
    int64_t (*write)(const OutputStream* stream, const void* buffer, uint64_t size);
};

struct InputStream {
    void* ctx;
    // May give fewer bytes than asked for: 0 is the end of the stream and a negative answer an
    // error, so a reader loops until 0.
    int64_t (*read)(const InputStream* stream, void* buffer, uint64_t size);
};

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct PluginLatency {
    uint32_t (*get)(const Plugin* plugin);
};

// A tail of this many frames or more never ends.
inline constexpr uint32_t kInfiniteTail = INT32_MAX;

struct PluginTail {
    uint32_t (*get)(const Plugin* plugin);
};

// The checks from here on pin the sizes and offsets both sides rely on; a field added, dropped or
// moved stops the build instead of shifting what the other side reads.
static_assert(sizeof(Version) == 12 && alignof(Version) == 4);
// Version takes 12 bytes and 4 of padding follow, since pointers are aligned to 8; hence init at
// 16.
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16);
static_assert(sizeof(PluginFactory) == 24);
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16 &&
              offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, process) == 72 &&
              offsetof(Plugin, onMainThread) == 88);
static_assert(sizeof(Host) == 88 && offsetof(Host, getExtension) == 56);
static_assert(sizeof(Process) == 64 && offsetof(Process, audioInputsCount) == 40 &&
              offsetof(Process, outEvents) == 56);
static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, constantMask) == 24);
static_assert(sizeof(EventHeader) == 16 && alignof(EventHeader) == 4);
// paramId ends at 20 and the pointer cookie moves up to 24; key ends at 42 and the double value
// moves up to 48.
static_assert(sizeof(EventParamValue) == 56 && offsetof(EventParamValue, paramId) == 16 &&
              offsetof(EventParamValue, cookie) == 24 && offsetof(EventParamValue, noteId) == 32 &&
              offsetof(EventParamValue, key) == 40 && offsetof(EventParamValue, value) == 48);
static_assert(sizeof(InputEvents) == 24 && sizeof(OutputEvents) == 16);
static_assert(sizeof(EventTransport) == 104 && alignof(EventTransport) == 8 &&
              offsetof(EventTransport, flags) == 16 && offsetof(EventTransport, tempo) == 40 &&
              offsetof(EventTransport, barStart) == 88 &&
              offsetof(EventTransport, timeSignatureNumerator) == 100);
// The 4-byte id and the 256-byte name put flags at 260.
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, portType) == 272 &&
              offsetof(AudioPortInfo, inPlacePair) == 280);
// The two arrays fill 16 to 272 and 272 to 1296, where the doubles begin already aligned.
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, name) == 16 &&
              offsetof(ParamInfo, module) == 272 && offsetof(ParamInfo, minValue) == 1296 &&
              offsetof(ParamInfo, defaultValue) == 1312);
static_assert(sizeof(PluginAudioPorts) == 16 && sizeof(PluginParams) == 48 &&
              sizeof(PluginState) == 16 && sizeof(PluginLatency) == 8 && sizeof(PluginTail) == 8);
static_assert(sizeof(InputStream) == 16 && sizeof(OutputStream) == 16);

// The editor: the plug-in's embedded X11 window and what the host drives it with, all on the
// main thread but the host's request_flush.
inline constexpr char kGuiId[] = "clap.gui";
inline constexpr char kTimerSupportId[] = "clap.timer-support";
inline constexpr char kPosixFdSupportId[] = "clap.posix-fd-support";
inline constexpr char kWindowApiX11[] = "x11";
// A bit of the flags passed to registerFd and handed back to onFd.
inline constexpr uint32_t kPosixFdRead = 1;

// The api text says which member of the union is meant, so it is compared before one is read.
struct GuiWindow {
    const char* api;
    union {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    // The ratio counts only while preserveAspectRatio is set.
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};

// Driven in order: create, setParent with the host's window, show, and at the end destroy. Sizes
// are asked for and set between create and destroy.
struct PluginGui {
    bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
    void (*destroy)(const Plugin* plugin);
    bool (*setScale)(const Plugin* plugin, double scale);
    bool (*getSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*canResize)(const Plugin* plugin);
    bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    // Changes the proposed width and height in place to a size the editor can take; setSize is the
    // call that applies it.
    bool (*adjustSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*setSize)(const Plugin* plugin, uint32_t width, uint32_t height);
    bool (*setParent)(const Plugin* plugin, const GuiWindow* window);
    bool (*setTransient)(const Plugin* plugin, const GuiWindow* window);
    void (*suggestTitle)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct PluginTimerSupport {
    void (*onTimer)(const Plugin* plugin, uint32_t timerId);
};

struct HostTimerSupport {
    // The host writes the new timer's id through timerId; onTimer receives it and unregisterTimer
    // needs it.
    bool (*registerTimer)(const Host* host, uint32_t periodMs, uint32_t* timerId);
    bool (*unregisterTimer)(const Host* host, uint32_t timerId);
};

struct PluginPosixFdSupport {
    void (*onFd)(const Plugin* plugin, int fd, uint32_t flags);
};

// The host watches the descriptor and calls onFd, but the plug-in still owns it and unregisters it
// before closing it.
struct HostPosixFdSupport {
    bool (*registerFd)(const Host* host, int fd, uint32_t flags);
    bool (*modifyFd)(const Host* host, int fd, uint32_t flags);
    bool (*unregisterFd)(const Host* host, int fd);
};

struct HostParams {
    void (*rescan)(const Host* host, uint32_t flags);
    void (*clear)(const Host* host, uint32_t paramId, uint32_t flags);
    // Asks the host for a call of flush, or of process, when the plug-in has parameter events to
    // send.
    void (*requestFlush)(const Host* host);
};
// Passed to rescan and combinable: 3 has the host read both values and texts again.
inline constexpr uint32_t kParamRescanValues = 1u << 0;
inline constexpr uint32_t kParamRescanText = 1u << 1;

static_assert(sizeof(EventParamGesture) == 20 && alignof(EventParamGesture) == 4 &&
              offsetof(EventParamGesture, paramId) == 16);
static_assert(sizeof(GuiWindow) == 16 && offsetof(GuiWindow, x11) == 8);
// Three one-byte bools fill 0 to 2, then one byte of padding puts the 32-bit ratio at 4.
static_assert(sizeof(GuiResizeHints) == 12 && alignof(GuiResizeHints) == 4 &&
              offsetof(GuiResizeHints, preserveAspectRatio) == 2 &&
              offsetof(GuiResizeHints, aspectRatioWidth) == 4 &&
              offsetof(GuiResizeHints, aspectRatioHeight) == 8);
// Fifteen function pointers of 8 bytes make 120.
static_assert(sizeof(PluginGui) == 120 && offsetof(PluginGui, setScale) == 32 &&
              offsetof(PluginGui, adjustSize) == 64 && offsetof(PluginGui, setParent) == 80 &&
              offsetof(PluginGui, show) == 104 && offsetof(PluginGui, hide) == 112);
static_assert(sizeof(PluginTimerSupport) == 8 && sizeof(HostTimerSupport) == 16 &&
              sizeof(PluginPosixFdSupport) == 8 && sizeof(HostPosixFdSupport) == 24 &&
              sizeof(HostParams) == 24 && offsetof(HostParams, requestFlush) == 16);

}  // namespace ondrel::clap
