#pragma once
// The game's random engine: PCG32 with our own mappings to ranges, so that a seed gives
// the same draws with every standard library and on every platform.
#include <cstdint>

namespace yc::util {

class Rng {
 public:
  explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { seed_with(seed); }
  void seed_with(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
  uint64_t state() const { return _state; }
  void set_state(uint64_t s) { _state = s; }

  uint32_t next_u32();
  // Moves on by `n` draws of `next_u32` at once (in about 64 steps, whatever `n`).
  void discard(uint64_t n);
  // Uniform in [0, 1): 24 random bits, so every value is exact in float and double.
  double randf();
  // Uniform in [0, 1].
  double randf_incl();
  // Uniform whole number in [lo, hi] (the bounds swapped when given the wrong way round).
  int64_t randi_range(int64_t lo, int64_t hi);
  // Uniform in [lo, hi).
  double randf_range(double lo, double hi);
  // Uniform whole number in [0, n); 0 when n <= 1.
  uint32_t below(uint32_t n);

 private:
  uint64_t _state = 0;
  uint64_t _inc = 1;
};

}  // namespace yc::util
