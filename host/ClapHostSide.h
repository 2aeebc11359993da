// What a CLAP host offers its plug-ins beyond the host record, declared from the interface's
// binary facts: the host extensions, the transport event and the plug-in's render extension.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ClapAbi.h"

// The host's additions to the interface's own namespace.
namespace ondrel::clap {

inline constexpr char kLogId[] = "clap.log";
inline constexpr char kThreadCheckId[] = "clap.thread-check";
inline constexpr char kRenderId[] = "clap.render";

struct HostLog {
    void (*log)(const Host* host, int32_t severity, const char* message);
};
inline constexpr int32_t kLogWarning = 2;

struct HostThreadCheck {
    bool (*isMainThread)(const Host* host);
    bool (*isAudioThread)(const Host* host);
};

struct HostParams {
    void (*rescan)(const Host* host, uint32_t flags);
    void (*clear)(const Host* host, uint32_t id, uint32_t flags);
    void (*requestFlush)(const Host* host);
};
inline constexpr uint32_t kParamRescanValues = 1u << 0;
inline constexpr uint32_t kParamRescanText = 1u << 1;

struct HostLatency {
    void (*changed)(const Host* host);
};

struct HostTail {
    void (*changed)(const Host* host);
};

struct HostState {
    void (*markDirty)(const Host* host);
};

struct HostAudioPorts {
    bool (*isRescanFlagSupported)(const Host* host, uint32_t flag);
    void (*rescan)(const Host* host, uint32_t flags);
};

struct PluginRender {
    bool (*hasHardRealtimeRequirement)(const Plugin* plugin);
    bool (*set)(const Plugin* plugin, int32_t mode);
};
inline constexpr int32_t kRenderOffline = 1;

inline constexpr uint16_t kEventTransport = 9;

struct EventTransport {
    EventHeader header;
    uint32_t flags;
    int64_t songPositionBeats;
    int64_t songPositionSeconds;
    double tempo;
    double tempoIncrement;
    int64_t loopStartBeats;
    int64_t loopEndBeats;
    int64_t loopStartSeconds;
    int64_t loopEndSeconds;
    int64_t barStart;
    int32_t barNumber;
    uint16_t timeSignatureNumerator;
    uint16_t timeSignatureDenominator;
};

enum TransportFlag : uint32_t {
    kTransportHasTempo = 1,
    kTransportHasBeatsTimeline = 2,
    kTransportHasSecondsTimeline = 4,
    kTransportHasTimeSignature = 8,
    kTransportIsPlaying = 16,
};

// Beats and seconds in the transport are fixed point with this many parts each.
inline constexpr double kFixedPointFactor = 2147483648.0;

static_assert(sizeof(HostLog) == 8 && sizeof(HostThreadCheck) == 16 && sizeof(HostParams) == 24);
static_assert(sizeof(HostLatency) == 8 && sizeof(HostTail) == 8 && sizeof(HostState) == 8);
static_assert(sizeof(HostAudioPorts) == 16 && sizeof(PluginRender) == 16);
static_assert(sizeof(EventTransport) == 104 && offsetof(EventTransport, flags) == 16 &&
              offsetof(EventTransport, tempo) == 40 && offsetof(EventTransport, barStart) == 88 &&
              offsetof(EventTransport, barNumber) == 96 &&
              offsetof(EventTransport, timeSignatureDenominator) == 102);

}  // namespace ondrel::clap
