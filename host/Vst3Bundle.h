// Where a VST 3 bundle keeps its module for this platform and processor.
#pragma once

#include <string>

namespace ondrel::host {

// A bundle folder NAME.vst3 gives NAME.vst3/Contents/<architecture>/NAME.so (NAME.vst3 on
// Windows); any other path is a lone module, answered as given.
std::string vst3ModulePath(const std::string& path);

}  // namespace ondrel::host
