// Build time only: everything an LV2 bundle says about one effect, read from its parameter
// table and its programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DescribedEffect.h"
#include "ParameterDescription.h"

namespace ondrel::lv2 {

struct ScalePoint {
    double value = 0.0;
    std::string label;
};

struct ControlPort {
    std::string symbol;
    std::string name;
    ParameterKind kind = ParameterKind::kContinuous;
    ParameterUnit unit = ParameterUnit::kNone;
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    std::vector<ScalePoint> scalePoints;
};

struct Preset {
    std::string key;  // the last part of its URI
    std::string name;
    // Port values, one per control port; none for a port the preset leaves as it is.
    std::vector<std::optional<double>> values;
    std::string comment;         // empty: none
};

struct BundleModel {
    std::string uri;
    std::string name;
    std::string binary;  // the shared object's file name
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    std::vector<ControlPort> controls;
    // One per distinct program, program 0 first, then the factory presets.
    std::vector<Preset> presets;
    // The editor: an X11 UI in a binary of its own; none while uiBinary is empty.
    std::string uiUri;
    std::string uiBinary;
};

BundleModel describeBundle(const DescribedEffect& effect, const char* uri, const std::string& name,
                           const std::string& binary);

}  // namespace ondrel::lv2
