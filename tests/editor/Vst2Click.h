// What the VST 2 build of an effect plays for the editor tests' click: the reference that every
// format's output must equal, bit for bit, at the same values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::testing {

// As the tests' hosts render theirs: a one-sample click and a second of silence at 44.1 kHz, in
// blocks of 512, with the VST 2 parameters set to values first. Two channels one after the
// other (a mono effect's second silent).
inline constexpr int32_t kClickFrames = 44100;
std::vector<float> vst2Click(const std::string& plugin, const std::vector<float>& values);

}  // namespace ondrel::testing
