// What the host knows about one loaded effect, found again from the record the effect passes to
// the process-wide host callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "Transport.h"
#include "VstAbi.h"

namespace ondrel::host {

struct HostContext {
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    Transport transport;
    vst::TimeInfo time{};             // for the block now running; the audio thread updates it
    std::atomic<int32_t> latency{0};  // initialDelay as last read (see HostedPlugin::latency)
    bool wantsMidi = false;
};

// Links record to context until detachContext; the main thread loads and unloads. Throws
// PluginLoadError when too many effects are loaded at once.
void attachContext(const vst::AEffect* record, HostContext* context);
void detachContext(const vst::AEffect* record);

// Any thread, real-time safe (no lock, no allocation): the context of record. A record not
// attached, as in the requests an entry point makes before it has returned its record, gets the
// context of the load running on this thread, or null.
HostContext* contextOf(const vst::AEffect* record);

// Marks the effect this thread is loading, for the requests its entry point makes.
class LoadingScope {
  public:
    explicit LoadingScope(HostContext* context);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

}  // namespace ondrel::host
