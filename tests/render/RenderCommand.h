// Runs the built ondrel-render as a user would and collects what it said.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {

struct CommandResult {
    int exitStatus = -1;  // -1 when a signal ended the process
    int signal = 0;       // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// Runs ondrel-render with arguments in folder, with no terminal attached.
CommandResult runRender(const std::vector<std::string>& arguments, const std::string& folder);

// ondrel-render started as runRender starts it, in a process group of its own, and left running
// until finish(), for a test that signals it meanwhile.
class RunningRender {
  public:
    RunningRender(const std::vector<std::string>& arguments, const std::string& folder);
    ~RunningRender();
    RunningRender(const RunningRender&) = delete;
    RunningRender& operator=(const RunningRender&) = delete;

    // As `timeout` and a shell's job control do: to the process, then, after pause, to its
    // whole group.
    void signalProcessThenGroup(int signal, std::chrono::microseconds pause) const;
    // Waits for the process to end.
    CommandResult finish();

  private:
    struct Streams;
    std::unique_ptr<Streams> streams;
    int child;
};

// Runs program (looked up in PATH unless it holds a slash) in the same way.
CommandResult runCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder);

// A fresh empty folder under the test's temporary folder, removed with all it holds at the end.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return folder; }
    std::string operator/(const std::string& name) const { return folder + "/" + name; }

  private:
    std::string folder;
};

// The names in folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace ondrel::testing
