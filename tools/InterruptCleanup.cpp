#include "InterruptCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ondrel::render {
namespace {

constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestName = 256;
// Room for the handler and the calls it makes, whatever was left of the stack that overflowed.
constexpr std::size_t kHandlerStackSize = 64 * 1024;

// Written before they are published and read only while ending the process.
char pathToRemove[kLongestPath];
char childName[kLongestName];
std::atomic<bool> removing{false};
std::atomic<pid_t> childRunning{0};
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

// Async-signal-safe throughout: write, unlink, kill, sigaction, sigprocmask and raise only.
void say(const char* text) {
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

[[noreturn]] void endBy(int signal, bool childCrashed) {
    // Only one thread cleans up; the first one's cleanup ends the process.
    if (handling.exchange(true)) {
        for (;;) pause();
    }
    if (const pid_t child = childRunning.exchange(0)) kill(child, SIGKILL);
    const bool removed = removing.exchange(false) && unlink(pathToRemove) == 0;
    say("ondrel-render: ");
    for (const SignalText& known : kSignals) {
        if (known.signal != signal) continue;
        if (known.crash && childCrashed) {
            say("the plug-in ");
            say(childName);
            say(" ");
        } else if (known.crash) {
            say("ondrel-render ");
        }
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
    // A signal whose default is to carry on (none of the above) still ends the run.
    _exit(128 + signal);
}

// Every handled signal is blocked here, so only another thread can come in meanwhile.
extern "C" void onSignal(int signal) { endBy(signal, false); }

sigset_t handledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const SignalText& known : kSignals) sigaddset(&set, known.signal);
    return set;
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
    action.sa_mask = handledSignals();
    for (const SignalText& known : kSignals) sigaction(known.signal, &action, nullptr);
}

void leaveSignalsToDefault() {
    for (const SignalText& known : kSignals) signal(known.signal, SIG_DFL);
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
}

void removeOnInterrupt(const std::string& path) {
    removing = false;
    if (path.size() >= kLongestPath) return;
    std::memcpy(pathToRemove, path.c_str(), path.size() + 1);
    removing = true;
}

void keepOnInterrupt() { removing = false; }

void watchChild(pid_t child, const std::string& pluginName) {
    childRunning = 0;
    const std::size_t length = std::min(pluginName.size(), kLongestName - 1);
    std::memcpy(childName, pluginName.data(), length);
    childName[length] = '\0';
    childRunning = child;
}

const char* signalText(int signal) {
    for (const SignalText& known : kSignals) {
        if (known.signal == signal) return known.text;
    }
    return nullptr;
}

void endAsTheChildEnded(int signal) {
    const sigset_t handled = handledSignals();
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    childRunning = 0;
    endBy(signal, true);
}

}  // namespace ondrel::render
