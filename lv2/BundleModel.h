// Build time only: everything an LV2 bundle says about one effect, read from the effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PortDescription.h"
#include "StepScan.h"

namespace ondrel::lv2 {

struct ScalePoint {
    double value = 0.0;
    std::string label;
};

struct ControlPort {
    std::string symbol;
    std::string name;
    PortKind kind = PortKind::kNormalised;
    PortUnit unit = PortUnit::kNone;
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    std::vector<ScalePoint> scalePoints;
    std::vector<Step> steps;  // empty for a normalised port
    int32_t firstStep = 0;    // the port value of steps[0]
};

struct Preset {
    std::string name;
    std::vector<double> values;  // port values, one per control port
};

struct BundleModel {
    std::string uri;
    std::string name;
    std::string binary;  // the shared object's file name
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    std::vector<ControlPort> controls;
    std::vector<Preset> presets;  // one per distinct program, program 0 first
};

// Throws std::runtime_error when the effect and the port table disagree.
BundleModel describeBundle(const EffectFactory& makeEffect, const char* uri,
                           const PortDescription* ports, int32_t numPorts, const std::string& name,
                           const std::string& binary);

}  // namespace ondrel::lv2
