#include "InterruptCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace ondrel::render {
namespace {

constexpr std::size_t kLongestPath = 4096;
// Room for the handler and the calls it makes, whatever was left of the stack that overflowed.
constexpr std::size_t kHandlerStackSize = 64 * 1024;

// Written before the path is published and read only in the handler.
char pathToRemove[kLongestPath];
std::atomic<bool> removing{false};
std::atomic<int> pluginCalls{0};
std::atomic<bool> handling{false};
alignas(16) char handlerStack[kHandlerStackSize];

struct SignalText {
    int signal;
    const char* text;
    bool crash;  // said of whoever's code was running
};

constexpr SignalText kSignals[] = {
    {SIGINT, "interrupted", false},
    {SIGTERM, "terminated", false},
    {SIGHUP, "the terminal hung up", false},
    {SIGQUIT, "quit", false},
    {SIGSEGV, "crashed (segmentation fault)", true},
    {SIGBUS, "crashed (bus error)", true},
    {SIGFPE, "crashed (arithmetic exception)", true},
    {SIGILL, "crashed (illegal instruction)", true},
    {SIGABRT, "aborted", true},
};

// Async-signal-safe throughout: write, unlink, sigaction, sigprocmask and raise only.
void say(const char* text) {
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

extern "C" void onSignal(int signal) {
    // Every handled signal is blocked here, so only another thread can come in meanwhile; the
    // first one's cleanup ends the process.
    if (handling.exchange(true)) {
        for (;;) pause();
    }
    const bool removed = removing.exchange(false) && unlink(pathToRemove) == 0;
    say("ondrel-render: ");
    for (const SignalText& known : kSignals) {
        if (known.signal != signal) continue;
        if (known.crash) say(pluginCalls.load() > 0 ? "the plug-in " : "ondrel-render ");
        say(known.text);
    }
    say(removed ? "; the unfinished output was removed\n" : "\n");
    // The default action, so that the caller sees how the process ended; it acts once the
    // signal is unblocked.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void installInterruptCleanup() {
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const SignalText& known : kSignals) sigaddset(&action.sa_mask, known.signal);
    for (const SignalText& known : kSignals) sigaction(known.signal, &action, nullptr);
}

void removeOnInterrupt(const std::string& path) {
    removing = false;
    if (path.size() >= kLongestPath) return;
    std::memcpy(pathToRemove, path.c_str(), path.size() + 1);
    removing = true;
}

void keepOnInterrupt() { removing = false; }

PluginCall::PluginCall() { ++pluginCalls; }

PluginCall::~PluginCall() { --pluginCalls; }

}  // namespace ondrel::render
