/*
 * Turns 64-bit draws into integers and floats, both for separate Rng values and for one generator
 * shared by the process. A seed is spread over the four state words, next64() steps them, and the
 * range and unit functions map its result. Shared draws go through seededGlobal(), which takes the
 * mutex and seeds from entropy if nothing has seeded yet. Seeding again restarts the sequence.
 */
#include "host/random.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace host {
namespace {

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// k must be 1 to 63, since a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

int32_t rangeInt(Rng& rng, int32_t min, int32_t max) {
  if (max <= min) return min;
  // The span of two int32 values always fits in uint32.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // For range(1, 7) the span is 6, the offset 0 to 5 and the result 1 to 6.
  const uint32_t offset = boundedDraw([&rng] { return rng.next64(); }, span);
  return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

struct Global {
  std::mutex mutex;
  Rng rng{0};
  uint64_t seed = 0;
  bool seeded = false;
  std::optional<uint64_t> fixed;
};

// Built on first use, so static initialisers elsewhere may draw from it.
Global& global() {
  static Global g;
  return g;
}

std::atomic<uint64_t> entropyCalls{0};

uint64_t gatherEntropy() {
  const auto ticks =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  uint64_t mix = static_cast<uint64_t>(ticks);
  uint64_t device = 0;
  try {
    std::random_device rd;
    device = (uint64_t{rd()} << 32) ^ uint64_t { rd() };
  } catch (const std::exception&) {
    // No entropy source: the tick count and the call counter still give
    // distinct seeds within one process.
  }
  uint64_t x = mix ^ rotl(device, 17) ^ (entropyCalls.fetch_add(1) * 0xd1b54a32d192ed03ULL);
  return splitmix64(x);
}

// The caller must hold g.mutex.
void seedLocked(Global& g, uint64_t seed) {
  g.rng = Rng(seed);
  g.seed = seed;
  g.seeded = true;
}

// Hands the held lock back through the parameter, so the caller must keep it for as long as it
// uses the reference.
Global& seededGlobal(std::unique_lock<std::mutex>& lock) {
  Global& g = global();
  lock = std::unique_lock(g.mutex);
  if (!g.seeded) seedLocked(g, gatherEntropy());
  return g;
}

}  // namespace

Rng::Rng(uint64_t seed) {
  uint64_t x = seed;
  // Each call advances x, so the four words differ and the state cannot be all zeros, which the
  // engine would never leave, even for seed 0.
  for (uint64_t& s : state_) s = splitmix64(x);
}

uint64_t Rng::next64() {
  const uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int32_t Rng::range(int32_t min, int32_t max) { return rangeInt(*this, min, max); }
float Rng::range(float min, float max) { return mapToRange(value01(), min, max); }
float Rng::value01() { return unitFromBits(next64()); }

float unitFromBits(uint64_t bits) {
  // 16777215; a float holds every whole number up to this exactly.
  constexpr float top = static_cast<float>((uint32_t{1} << 24) - 1);
  return static_cast<float>(bits >> 40) / top;
}

float mapToRange(float u, float min, float max) { return std::lerp(min, max, u); }

uint64_t Random::seedFromEntropy() {
  const uint64_t s = gatherEntropy();
  seed(s);
  return s;
}

void Random::seed(uint64_t value) {
  Global& g = global();
  std::lock_guard lock(g.mutex);
  seedLocked(g, value);
}

void Random::fixSeed(std::optional<uint64_t> value) {
  Global& g = global();
  std::lock_guard lock(g.mutex);
  g.fixed = value;
  // nullopt only lifts the fix; the running sequence carries on.
  if (value) seedLocked(g, *value);
}

std::optional<uint64_t> Random::fixedSeed() {
  Global& g = global();
  std::lock_guard lock(g.mutex);
  return g.fixed;
}

uint64_t Random::seedAtStart() {
  // fixedSeed() releases the mutex before seed() takes it again.
  if (const auto f = fixedSeed()) {
    seed(*f);
    return *f;
  }
  return seedFromEntropy();
}

uint64_t Random::seedValue() {
  std::unique_lock<std::mutex> lock;
  return seededGlobal(lock).seed;
}

uint64_t Random::next64() {
  std::unique_lock<std::mutex> lock;
  return seededGlobal(lock).rng.next64();
}

int32_t Random::range(int32_t min, int32_t max) {
  std::unique_lock<std::mutex> lock;
  return seededGlobal(lock).rng.range(min, max);
}

float Random::range(float min, float max) {
  std::unique_lock<std::mutex> lock;
  return seededGlobal(lock).rng.range(min, max);
}

float Random::value01() {
  std::unique_lock<std::mutex> lock;
  return seededGlobal(lock).rng.value01();
}

// Uses up one shared draw, so adding a call shifts all later ones.
uint64_t Random::deriveSeed() { return next64(); }

}  // namespace host
