// Turns the --plugin choice into a file: the project's own plug-ins by short name, else a path.
#pragma once

#include <string>

namespace ondrel::render {

// "ondrel" and "lite" name Ondrel.so and OndrelLite.so (in any case, with or without ".so" and
// the hyphen of "ondrel-lite"), looked for next to this executable (the build tree), in the
// install folder beside it, in ONDREL_VST_INSTALL_DIR and in ~/.vst. A path with a slash or to a
// file that is there is answered as given. Throws PluginLoadError when no folder has our file,
// CommandLineError for a name that is neither.
std::string locatePlugin(const std::string& choice);

}  // namespace ondrel::render
