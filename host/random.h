#pragma once
// Random numbers. Random is the one process-wide generator that gameplay code
// draws from; it is seeded from the clock and the system entropy source at
// start, or from --seed, which makes a whole run reproducible. Utilities that
// want a generator of their own take a seed from deriveSeed(), so --seed
// reproduces them too. Rng is the same engine as a plain value, usable with
// the standard algorithms.
//
// The engine is xoshiro256** seeded through splitmix64, written out here so a
// seed gives the same sequence with every standard library. Integer ranges
// are unbiased (Lemire's multiply-and-reject), not a modulo.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace host {

class Rng {
 public:
  using result_type = uint64_t;

  explicit Rng(uint64_t seed = 0);

  uint64_t next64();
  // [min, max); max <= min gives min.
  int32_t range(int32_t min, int32_t max);
  // [min, max], both ends reachable.
  float range(float min, float max);
  // [0, 1], both ends reachable.
  float value01();

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  result_type operator()() { return next64(); }

 private:
  std::array<uint64_t, 4> state_{};
};

class Random {
 public:
  Random() = delete;

  // Mixes the steady tick count with std::random_device (and a call counter),
  // so two starts within one millisecond still differ. Returns the new seed.
  static uint64_t seedFromEntropy();
  static void seed(uint64_t seed);
  // A seed fixed for the whole run (--seed, tests): seeds now, and every
  // later seedAtStart() starts again from it instead of from entropy.
  static void fixSeed(std::optional<uint64_t> seed);
  static std::optional<uint64_t> fixedSeed();
  // The seeding of a start: the fixed seed when there is one, else entropy.
  // Returns the seed used.
  static uint64_t seedAtStart();
  // The seed in use; drawing before any seeding seeds from entropy first.
  static uint64_t seedValue();

  static uint64_t next64();
  static int32_t range(int32_t min, int32_t max);
  static float range(float min, float max);
  static float value01();
  static uint64_t deriveSeed();
};

// The mappings the generators use, exposed so their end points can be
// checked without waiting for a one-in-millions draw.
// Uniform in [0, bound) from successive 64-bit draws; bound 0 gives 0.
template <typename Next>
uint32_t boundedDraw(Next&& next, uint32_t bound);
// The top 24 bits of a draw onto [0, 1]: 0 gives exactly 0, all ones exactly 1.
float unitFromBits(uint64_t bits);
// Maps u in [0, 1] onto [min, max] with both ends exact.
float mapToRange(float u, float min, float max);

template <typename Next>
uint32_t boundedDraw(Next&& next, uint32_t bound) {
  if (bound == 0) return 0;
  uint64_t m = (next() >> 32) * uint64_t{bound};
  auto low = static_cast<uint32_t>(m);
  if (low < bound) {
    const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    while (low < threshold) {
      m = (next() >> 32) * uint64_t{bound};
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

}  // namespace host
