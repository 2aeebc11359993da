#include "InterruptCleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace ondrel::render {
namespace {

constexpr std::size_t kLongestPath = 4096;

// Written before the path is published and read only in the handler.
char pathToRemove[kLongestPath];
std::atomic<bool> removing{false};

struct SignalText {
    int signal;
    const char* text;
};

constexpr SignalText kSignals[] = {
    {SIGINT, "interrupted"},
    {SIGTERM, "terminated"},
    {SIGSEGV, "the plug-in crashed (segmentation fault)"},
    {SIGBUS, "the plug-in crashed (bus error)"},
    {SIGFPE, "the plug-in crashed (arithmetic exception)"},
    {SIGABRT, "the plug-in aborted"},
};

// Async-signal-safe throughout: write, unlink and raise only.
void say(const char* text) {
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

extern "C" void onSignal(int signal) {
    const bool removed = removing.exchange(false) && unlink(pathToRemove) == 0;
    say("ondrel-render: ");
    for (const SignalText& known : kSignals) {
        if (known.signal == signal) say(known.text);
    }
    say(removed ? "; the unfinished output was removed\n" : "\n");
    // SA_RESETHAND put back the default action, SA_NODEFER lets it act at once.
    std::raise(signal);
}

}  // namespace

void installInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const SignalText& known : kSignals) sigaction(known.signal, &action, nullptr);
}

void removeOnInterrupt(const std::string& path) {
    removing = false;
    if (path.size() >= kLongestPath) return;
    std::memcpy(pathToRemove, path.c_str(), path.size() + 1);
    removing = true;
}

void keepOnInterrupt() { removing = false; }

}  // namespace ondrel::render
