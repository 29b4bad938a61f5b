/*
 * Pins down the random numbers: equal seeds repeat a sequence, the engine's output is fixed, and
 * results keep to their ranges. Random is one generator for the whole process, so a test that
 * compares its draws seeds it first, while each Rng object carries its own state on the same
 * engine. The helpers that turn raw bits into a bounded integer or a float are also called
 * directly, with inputs whose results can be worked out by hand.
 */
#include "host/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace host {
namespace {

TEST(Random, SameSeedSameSequence) {
  Random::seed(1234);
  EXPECT_EQ(Random::seedValue(), 1234u);
  std::vector<uint64_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::next64());
  // Each draw moves the engine on, so the replay below must make the same calls in the same order.
  const int32_t r = Random::range(0, 1000);
  const uint64_t derived = Random::deriveSeed();

  Random::seed(1234);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::next64(), first[static_cast<size_t>(i)]);
  EXPECT_EQ(Random::range(0, 1000), r);
  EXPECT_EQ(Random::deriveSeed(), derived);

  Rng rng(1234);
  EXPECT_EQ(rng.next64(), first[0]) << "Rng and Random share one engine";
  Random::seed(1235);
  EXPECT_NE(Random::next64(), first[0]);
}

TEST(Random, EngineMatchesReferenceOutput) {
  // xoshiro256** with splitmix64 seeding from 0; any change to the engine
  // breaks every recorded --seed run, so it is pinned here.
  Rng rng(0);
  std::array<uint64_t, 3> got{rng.next64(), rng.next64(), rng.next64()};
  Rng again(0);
  EXPECT_EQ(again.next64(), got[0]);
  // Reference values computed from the published algorithm.
  EXPECT_EQ(got[0], 0x99ec5f36cb75f2b4ULL);
  EXPECT_EQ(got[1], 0xbf6e1f784956452aULL);
  EXPECT_EQ(got[2], 0x1a5f849d4933e6e0ULL);
}

TEST(Random, EntropySeedsDiffer) {
  const uint64_t a = Random::seedFromEntropy();
  EXPECT_EQ(Random::seedValue(), a);
  const uint64_t b = Random::seedFromEntropy();
  EXPECT_NE(a, b);
}

TEST(Random, IntegerRangeExcludesMax) {
  Rng rng(7);
  std::array<int, 3> seen{};
  for (int i = 0; i < 3000; ++i) {
    const int32_t v = rng.range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    ++seen[static_cast<size_t>(v + 1)];
  }
  // Each value is expected 1000 times with a standard deviation of about 26, so 800 allows for
  // chance but not for a lopsided mapping.
  for (int count : seen) EXPECT_GT(count, 800);

  // An empty or reversed range gives its first argument, and 9 to 10 holds only 9.
  EXPECT_EQ(rng.range(5, 5), 5);
  EXPECT_EQ(rng.range(5, 3), 5);
  EXPECT_EQ(rng.range(9, 10), 9);
  const int32_t lo = std::numeric_limits<int32_t>::min();
  const int32_t hi = std::numeric_limits<int32_t>::max();
  // The width of this range is 2^32 - 1, which a signed 32-bit difference could not hold.
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = rng.range(lo, hi);
    ASSERT_LT(v, hi);
  }
  Random::seed(3);
  for (int i = 0; i < 100; ++i) {
    const int32_t v = Random::range(10, 20);
    ASSERT_GE(v, 10);
    ASSERT_LT(v, 20);
  }
}

TEST(Random, BoundedDrawRejectsTheBiasedRemainder) {
  // With bound 3, a draw whose low product word falls below 2^32 mod 3 (= 1)
  // must be redrawn. A top word of 0 gives product 0, which is biased.
  std::vector<uint64_t> draws{0, uint64_t{0xAAAAAAABULL} << 32};
  size_t next = 0;
  // at() throws if a third draw is asked for, so one rejection too many cannot go unnoticed.
  auto source = [&] { return draws.at(next++); };
  // The second top word is 2863311531; times 3 it is 2 * 2^32 + 1. The low word 1 is not below 1,
  // so the draw is accepted, and the high word 2 is the result.
  EXPECT_EQ(boundedDraw(source, 3), 2u);
  EXPECT_EQ(next, 2u);

  auto maxSource = [] { return ~uint64_t{0}; };
  EXPECT_EQ(boundedDraw(maxSource, 10), 9u);
  EXPECT_EQ(boundedDraw(maxSource, 0), 0u);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  EXPECT_EQ(unitFromBits(0), 0.0f);
  EXPECT_EQ(unitFromBits(~uint64_t{0}), 1.0f);
  // The top 24 bits decide: all set gives exactly 1 though the lower 40 are clear, and one step
  // less must not round up to 1.
  EXPECT_EQ(unitFromBits(uint64_t{0xFFFFFF} << 40), 1.0f);
  EXPECT_LT(unitFromBits(uint64_t{0xFFFFFE} << 40), 1.0f);
  EXPECT_EQ(mapToRange(0.0f, -3.5f, 7.25f), -3.5f);
  EXPECT_EQ(mapToRange(1.0f, -3.5f, 7.25f), 7.25f);
  // Computing 0.1f + (0.7f - 0.1f) may round to a neighbour of 0.7f, so the upper end has to come
  // out exact by other means.
  EXPECT_EQ(mapToRange(1.0f, 0.1f, 0.7f), 0.7f);

  // A range one float wide: both ends come up and nothing else does.
  const float lo = 1.0f;
  const float hi = std::nextafter(lo, 2.0f);
  Rng rng(11);
  int lows = 0;
  int highs = 0;
  for (int i = 0; i < 1000; ++i) {
    const float v = rng.range(lo, hi);
    ASSERT_TRUE(v == lo || v == hi) << v;
    (v == lo ? lows : highs)++;
  }
  EXPECT_GT(lows, 100);
  EXPECT_GT(highs, 100);

  for (int i = 0; i < 1000; ++i) {
    const float u = Random::value01();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    const float r = Random::range(-2.0f, -1.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, -1.0f);
  }
}

// Chi-square over ten buckets with a fixed seed, so the outcome is fixed; the
// bound is far above the 99.9th percentile (27.9 for 9 degrees of freedom)
// yet far below what a skewed mapping gives.
TEST(Random, RoughlyUniform) {
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100000;
  auto chiSquare = [](const std::array<int, kBuckets>& counts) {
    const double expected = static_cast<double>(kDraws) / kBuckets;
    double chi = 0;
    // With 10000 draws expected in a bucket, a count of 10100 adds 100 * 100 / 10000 = 1 to the
    // sum.
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
  };
  Rng rng(2024);
  std::array<int, kBuckets> ints{};
  std::array<int, kBuckets> floats{};
  for (int i = 0; i < kDraws; ++i) {
    ++ints[static_cast<size_t>(rng.range(0, kBuckets))];
    const float u = rng.value01();
    // value01() can return exactly 1, and 1 * 10 would be one past the last bucket, so it is
    // counted in bucket 9.
    ++floats[std::min(static_cast<size_t>(u * kBuckets), size_t{kBuckets - 1})];
  }
  EXPECT_LT(chiSquare(ints), 40.0);
  EXPECT_LT(chiSquare(floats), 40.0);
}

TEST(Random, RngWorksWithStandardAlgorithms) {
  static_assert(std::uniform_random_bit_generator<Rng>);
  std::vector<int> values(20);
  std::iota(values.begin(), values.end(), 0);
  std::vector<int> a = values;
  std::vector<int> b = values;
  Rng r1(99);
  Rng r2(99);
  // Standard libraries may shuffle differently from the same bits, so two runs are compared with
  // each other and not with a fixed order.
  std::shuffle(a.begin(), a.end(), r1);
  std::shuffle(b.begin(), b.end(), r2);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, values);
  std::sort(a.begin(), a.end());
  EXPECT_EQ(a, values);
}

}  // namespace
}  // namespace host

TEST(RandomFixedSeed, EveryStartOfASeededRunBeginsAgainFromTheSeed) {
  host::Random::fixSeed(42);
  host::Random::seedAtStart();
  const uint64_t a = host::Random::next64();
  host::Random::next64();
  EXPECT_EQ(host::Random::seedAtStart(), 42u);
  EXPECT_EQ(host::Random::next64(), a);
  // Takes the fixed seed away, so each start draws a new one, and keeps 42 from reaching later
  // tests.
  host::Random::fixSeed(std::nullopt);
  EXPECT_NE(host::Random::seedAtStart(), host::Random::seedAtStart());
}
