// Build time only: the bundle's Turtle files and the wrapper's step tables, from its model.
#pragma once

#include <string>

#include "BundleModel.h"

namespace ondrel::lv2 {

// Writes manifest.ttl, <plug-in ttl> and presets.ttl into folder.
void writeBundle(const BundleModel& bundle, const std::string& folder,
                 const std::string& pluginTtl);

// Writes a C++ source that defines `const StepTable symbol[]`, one table per control port.
void writeStepSource(const BundleModel& bundle, const std::string& path, const std::string& symbol);

}  // namespace ondrel::lv2
