#include "PluginSetup.h"

#include "ParameterLookup.h"
#include "RenderErrors.h"

namespace ondrel::render {

void setUpPlugin(host::HostedPlugin& plugin, const RenderOptions& options, float sampleRate) {
    plugin.setSampleRate(sampleRate);
    plugin.setBlockSize(options.blockSize);
    if (options.program >= plugin.numPrograms() && options.program > 0) {
        throw CommandLineError("--program " + std::to_string(options.program) +
                               ": the plug-in has programs 0.." +
                               std::to_string(plugin.numPrograms() - 1));
    }
    if (plugin.numPrograms() > 0) plugin.setProgram(options.program);
    for (const ParameterAssignment& assignment : options.assignments) {
        plugin.setParameter(findParameter(plugin, assignment.parameter), assignment.value);
    }
}

}  // namespace ondrel::render
