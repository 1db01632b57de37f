/*
 * A PCG32 generator whose mappings to ranges all draw from the one 32-bit step. Whole-number draws
 * may take no step at all or several, so a count of such calls does not tell how far the state has
 * moved.
 */
#include "util/rng.h"

#include <utility>

namespace yc::util {

void Rng::seed_with(uint64_t seed, uint64_t stream) {
  _state = 0;
  _inc = (stream << 1u) | 1u;
  next_u32();
  _state += seed;
  next_u32();
}

uint32_t Rng::next_u32() {
  uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _inc;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

// The state after n steps of x -> a x + c is A x + C, where (A, C) is built by squaring the step.
void Rng::discard(uint64_t n) {
  uint64_t mul = 6364136223846793005ULL, add = _inc;
  uint64_t acc_mul = 1, acc_add = 0;
  for (; n > 0; n >>= 1) {
    if (n & 1u) {
      acc_mul *= mul;
      acc_add = acc_add * mul + add;
    }
    // Uses the old mul, so it must come before mul is squared.
    add = (mul + 1) * add;
    mul *= mul;
  }
  _state = acc_mul * _state + acc_add;
}

double Rng::randf() { return static_cast<double>(next_u32() >> 8) / 16777216.0; }

double Rng::randf_incl() { return static_cast<double>(next_u32()) / 4294967295.0; }

uint32_t Rng::below(uint32_t n) {
  if (n <= 1) return 0;
  // Rejection sampling keeps the draw unbiased.
  uint32_t threshold = (0u - n) % n;
  // For n = 10 the threshold is 2^32 mod 10 = 6: draws 0 to 5 are thrown away, and each remainder
  // is left equally often.
  for (;;) {
    uint32_t r = next_u32();
    if (r >= threshold) return r % n;
  }
}

int64_t Rng::randi_range(int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
  if (span == 0) return lo;
  if (span < 0xFFFFFFFFULL) return lo + static_cast<int64_t>(below(static_cast<uint32_t>(span + 1)));
  uint64_t r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
  // For the full 64-bit span, span + 1 would wrap to 0.
  if (span != ~0ULL) r %= (span + 1);
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + r);
}

double Rng::randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

}  // namespace yc::util
