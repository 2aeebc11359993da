// Runs the plug-in in a child process while this one owns the output and watches, so that
// nothing the plug-in does (a crash on any of its threads, its stack overflowing, exit() with
// any status, abort, a hang) can take the output with it or leave a half-written file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "FileRenderer.h"

namespace ondrel::render {

// How far the child got before it ended.
enum class ChildStage { Loading, Running, Unloading };

struct ChildEnd {
    ChildStage stage = ChildStage::Loading;
    // The child's own code chose exitStatus and has said why; otherwise the plug-in ended it.
    bool onPurpose = false;
    int exitStatus = -1;  // when it exited
    int signal = 0;       // when a signal ended it
    bool timedOut = false;
};

class PluginProcess {
  public:
    // pluginName is what the messages call the plug-in. With a timeout, a child that has not
    // ended that many seconds after it started is killed.
    PluginProcess(std::string pluginName, std::optional<double> timeoutSeconds);

    using Body = std::function<int(PluginProcess&)>;
    using Finished = std::function<void(const RenderSummary&)>;
    // Runs body in a child process, whose exit status is body's answer, and waits for it to
    // end. finished runs here as soon as the child reports its work done, before it unloads
    // the plug-in; when finished throws, the child is killed and the exception passed on.
    ChildEnd run(const Body& body, const Finished& finished);

    // In the child: the plug-in's library is loaded.
    void reportLoaded();
    // In the child: the output is complete.
    void reportFinished(const RenderSummary& summary);

    const std::string& pluginName() const { return name; }

  private:
    struct Message;
    void send(const Message& message);
    // Answers false once the child closed its end.
    bool receive(ChildEnd& end, const Finished& finished);

    std::string name;
    std::optional<double> timeout;
    int channel = -1;
};

}  // namespace ondrel::render
