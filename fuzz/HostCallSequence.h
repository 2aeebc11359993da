// Runs a fuzzer's input as a sequence of host calls on one effect, built through its entry
// point and closed at the end. Each call starts with a byte that picks it:
//   dispatcher (any opcode but close), setParameter, getParameter, process, processReplacing,
//   suspend, resume
// followed by its arguments: indices, opcodes and values either small or any 32/64 bits,
// floats from a list of edge cases, a fraction in 0..1 or any bit pattern (NaN, infinities).
// Text pointers are 256-byte buffers, or null for opcodes 4 to 8; blocks get buffers of exactly
// their frame count; a few of a block's samples may be NaN or infinite. Beyond the sanitizers
// it stops on a text longer than the longest the effects write, an answer or a text for an
// index out of range, a buffer written by an opcode that writes none, or a non-finite output
// while every finite input sample so far was within +-1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VstAbi.h"

namespace ondrel::fuzz {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

void runHostCalls(EntryPoint entry, const uint8_t* data, std::size_t size);

}  // namespace ondrel::fuzz
