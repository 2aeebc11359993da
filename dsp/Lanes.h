// Samples of one channel, or of two channels side by side in one register, held in double
// precision with values that floats can hold: the filters compute in double and round every
// result to float, so both channels of a stereo filter can run with one instruction per step.
// Each lane computes exactly what a scalar would.
#pragma once

#include <emmintrin.h>

#include <array>
#include <type_traits>

namespace ondrel {

using Double2 = double __attribute__((vector_size(16)));

template <int Channels>
using Lanes = std::conditional_t<Channels == 1, double, Double2>;

inline double roundToFloat(double x) { return double(float(x)); }
// The conversion intrinsics rather than vector casts: a cast through a two-float vector costs
// an extra instruction that clears the unused upper half, on every section's recurrence.
inline Double2 roundToFloat(Double2 x) { return Double2(_mm_cvtps_pd(_mm_cvtpd_ps(__m128d(x)))); }

inline float lane(double x, int) { return float(x); }
inline float lane(Double2 x, int c) { return float(x[c]); }
inline void setLane(double& x, int, float value) { x = value; }
inline void setLane(Double2& x, int c, float value) { x[c] = value; }

template <int Channels>
Lanes<Channels> widen(const std::array<float, Channels>& samples) {
    if constexpr (Channels == 1)
        return samples[0];
    else
        return Double2(
            _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(samples[0]), _mm_set_ss(samples[1]))));
}

template <int Channels>
std::array<float, Channels> narrow(Lanes<Channels> wide) {
    if constexpr (Channels == 1) {
        return {float(wide)};
    } else {
        const __m128 rounded = _mm_cvtpd_ps(__m128d(wide));
        return {_mm_cvtss_f32(rounded), _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1))};
    }
}

}  // namespace ondrel
