#pragma once
// Per-sample building blocks shared by the synthesis files: a sine oscillator and an
// exponential decay, both stepped by recurrence so a loop of many notes builds quickly.
#include <cmath>
#include <numbers>

#include "util/rng.h"

namespace yc::synth {

inline constexpr double TAU = 2.0 * std::numbers::pi;

// sin(step * i + phase) for i = 0, 1, 2 ... by rotating a unit vector.
struct Phasor {
  double c, s, dc, ds;
  explicit Phasor(double step, double phase = 0.0)
      : c(std::cos(phase)), s(std::sin(phase)), dc(std::cos(step)), ds(std::sin(step)) {}
  double next() {
    double v = s;
    double nc = c * dc - s * ds;
    s = s * dc + c * ds;
    c = nc;
    return v;
  }
};

// The sine and cosine of a running phase that grows by a small, changing step before each sample.
struct Rotor {
  double c = 1.0, s = 0.0;
  void turn(double d) {
    double sd, cd;
    if (std::fabs(d) <= 0.5) {
      // Taylor series, exact to double precision for steps this small.
      const double d2 = d * d;
      sd = d * (1 - d2 * (1.0 / 6) *
                        (1 - d2 * (1.0 / 20) *
                                 (1 - d2 * (1.0 / 42) *
                                          (1 - d2 * (1.0 / 72) * (1 - d2 * (1.0 / 110) * (1 - d2 * (1.0 / 156)))))));
      cd = 1 -
           d2 * 0.5 *
               (1 - d2 * (1.0 / 12) *
                        (1 - d2 * (1.0 / 30) * (1 - d2 * (1.0 / 56) * (1 - d2 * (1.0 / 90) * (1 - d2 * (1.0 / 132))))));
    } else {
      sd = std::sin(d);
      cd = std::cos(d);
    }
    const double nc = c * cd - s * sd;
    s = s * cd + c * sd;
    c = nc;
  }
};

// exp(-rate * t) at t = i / sample_rate for i = 0, 1, 2 ...
struct Decay {
  double v = 1.0, r;
  Decay(double rate, int sample_rate) : r(std::exp(-rate / sample_rate)) {}
  double next() {
    double x = v;
    v *= r;
    return x;
  }
};

// A uniform draw in [-1, 1] from the noise source.
inline double uniform(util::Rng& rng) { return 2.0 * rng.randf_incl() - 1.0; }

// Sample count of a stretch of sound, truncated as the recipes give it.
inline int count_of(double seconds, int rate) { return static_cast<int>(seconds * rate); }

}  // namespace yc::synth
