#include "PluginProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "InterruptCleanup.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

// How often the child's end is checked while it keeps its pipe open, as a plug-in's own child
// process may after it died.
constexpr int kCheckMilliseconds = 100;
// The pause between checks once the child has closed its pipe and is ending.
constexpr useconds_t kEndingPause = 1000;

using Clock = std::chrono::steady_clock;

enum class Kind : char { Loaded, Finished, Exiting };

}  // namespace

// Far smaller than PIPE_BUF, so that each one arrives whole.
struct PluginProcess::Message {
    Kind kind;
    int status;
    RenderSummary summary;
};

PluginProcess::PluginProcess(std::string pluginName, std::optional<double> timeoutSeconds)
    : name(std::move(pluginName)), timeout(timeoutSeconds) {}

void PluginProcess::send(const Message& message) {
    if (write(channel, &message, sizeof message) < 0) return;
}

namespace {

// Every byte set, padding included, as all of them go through the pipe.
template <class Message>
Message messageOf(Kind kind, int status, const RenderSummary& summary = {}) {
    Message message;
    std::memset(static_cast<void*>(&message), 0, sizeof message);
    message.kind = kind;
    message.status = status;
    message.summary.framesIn = summary.framesIn;
    message.summary.framesOut = summary.framesOut;
    message.summary.wallSeconds = summary.wallSeconds;
    message.summary.cutWhileSounding = summary.cutWhileSounding;
    return message;
}

}  // namespace

void PluginProcess::reportLoaded() { send(messageOf<Message>(Kind::Loaded, 0)); }

void PluginProcess::reportFinished(const RenderSummary& summary) {
    std::fflush(stdout);
    send(messageOf<Message>(Kind::Finished, 0, summary));
}

bool PluginProcess::receive(ChildEnd& end, const Finished& finished) {
    Message message{};
    const ssize_t length = read(channel, &message, sizeof message);
    if (length < 0) return errno == EINTR || errno == EAGAIN;
    if (length != ssize_t(sizeof message)) return false;
    switch (message.kind) {
        case Kind::Loaded:
            end.stage = ChildStage::Running;
            break;
        case Kind::Finished:
            end.stage = ChildStage::Unloading;
            finished(message.summary);
            break;
        case Kind::Exiting:
            end.onPurpose = true;
            break;
    }
    return true;
}

ChildEnd PluginProcess::run(const Body& body, const Finished& finished) {
    int ends[2];
    if (pipe(ends) != 0) throw FileError(std::string("cannot start: ") + std::strerror(errno));
    // Nothing buffered here may be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) throw FileError(std::string("cannot start: ") + std::strerror(errno));
    if (child == 0) {
        close(ends[0]);
        channel = ends[1];
        leaveSignalsToDefault();
        // A reader that went away is a write error, said as such.
        signal(SIGPIPE, SIG_IGN);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int status = body(*this);
        std::fflush(stdout);
        std::fflush(stderr);
        send(messageOf<Message>(Kind::Exiting, status));
        // The parent's objects, the output among them, are the parent's to clean up.
        _exit(status);
    }
    close(ends[1]);
    channel = ends[0];
    watchChild(child, name);

    ChildEnd end;
    const auto started = Clock::now();
    bool open = true;
    try {
        for (;;) {
            int wait = kCheckMilliseconds;
            if (timeout) {
                const double left =
                    *timeout - std::chrono::duration<double>(Clock::now() - started).count();
                if (left <= 0.0) {
                    end.timedOut = true;
                    kill(child, SIGKILL);
                    break;
                }
                wait = std::min(wait, int(left * 1000.0) + 1);
            }
            pollfd ready{channel, POLLIN, 0};
            if (open && poll(&ready, 1, wait) > 0) {
                open = receive(end, finished);
                continue;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                // What it said before it ended may still be in the pipe.
                while (open && poll(&ready, 1, 0) > 0) open = receive(end, finished);
                if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
                if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
                watchChild(0, name);
                close(channel);
                return end;
            }
            if (!open) usleep(kEndingPause);
        }
    } catch (...) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        watchChild(0, name);
        close(channel);
        throw;
    }
    waitpid(child, nullptr, 0);
    watchChild(0, name);
    close(channel);
    return end;
}

}  // namespace ondrel::render
