// Checks that today's VST3 and CLAP bindings are known to fail (issue 25). Each stays false, and
// its check out of the targets, until the binding's fix lands; then set it to true, and from
// that build on the targets and their seed corpora check it.
#pragma once

namespace ondrel::fuzz {

// VST3 stores a parameter point that is NaN or infinite as a float (or too large for one) raw,
// and getState then writes a record that setState refuses. False: a saved state must load back
// only while every parameter last got a finite value. True: always.
inline constexpr bool kNonFiniteValuesDropped = false;

// VST3 getParamNormalized and plainParamToNormalized answer what they were given (5, -3, NaN).
// True: every answer for one of the plug-in's ids lies within 0..1.
inline constexpr bool kControllerAnswersClamped = false;

// CLAP activate with max_frames 0 succeeds, and the next process call never returns. False:
// activate is always given at least one frame. True: max_frames 0 too, followed by blocks of
// any length.
inline constexpr bool kZeroMaxFramesHandled = false;

}  // namespace ondrel::fuzz
