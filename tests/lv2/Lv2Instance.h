// One instance of a built LV2 bundle, loaded from its shared object the way LV2 hosts do it.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SharedLibrary.h"

namespace ondrel::testing {

class Lv2Instance {
  public:
    // Opens binary, looks up lv2_descriptor, finds uri among its descriptors, instantiates it
    // at rate and connects numControls control ports of its own. Fails the test (throws) if
    // any step does.
    Lv2Instance(const std::string& binary, const std::string& bundle, const std::string& uri,
                double rate, int numInputs, int numOutputs, int numControls);
    ~Lv2Instance();

    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // The value on control port index (counted among the controls), read at the next run.
    float& control(int index) { return controls[index]; }

    void activate();
    void deactivate();
    // Connects the audio ports to these buffers (an input may also be an output) and runs.
    void run(float* const* inputs, float* const* outputs, uint32_t frames);
    // The next run's transport port carries a time:Position with this tempo, as a host sends it
    // when the transport changes; runs after it carry none.
    void sendTempo(double bpm);

  private:
    // The host's URID map: each URI its own number, from 1.
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri);
    LV2_URID urid(const char* uri) { return map(this, uri); }

    std::vector<std::string> uris;
    LV2_URID_Map uridMap{this, map};
    LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    // The transport port's sequence: header and room for one position.
    alignas(8) uint8_t transport[256] = {};
    host::SharedLibrary library;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    int numInputs;
    int numOutputs;
    std::vector<float> controls;
    bool active = false;
};

}  // namespace ondrel::testing
