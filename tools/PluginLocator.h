// Turns the --plugin choice into a file: the project's own plug-ins by short name, else a path.
#pragma once

#include <string>

namespace ondrel::render {

// "ondrel" and "lite" name Ondrel.so and OndrelLite.so (in any case, with or without ".so" and
// the hyphen of "ondrel-lite"), looked for next to this executable (the build tree), in the
// install folder beside it, in ONDREL_VST_INSTALL_DIR and in ~/.vst; with ".vst3" ("lite.vst3")
// they name the VST 3 bundles, in the build tree's vst3/, in lib/vst3 beside the install and in
// ~/.vst3; with ".clap" they name Ondrel.clap and OndrelLite.clap, looked for in clap/ beside it
// (the build tree), in ../lib/clap and in ~/.clap. A path with a slash or to a file that is
// there is answered as given. Throws PluginLoadError when no folder has our file,
// CommandLineError for a name that is neither.
std::string locatePlugin(const std::string& choice);

}  // namespace ondrel::render
