/*
 * Runs a program as a child process in a chosen folder and hands back its exit status, signal and
 * captured output. Both ways of running share one path: startCommand forks with the output streams
 * sent to files in a temporary folder, and waitFor reaps the child, then reads those files.
 * runCommand does both at once, while RunningRender keeps the child between them so that a test
 * can signal it. The streams' folder has to outlive the wait, since its destructor deletes the
 * files.
 */
#include "RenderCommand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ondrel::testing {
namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

CommandResult runRender(const std::vector<std::string>& arguments, const std::string& folder) {
    return runCommand(ONDREL_RENDER, arguments, folder);
}

namespace {

// Starts program in folder with stdout and stderr to files in streams; ownGroup puts it in a
// process group of its own.
pid_t startCommand(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder, const TemporaryFolder& streams, bool ownGroup) {
    const std::string outPath = streams / "out";
    const std::string errPath = streams / "err";
    // These pointers borrow the callers' strings, and execvp wants the list to end in a null
    // pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        if (ownGroup) setpgid(0, 0);
        // Opened before chdir, so a relative stream path still resolves against the parent's
        // directory.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_RDONLY);
        // _exit skips the exit handlers and stdio buffers inherited from the test process; the
        // caller sees exit status 127.
        if (out < 0 || err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(127);
        // A crash the test provokes leaves no core file in its folder.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(none, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // Set on both sides, so that the group exists whichever runs first.
    if (ownGroup) setpgid(child, child);
    return child;
}

CommandResult waitFor(pid_t child, const TemporaryFolder& streams) {
    int status = 0;
    waitpid(child, &status, 0);
    CommandResult result;
    // A child killed by SIGKILL gives exitStatus -1 and signal 9; one that exits with 2 gives 2
    // and 0.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = contents(streams / "out");
    result.err = contents(streams / "err");
    return result;
}

}  // namespace

CommandResult runCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder) {
    const TemporaryFolder streams;
    return waitFor(startCommand(program, arguments, folder, streams, false), streams);
}

struct RunningRender::Streams {
    TemporaryFolder folder;
};

// The child's initialiser uses streams->folder, so the class must declare streams before child.
RunningRender::RunningRender(const std::vector<std::string>& arguments, const std::string& folder)
    : streams(std::make_unique<Streams>()),
      child(startCommand(ONDREL_RENDER, arguments, folder, streams->folder, true)) {}

RunningRender::~RunningRender() {
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// Call this before finish(), which sets child to -1. The negated pid addresses the whole group, so
// the process itself can get the signal twice. The loop spins because a sleep could overrun a
// pause of microseconds.
void RunningRender::signalProcessThenGroup(int signal, std::chrono::microseconds pause) const {
    kill(child, signal);
    const auto until = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < until) {
    }
    kill(-child, signal);
}

CommandResult RunningRender::finish() {
    const CommandResult result = waitFor(child, streams->folder);
    // Tells the destructor that the child is already reaped, as its pid may be reused.
    child = -1;
    return result;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = ::testing::TempDir() + "ondrel-render-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    folder = pattern;
}

TemporaryFolder::~TemporaryFolder() { std::filesystem::remove_all(folder); }

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ondrel::testing
