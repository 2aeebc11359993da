// Samples of one channel, or of two channels side by side in one register, held in double
// precision with values that floats can hold: the filters compute in double and round every
// result to float, so both channels of a stereo filter can run with one instruction per step.
// Each lane computes exactly what a scalar would.
#pragma once

// The one place that knows the processor: SSE2 on x86-64, NEON on AArch64.
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#else
#error "Lanes are written for x86-64 (SSE2) and AArch64 (NEON)"
#endif

#include <array>
#include <type_traits>

namespace ondrel {

using Double2 = double __attribute__((vector_size(16)));

template <int Channels>
using Lanes = std::conditional_t<Channels == 1, double, Double2>;

inline double roundToFloat(double x) { return double(float(x)); }

#if defined(__SSE2__)
// The conversion intrinsics rather than vector casts: a cast through a two-float vector costs
// an extra instruction that clears the unused upper half, on every section's recurrence.
inline Double2 roundToFloat(Double2 x) { return Double2(_mm_cvtps_pd(_mm_cvtpd_ps(__m128d(x)))); }
#else
// One narrowing and one widening instruction, rounding to nearest even as the scalar cast does.
inline Double2 roundToFloat(Double2 x) { return Double2(vcvt_f64_f32(vcvt_f32_f64(float64x2_t(x)))); }
#endif

inline float lane(double x, int) { return float(x); }
inline float lane(Double2 x, int c) { return float(x[c]); }
inline void setLane(double& x, int, float value) { x = value; }
inline void setLane(Double2& x, int c, float value) { x[c] = value; }

template <int Channels>
Lanes<Channels> widen(const std::array<float, Channels>& samples) {
    if constexpr (Channels == 1) {
        return samples[0];
    } else {
#if defined(__SSE2__)
        return Double2(
            _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(samples[0]), _mm_set_ss(samples[1]))));
#else
        return Double2(vcvt_f64_f32(vset_lane_f32(samples[1], vdup_n_f32(samples[0]), 1)));
#endif
    }
}

template <int Channels>
std::array<float, Channels> narrow(Lanes<Channels> wide) {
    if constexpr (Channels == 1) {
        return {float(wide)};
    } else {
#if defined(__SSE2__)
        const __m128 rounded = _mm_cvtpd_ps(__m128d(wide));
        return {_mm_cvtss_f32(rounded), _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1))};
#else
        const float32x2_t rounded = vcvt_f32_f64(float64x2_t(wide));
        return {vget_lane_f32(rounded, 0), vget_lane_f32(rounded, 1)};
#endif
    }
}

}  // namespace ondrel
