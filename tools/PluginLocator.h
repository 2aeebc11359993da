// Turns the --plugin choice into a file: the project's own plug-ins by short name, else a path.
#pragma once

#include <string>

namespace ondrel::render {

// "ondrel" and "lite" name Ondrel.so and OndrelLite.so, looked for next to this executable (the
// build tree), in the install folder beside it, in ONDREL_VST_INSTALL_DIR and in ~/.vst;
// "ondrel.clap" and "lite.clap" name Ondrel.clap and OndrelLite.clap, looked for in clap/ beside
// it (the build tree), in ../lib/clap and in ~/.clap.
// Anything else is a path, answered as given. Throws PluginLoadError when no folder has the file.
std::string locatePlugin(const std::string& choice);

}  // namespace ondrel::render
