// Leaves no unfinished output behind when the render is interrupted (Ctrl-C, SIGTERM, SIGHUP,
// SIGQUIT), when ondrel-render itself crashes, or when the process that runs the plug-in dies of
// a signal: the file is removed once, one line says why, and the process ends by the same
// signal so that the caller sees how it ended (a shell reports 130 and 143). A copy of the
// signal arriving meanwhile waits.
#pragma once

#include <sys/types.h>

#include <string>

namespace ondrel::render {

// Once, before any file is written.
void installInterruptCleanup();
// In the process that runs the plug-in: every signal does what it does by default there.
void leaveSignalsToDefault();

// The file to remove if a signal ends the process now; one at a time. Paths longer than the
// handler's buffer are not registered.
void removeOnInterrupt(const std::string& path);
// The file is complete or already gone: a signal leaves it alone.
void keepOnInterrupt();

// The process running pluginName, stopped along with this one by any signal; 0 when none runs.
void watchChild(pid_t child, const std::string& pluginName);

// What the process did that signal ended ("crashed (bus error)", "aborted", "interrupted"), or
// null for a signal endAsTheChildEnded does not report.
const char* signalText(int signal);

// The child died of signal: cleans up and reports as if that signal had come here, a crash
// named as the plug-in's, and ends this process by it.
[[noreturn]] void endAsTheChildEnded(int signal);

}  // namespace ondrel::render
