// ondrel-render: runs an audio file through a VST or CLAP plug-in and writes the result as WAV.
// The plug-in runs in a child process (PluginProcess.h); this one owns the output.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EchoPlot.h"
#include "FileRenderer.h"
#include "InterruptCleanup.h"
#include "OutputFile.h"
#include "OutputPath.h"
#include "ParameterListing.h"
#include "Plugin.h"
#include "PluginLoadError.h"
#include "PluginLocator.h"
#include "PluginProcess.h"
#include "PluginSetup.h"
#include "RenderErrors.h"
#include "RenderOptions.h"

namespace {

using namespace ondrel;
using namespace ondrel::render;

// A listing has no input file to take a rate from.
constexpr float kListingSampleRate = 44100.0f;
constexpr int kExitFailure = 1;
constexpr int kExitCommandLine = 2;

// Answers the status it was given, so that a caller can report and return in one statement.
int fail(const std::string& message, int status) {
    std::fprintf(stderr, "ondrel-render: %s\n", message.c_str());
    return status;
}

// Runs work, saying in one line why it failed; answers the exit status.
int reported(const std::function<int()>& work) {
    try {
        return work();
    } catch (const CommandLineError& error) {
        // This handler has to stand before the one for std::exception, from which CommandLineError
        // also derives; otherwise a mistake on the command line would end with status 1.
        return fail(std::string(error.what()) + " (see --help)", kExitCommandLine);
    } catch (const std::exception& error) {
        return fail(error.what(), kExitFailure);
    }
}

void reportInputMapping(int fileChannels, const std::vector<host::InputBus>& buses) {
    const std::string mapping = inputMapping(fileChannels, buses);
    if (!mapping.empty()) std::fprintf(stderr, "ondrel-render: %s\n", mapping.c_str());
}

host::HostSettings hostSettings(const RenderOptions& options, float sampleRate) {
    host::HostSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = options.blockSize;
    // Without --tempo the transport keeps the tempo HostSettings starts with.
    settings.transport.tempo = options.tempo.value_or(settings.transport.tempo);
    settings.transport.changes = options.tempoChanges;
    settings.transport.numerator = options.meterNumerator;
    settings.transport.denominator = options.meterDenominator;
    return settings;
}

std::unique_ptr<host::Plugin> loadAndSetUp(const std::string& path, const RenderOptions& options,
                                           float sampleRate, PluginProcess& process) {
    // Loading and setting up are kept apart by the report between them: a crash before it is told
    // as a plug-in that cannot be loaded, one after it as a crash of a running plug-in.
    auto plugin = host::loadPlugin(path, hostSettings(options, sampleRate));
    process.reportLoaded();
    setUpPlugin(*plugin, options, sampleRate);
    return plugin;
}

// Checked before the render, which would otherwise be written and the picture then fail.
void refuseUnwritableFolder(const std::string& path, const char* what) {
    // The slash stays on the folder, so that "/a.png" checks "/" and not an empty path; "a.png"
    // checks the current folder.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (access(folder.c_str(), W_OK) != 0) {
        throw FileError(std::string("cannot write ") + what + " " + path + ": " +
                        std::strerror(errno));
    }
}

// The plug-in's file name, as the messages call it.
std::string nameOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes are gone by now, as a bundle is a folder and may be typed with one:
    // "x/Lite.vst3/" gives "Lite.vst3".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renders in the child: everything from loading the plug-in to unloading it.
int renderInChild(const std::string& pluginPath, const RenderOptions& options,
                  SoundFileReader& input, OutputFile& outputFile, PluginProcess& process) {
    const float sampleRate = float(input.sampleRate());
    auto plugin = loadAndSetUp(pluginPath, options, sampleRate, process);
    // Has to precede the writer, which takes its channel count from the plug-in's outputs and not
    // from the input.
    if (plugin->numOutputs() < 1) throw host::PluginLoadError("the plug-in has no outputs");
    reportInputMapping(input.channels(), plugin->inputBuses());

    SoundFileWriter output(outputFile, plugin->numOutputs(), input.sampleRate(),
                           options.pcm24 ? SampleFormat::Pcm24 : SampleFormat::Float32);
    ProgressBar progress;
    // setUpPlugin leaves the plug-in suspended, so it is switched on here before it renders.
    plugin->resume();
    // Plug-ins ask for MIDI when they are switched on.
    if (plugin->wantsMidi()) {
        std::fprintf(stderr, "ondrel-render: the plug-in asks for MIDI; it gets no notes here\n");
    }
    const EchoGap echoGap = longestEchoGap(*plugin, input.sampleRate());
    const TailRule tail =
        TailRule::fromSeconds(options.tailSeconds, input.sampleRate(), echoGap.frames);
    const RenderSummary summary =
        renderFile(*plugin, input, output, tail, options.blockSize, progress);
    if (summary.cutWhileSounding) {
        std::fprintf(stderr,
                     "ondrel-render: the output had not gone quiet when the tail reached %.0f s; "
                     "it is cut there (--tail SECONDS renders longer)\n",
                     TailRule::kLongestSeconds);
    }
    // Only a tail that ends by itself on quiet can cut a late echo, so an explicit --tail needs no
    // warning.
    if (echoGap.guessed && !options.tailSeconds) {
        std::fprintf(stderr,
                     "ondrel-render: the plug-in does not say how long it rings; the tail ended "
                     "after %.0f s of quiet, which cuts echoes further apart (--tail SECONDS "
                     "renders exactly that long)\n",
                     TailRule::kUnknownGapSeconds);
    }
    // The file must be complete before the report, because the parent commits it, and may read it
    // back for the picture, as soon as the message arrives.
    output.finish();
    // Committed before the plug-in is unloaded, so that a crash there keeps it.
    process.reportFinished(summary);
    // Unloading comes after the report on purpose: from here a crash or a timeout counts as
    // Unloading, and the message says that the output is complete.
    plugin.reset();
    return 0;
}

std::string secondsText(double seconds) {
    char text[32];
    // %g drops needless zeros: 90 gives "90" and 2.5 gives "2.5", where std::to_string would give
    // "90.000000".
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// What the output became when the child ended without finishing it.
std::string whatBecameOfTheOutput(const OutputFile* output, ChildStage stage) {
    if (!output) return "";
    // The child reaches this stage with its Finished message, on which the parent commits at once.
    // Had the commit thrown, run would have passed the exception on and this would not be asked.
    if (stage == ChildStage::Unloading) return "; the output is complete";
    return output->writtenBeside() ? "; the unfinished output was removed"
                                   : "; the output is incomplete";
}

// Says how the child ended when its own code did not, and answers the exit status; a crash
// while the plug-in runs ends this process by the same signal.
int reportChildEnd(const ChildEnd& end, const PluginProcess& process,
                   const std::optional<double>& timeout, const OutputFile* output) {
    // The child has already printed its reason through reported, so a second message would only
    // repeat it. The status may still be a failure.
    if (end.onPurpose) return end.exitStatus;
    const std::string& name = process.pluginName();
    const std::string afterwards = whatBecameOfTheOutput(output, end.stage);
    const char* when = end.stage == ChildStage::Unloading ? " while it was unloaded" : "";
    // Tested before the signal because run does not record the SIGKILL it sends: signal stays 0,
    // and the end would otherwise read as an exit with status -1. A timeout is set whenever
    // timedOut is, so it can be dereferenced.
    if (end.timedOut) {
        return fail("the plug-in " + name + " did not finish within " + secondsText(*timeout) +
                        " s (--timeout)" + afterwards,
                    kExitFailure);
    }
    if (end.signal) {
        const char* known = signalText(end.signal);
        const std::string what =
            known ? known : std::string("was killed (") + strsignal(end.signal) + ")";
        if (end.stage == ChildStage::Loading) {
            return fail("cannot load " + name + ": it " + what + " while loading", kExitFailure);
        }
        // A crash during unloading is left to the plain failure below, since the output is already
        // complete by then; so is a signal for which signalText has no words.
        if (end.stage == ChildStage::Running && known) endAsTheChildEnded(end.signal);
        return fail("the plug-in " + name + " " + what + when + afterwards, kExitFailure);
    }
    if (end.stage == ChildStage::Loading) {
        return fail("cannot load " + name + ": it exited (status " +
                        std::to_string(end.exitStatus) + ") while loading",
                    kExitFailure);
    }
    // An exit the plug-in chose is a failure whatever its status, since exit(0) in the middle of a
    // render would otherwise pass for success.
    return fail("the plug-in " + name + " exited (status " + std::to_string(end.exitStatus) + ")" +
                    (end.stage == ChildStage::Unloading ? when : " during the render") + afterwards,
                kExitFailure);
}

void printSummary(const RenderSummary& summary, int sampleRate) {
    const double audioSeconds = double(summary.framesOut) / sampleRate;
    // The lower bound on the time avoids a division by zero. For example, 441000 frames at 44100
    // Hz are 10 s of audio, and 0.25 s of work makes that 40x.
    std::printf("%lld frames in, %lld frames out, %.2f s of audio, %.0fx faster than real time\n",
                static_cast<long long>(summary.framesIn), static_cast<long long>(summary.framesOut),
                audioSeconds, audioSeconds / std::max(summary.wallSeconds, 1e-9));
    std::fflush(stdout);
}

int renderInputToOutput(const RenderOptions& options) {
    // The checks down to the plug-in's path and the picture's folder come before OutputFile is
    // created, so that a mistake found here does not touch the output.
    refuseOverwritingInput(options.input, options.output);
    SoundFileReader input(options.input);
    const std::string pluginPath = locatePlugin(options.plugin);
    if (!options.plot.empty()) refuseUnwritableFolder(options.plot, "picture");
    if (input.frames() == 0) {
        std::fprintf(stderr,
                     "ondrel-render: the input %s holds no audio (0 frames); the output is the "
                     "plug-in's tail alone\n",
                     options.input.c_str());
    }
    // Created before the fork, so that the child can write through its copy while the parent keeps
    // the one that commits.
    OutputFile output(outputTarget(options.output));
    if (!options.plot.empty() && !output.writtenBeside()) {
        throw CommandLineError("--plot: OUTPUT " + options.output +
                               " is not a file, so it cannot be read back for the picture");
    }
    PluginProcess process(nameOf(pluginPath), options.timeoutSeconds);
    const ChildEnd end = process.run(
        [&](PluginProcess& child) {
            // Catching inside the child matters: an exception that left the body would unwind the
            // forked copy through the parent's frames, past the _exit that keeps it from cleaning
            // up the parent's objects.
            return reported(
                [&] { return renderInChild(pluginPath, options, input, output, child); });
        },
        [&](const RenderSummary& summary) {
            // Runs in the parent while the child unloads. The commit comes first because the
            // picture is read from the output's final path. If either throws, run kills the child
            // and main reports the error.
            output.commit();
            if (!options.plot.empty()) {
                drawEchoPlot({{options.output, readRecording(options.output)}}, options.plot);
            }
            printSummary(summary, input.sampleRate());
        });
    return reportChildEnd(end, process, options.timeoutSeconds, &output);
}

// Nothing here calls reportFinished, so the stage stays Running until the child ends, and a crash
// while unloading is treated like one while running.
int listParameters(const RenderOptions& options) {
    const std::string pluginPath = locatePlugin(options.plugin);
    PluginProcess process(nameOf(pluginPath), options.timeoutSeconds);
    const ChildEnd end = process.run(
        [&](PluginProcess& child) {
            return reported([&] {
                auto plugin = loadAndSetUp(pluginPath, options, kListingSampleRate, child);
                printParameters(*plugin, stdout);
                // Flushed before unloading, so that a crash there cannot lose a list still in the
                // buffer.
                std::fflush(stdout);
                plugin.reset();
                return 0;
            });
        },
        [](const RenderSummary&) {});
    return reportChildEnd(end, process, options.timeoutSeconds, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first, so that it is in place before an output or a child process exists.
    installInterruptCleanup();
    return reported([&] {
        const RenderOptions options =
            parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help || options.version) {
            std::fputs(options.help ? kUsage : kVersion, stdout);
            return 0;
        }
        return options.list ? listParameters(options) : renderInputToOutput(options);
    });
}
