// Runs a fuzzer's input as a sequence of CLAP host calls on the first plug-in of an entry's
// factory, as hosts make them: the entry and the plug-in initialised, then any order of calls,
// each legal in the state the sequence has reached, and at the end the whole teardown. Each call
// starts with a byte that picks it from ClapCall; its arguments follow (FuzzValues).
//
// Beyond the sanitizers it stops on: a failed process call with the ports' buffers, or
// non-finite output while every finite input sample so far was within kBoundedInput (a frame
// whose own input sample was not finite may pass it on); a state the plug-in saved that it
// refuses to load, or that saves back different; a refused state load that changed what the
// plug-in saves; a save into a failing stream that answers success; a value outside its
// parameter's range; an answer or a text for an unknown id, index or port; a text without its
// terminator or beyond its capacity; a text of the plug-in's own that does not read back as
// itself; parameter or port information outside what hosts accept; a block after an activation
// without frames that never returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ClapAbi.h"

namespace ondrel::fuzz {

enum ClapCall : uint8_t {
    kClapActivate,         // toggles; off stops processing first
    kClapStartProcessing,  // toggles, while active
    kClapProcess,          // activated and started first where the sequence has not
    kClapReset,            // while active
    kClapFlush,            // while not processing
    kClapGetValue,
    kClapValueToText,
    kClapTextToValue,
    kClapParamInfo,
    kClapSaveAndLoad,
    kClapLoadBytes,  // takeState
    kClapAudioPorts,
    kClapLatencyAndTail,
    kClapGetExtension,
    kClapCallCount
};

void runClapHostCalls(const clap::PluginEntry& entry, const uint8_t* data, std::size_t size);

}  // namespace ondrel::fuzz
