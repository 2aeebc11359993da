// Leaves no unfinished output behind when the render is interrupted (Ctrl-C, SIGTERM, SIGHUP,
// SIGQUIT) or a plug-in crashes the process, its stack overflowing included: the file is removed
// once, one line says why, and the process ends by the same signal so that the caller sees how
// it ended (a shell reports 130 and 143). A copy of the signal arriving meanwhile waits.
#pragma once

#include <string>

namespace ondrel::render {

// Once, before any file is written, on the thread that calls the plug-in.
void installInterruptCleanup();

// The file to remove if a signal ends the process now; one at a time. Paths longer than the
// handler's buffer are not registered.
void removeOnInterrupt(const std::string& path);
// The file is complete or already gone: a signal leaves it alone.
void keepOnInterrupt();

// While one exists, a crash is reported as the plug-in's; otherwise as ondrel-render's own.
class PluginCall {
  public:
    PluginCall();
    ~PluginCall();
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;
};

}  // namespace ondrel::render
