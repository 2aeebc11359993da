// Build time only: the bundle's Turtle files, from its model.
#pragma once

#include <string>

#include "BundleModel.h"

namespace ondrel::lv2 {

// Writes manifest.ttl, <plug-in ttl> and presets.ttl into folder.
void writeBundle(const BundleModel& bundle, const std::string& folder,
                 const std::string& pluginTtl);

}  // namespace ondrel::lv2
