// Leaves no unfinished output behind when the render is interrupted (Ctrl-C, SIGTERM) or a
// plug-in crashes the process: the file is removed, one line says why, and the signal is raised
// again so that the caller sees how the process ended (a shell reports 130 and 143).
#pragma once

#include <string>

namespace ondrel::render {

// Once, before any file is written.
void installInterruptCleanup();

// The file to remove if a signal ends the process now; one at a time. Paths longer than the
// handler's buffer are not registered.
void removeOnInterrupt(const std::string& path);
// The file is complete or already gone: a signal leaves it alone.
void keepOnInterrupt();

}  // namespace ondrel::render
