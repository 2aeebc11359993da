#include "ClapHostExtensions.h"

#include <cstdio>
#include <cstring>

#include "ClapHostSide.h"
#include "ClapPlugin.h"

namespace ondrel::host {
namespace {

ClapPlugin& pluginOf(const clap::Host* host) { return *static_cast<ClapPlugin*>(host->hostData); }

// Warnings and errors reach the user; what a plug-in says for its developers does not.
void log(const clap::Host*, int32_t severity, const char* message) {
    if (severity >= clap::kLogWarning && message) {
        std::fprintf(stderr, "ondrel-render: the plug-in says: %s\n", message);
    }
}

bool isMainThread(const clap::Host* host) { return pluginOf(host).isMainThread(); }
bool isAudioThread(const clap::Host* host) { return pluginOf(host).isAudioThread(); }

void rescanParameters(const clap::Host* host, uint32_t flags) {
    // Values and texts are read afresh every time anyway.
    if (flags & ~(clap::kParamRescanValues | clap::kParamRescanText)) {
        pluginOf(host).rescanParameters();
    }
}
// The renderer records no automation or modulation to clear.
void clearParameter(const clap::Host*, uint32_t, uint32_t) {}
void requestFlush(const clap::Host* host) { pluginOf(host).requestFlush(); }

// The latency is read after every activation, and the tail whenever the renderer needs it.
void changed(const clap::Host*) {}
// The renderer keeps no session that could be saved.
void markDirty(const clap::Host*) {}

bool isRescanFlagSupported(const clap::Host*, uint32_t) { return true; }
void rescanPorts(const clap::Host* host, uint32_t) { pluginOf(host).rescanPorts(); }

const clap::HostLog kLog{log};
const clap::HostThreadCheck kThreadCheck{isMainThread, isAudioThread};
const clap::HostParams kParams{rescanParameters, clearParameter, requestFlush};
const clap::HostLatency kLatency{changed};
const clap::HostTail kTail{changed};
const clap::HostState kState{markDirty};
const clap::HostAudioPorts kAudioPorts{isRescanFlagSupported, rescanPorts};

struct Offered {
    const char* id;
    const void* table;
};

const Offered kOffered[] = {
    {clap::kLogId, &kLog},
    {clap::kThreadCheckId, &kThreadCheck},
    {clap::kParamsId, &kParams},
    {clap::kLatencyId, &kLatency},
    {clap::kTailId, &kTail},
    {clap::kStateId, &kState},
    {clap::kAudioPortsId, &kAudioPorts},
};

}  // namespace

const void* clapHostExtension(const clap::Host*, const char* id) {
    if (!id) return nullptr;
    for (const Offered& offered : kOffered) {
        if (std::strcmp(offered.id, id) == 0) return offered.table;
    }
    return nullptr;
}

}  // namespace ondrel::host
