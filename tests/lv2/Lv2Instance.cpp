/*
 * Runs one LV2 plug-in in the test's own process, with the instance playing the host. The
 * constructor finds the descriptor and wires the control and transport ports once; audio ports are
 * wired anew at each run. Feature map, tempo messages and plug-in share one URI table, so the
 * numbers in a forged position are those the plug-in got.
 */
#include "Lv2Instance.h"

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <cstring>
#include <stdexcept>

namespace ondrel::testing {

Lv2Instance::Lv2Instance(const std::string& binary, const std::string& bundle,
                         const std::string& uri, double rate, int numInputs, int numOutputs,
                         int numControls)
    : library(binary), numInputs(numInputs), numOutputs(numOutputs), controls(numControls) {
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(library.symbol("lv2_descriptor"));
    if (!entry) throw std::runtime_error(binary + " exports no lv2_descriptor");
    // The descriptor function returns null past its last index, which ends the search.
    for (uint32_t i = 0; const LV2_Descriptor* d = entry(i); ++i)
        if (uri == d->URI) descriptor = d;
    if (!descriptor) throw std::runtime_error(binary + " describes no " + uri);
    const LV2_Feature* const features[] = {&mapFeature, nullptr};
    handle = descriptor->instantiate(descriptor, rate, (bundle + "/").c_str(), features);
    if (!handle) throw std::runtime_error(uri + " did not instantiate");
    // Ports are numbered audio inputs, audio outputs, controls, transport: with 1 input, 2 outputs
    // and 10 controls, controls are 3 to 12 and transport is 13. The plug-in keeps these
    // addresses, so controls must never be resized.
    for (int i = 0; i < numControls; ++i)
        descriptor->connect_port(handle, uint32_t(numInputs + numOutputs + i), &controls[i]);
    // Forges a valid empty sequence, so a first run without a tempo has one to read.
    sendTempo(0.0);
    descriptor->connect_port(handle, uint32_t(numInputs + numOutputs + numControls), transport);
}

LV2_URID Lv2Instance::map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& self = *static_cast<Lv2Instance*>(handle);
    // A known URI gets its old number back; index + 1 keeps 0 free, which LV2 reserves for a
    // failed mapping.
    for (std::size_t i = 0; i < self.uris.size(); ++i)
        if (self.uris[i] == uri) return LV2_URID(i + 1);
    self.uris.push_back(uri);
    return LV2_URID(self.uris.size());
}

// bpm 0: an empty sequence.
void Lv2Instance::sendTempo(double bpm) {
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &uridMap);
    lv2_atom_forge_set_buffer(&forge, transport, sizeof transport);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    if (bpm > 0.0) {
        // Frame 0 puts the tempo at the start of the block.
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, urid(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, urid(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, float(bpm));
        lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

Lv2Instance::~Lv2Instance() {
    if (active) deactivate();
    descriptor->cleanup(handle);
}

void Lv2Instance::activate() {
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
    // Clears the position once it is delivered, or the next run would repeat it.
    sendTempo(0.0);
}

}  // namespace ondrel::testing
