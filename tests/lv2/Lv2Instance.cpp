/*
 * Drives one LV2 plug-in through its C interface: find the descriptor, instantiate, activate, run,
 * deactivate, clean up. Ports are numbered audio inputs first, then outputs, then controls.
 * Controls are connected once, audio buffers at each run.
 */
#include "Lv2Instance.h"

#include <cstring>
#include <stdexcept>

namespace ondrel::testing {

Lv2Instance::Lv2Instance(const std::string& binary, const std::string& bundle,
                         const std::string& uri, double rate, int numInputs, int numOutputs,
                         int numControls)
    : library(binary), numInputs(numInputs), numOutputs(numOutputs), controls(numControls) {
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(library.symbol("lv2_descriptor"));
    if (!entry) throw std::runtime_error(binary + " exports no lv2_descriptor");
    // LV2 ends the descriptor list with a null pointer.
    for (uint32_t i = 0; const LV2_Descriptor* d = entry(i); ++i)
        if (uri == d->URI) descriptor = d;
    if (!descriptor) throw std::runtime_error(binary + " describes no " + uri);
    // LV2 expects a null-terminated array even when no features are offered.
    const LV2_Feature* const noFeatures[] = {nullptr};
    handle = descriptor->instantiate(descriptor, rate, (bundle + "/").c_str(), noFeatures);
    if (!handle) throw std::runtime_error(uri + " did not instantiate");
    // The vector is never resized, so these addresses stay valid. With one input and two outputs,
    // control 0 is port 3.
    for (int i = 0; i < numControls; ++i)
        descriptor->connect_port(handle, uint32_t(numInputs + numOutputs + i), &controls[i]);
}

Lv2Instance::~Lv2Instance() {
    // An active instance must be deactivated before cleanup.
    if (active) deactivate();
    descriptor->cleanup(handle);
}

void Lv2Instance::activate() {
    // LV2 lets a plug-in leave this callback null, as it does deactivate.
    if (descriptor->activate) descriptor->activate(handle);
    active = true;
}

void Lv2Instance::deactivate() {
    if (descriptor->deactivate) descriptor->deactivate(handle);
    active = false;
}

void Lv2Instance::run(float* const* inputs, float* const* outputs, uint32_t frames) {
    for (int c = 0; c < numInputs; ++c) descriptor->connect_port(handle, uint32_t(c), inputs[c]);
    for (int c = 0; c < numOutputs; ++c)
        descriptor->connect_port(handle, uint32_t(numInputs + c), outputs[c]);
    descriptor->run(handle, frames);
}

}  // namespace ondrel::testing
