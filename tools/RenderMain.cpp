// ondrel-render: runs an audio file through a VST or CLAP plug-in and writes the result as WAV.
#include <algorithm>
#include <cstdio>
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
#include "PluginSetup.h"
#include "RenderErrors.h"
#include "RenderOptions.h"

namespace {

using namespace ondrel;
using namespace ondrel::render;

constexpr float kListingSampleRate = 44100.0f;
constexpr int kExitFailure = 1;
constexpr int kExitCommandLine = 2;

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "ondrel-render: %s\n", message.c_str());
    return status;
}

void reportInputMapping(int fileChannels, int pluginInputs) {
    const std::string mapping = inputMapping(fileChannels, pluginInputs);
    if (!mapping.empty()) std::fprintf(stderr, "ondrel-render: %s\n", mapping.c_str());
}

host::HostSettings hostSettings(const RenderOptions& options, float sampleRate) {
    host::HostSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = options.blockSize;
    settings.transport.tempo = options.tempo.value_or(settings.transport.tempo);
    settings.transport.numerator = options.meterNumerator;
    settings.transport.denominator = options.meterDenominator;
    return settings;
}

std::unique_ptr<host::Plugin> loadAndSetUp(const RenderOptions& options, float sampleRate) {
    const PluginCall call;
    auto plugin = host::loadPlugin(locatePlugin(options.plugin), hostSettings(options, sampleRate));
    setUpPlugin(*plugin, options, sampleRate);
    return plugin;
}

// Closes the plug-in as a call into it, so that a crash there is reported as its own.
void unload(std::unique_ptr<host::Plugin>& plugin) {
    const PluginCall call;
    plugin.reset();
}

int renderInputToOutput(const RenderOptions& options) {
    refuseOverwritingInput(options.input, options.output);
    SoundFileReader input(options.input);
    const float sampleRate = float(input.sampleRate());
    auto plugin = loadAndSetUp(options, sampleRate);
    if (plugin->numOutputs() < 1) throw host::PluginLoadError("the plug-in has no outputs");
    reportInputMapping(input.channels(), plugin->numInputs());

    OutputFile outputFile(outputTarget(options.output));
    if (!options.plot.empty() && !outputFile.writtenBeside()) {
        throw CommandLineError("--plot: OUTPUT " + options.output +
                               " is not a file, so it cannot be read back for the picture");
    }
    SoundFileWriter output(outputFile, plugin->numOutputs(), input.sampleRate(),
                           options.pcm24 ? SampleFormat::Pcm24 : SampleFormat::Float32);
    ProgressBar progress;
    EchoGap echoGap{};
    {
        const PluginCall call;
        plugin->resume();
        // Plug-ins ask for MIDI when they are switched on.
        if (plugin->wantsMidi()) {
            std::fprintf(stderr,
                         "ondrel-render: the plug-in asks for MIDI; it gets no notes here\n");
        }
        echoGap = longestEchoGap(*plugin, input.sampleRate());
    }
    const TailRule tail =
        TailRule::fromSeconds(options.tailSeconds, input.sampleRate(), echoGap.frames);
    const RenderSummary summary =
        renderFile(*plugin, input, output, tail, options.blockSize, progress);
    unload(plugin);
    if (summary.cutWhileSounding) {
        std::fprintf(stderr,
                     "ondrel-render: the output had not gone quiet when the tail reached %.0f s; "
                     "it is cut there (--tail SECONDS renders longer)\n",
                     TailRule::kLongestSeconds);
    }
    if (echoGap.guessed && !options.tailSeconds) {
        std::fprintf(stderr,
                     "ondrel-render: the plug-in does not say how long it rings; the tail ended "
                     "after %.0f s of quiet, which cuts echoes further apart (--tail SECONDS "
                     "renders exactly that long)\n",
                     TailRule::kUnknownGapSeconds);
    }
    output.finish();
    outputFile.commit();
    if (!options.plot.empty()) {
        drawEchoPlot({{options.output, readRecording(options.output)}}, options.plot);
    }

    const double audioSeconds = double(summary.framesOut) / input.sampleRate();
    std::printf("%lld frames in, %lld frames out, %.2f s of audio, %.0fx faster than real time\n",
                static_cast<long long>(summary.framesIn), static_cast<long long>(summary.framesOut),
                audioSeconds, audioSeconds / std::max(summary.wallSeconds, 1e-9));
    return 0;
}

int listParameters(const RenderOptions& options) {
    auto plugin = loadAndSetUp(options, kListingSampleRate);
    {
        const PluginCall call;
        printParameters(*plugin, stdout);
    }
    unload(plugin);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    installInterruptCleanup();
    try {
        const RenderOptions options =
            parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help || options.version) {
            std::fputs(options.help ? kUsage : kVersion, stdout);
            return 0;
        }
        return options.list ? listParameters(options) : renderInputToOutput(options);
    } catch (const CommandLineError& error) {
        return fail(std::string(error.what()) + " (see --help)", kExitCommandLine);
    } catch (const std::exception& error) {
        return fail(error.what(), kExitFailure);
    }
}
