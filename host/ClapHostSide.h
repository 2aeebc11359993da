// What a CLAP host offers its plug-ins beyond the host record, declared from the interface's
// binary facts: the host extensions and the plug-in's render extension (the transport event is
// ClapAbi.h's).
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

// A host record, named name, that offers no extension and ignores every request: the start of
// a host that sets hostData and getExtension as it needs, or the whole of one that drives the
// plug-in itself.
inline Host quietHost(const char* name) {
    const auto ignore = [](const Host*) {};
    return {kVersion,
            nullptr,
            name,
            "Ondrel",
            "",
            "1.0.0",
            [](const Host*, const char*) -> const void* { return nullptr; },
            ignore,
            ignore,
            ignore};
}

static_assert(sizeof(HostLog) == 8 && sizeof(HostThreadCheck) == 16);
static_assert(sizeof(HostLatency) == 8 && sizeof(HostTail) == 8 && sizeof(HostState) == 8);
static_assert(sizeof(HostAudioPorts) == 16 && sizeof(PluginRender) == 16);

}  // namespace ondrel::clap
