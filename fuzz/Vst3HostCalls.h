// Runs a fuzzer's input as a sequence of VST 3 host calls on the first audio effect class of a
// module's factory, as hosts make them: the component initialised, its controller (the same
// object or one of its own, connected), then any order of calls, each legal in the state the
// sequence has reached, and at the end the whole teardown. Each call starts with a byte that
// picks it from Vst3Call; its arguments follow (FuzzValues).
//
// Beyond the sanitizers it stops on: a process call of 32-bit samples after a successful setup
// that fails, or gives non-finite output while every finite input sample so far was within
// kBoundedInput (a frame whose own input sample was not finite may pass it on); a state the
// plug-in saved that it refuses to load, or that saves back different; a refused state load
// that changed what the plug-in saves; a state the component takes and the controller refuses;
// a bus arrangement answered unlike what was accepted or unlike the bus's channel count; an
// answer or a text for an unknown parameter id, bus or index; a text without its terminator;
// parameter information outside what hosts accept; a controller value outside 0..1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Vst3Abi.h"

namespace ondrel::fuzz {

enum Vst3Call : uint8_t {
    kVst3SetupProcessing,
    kVst3SetActive,      // toggles; off stops processing first
    kVst3SetProcessing,  // toggles, while active
    kVst3Process,        // set up, activated and started first where the sequence has not
    kVst3Flush,          // no buffers and no frames; the same
    kVst3SetParamNormalized,
    kVst3GetParamNormalized,
    kVst3TextForValue,
    kVst3ValueForText,
    kVst3PlainConversions,
    kVst3ParameterInfo,
    kVst3SaveAndRestore,
    kVst3LoadBytes,           // takeState
    kVst3SetBusArrangements,  // while inactive
    kVst3BusQueries,
    kVst3TailAndLatency,
    kVst3Reinitialize,  // terminate and initialize, while inactive
    kVst3QueryInterface,
    kVst3CallCount
};

void runVst3HostCalls(vst3::IPluginFactory* factory, const uint8_t* data, std::size_t size);

}  // namespace ondrel::fuzz
