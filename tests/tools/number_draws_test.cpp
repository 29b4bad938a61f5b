// The number tools' draws: uniform over a range in either order, no-repeat
// cycles whose orders are all equally likely and whose cost does not grow
// with the range, and sets of distinct numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "support/fixed_seed.h"
#include "tools/NumberDraws.h"

namespace {

using host::test::FixedSeed;
using tools::NumberRange;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(NumberRangeTest, EndsInEitherOrderAndSizesCountedInSixtyFourBits) {
  const struct {
    int32_t a, b;
    NumberRange range;
    uint64_t size;
  } cases[] = {
      {5, 5, {5, 5}, 1},
      {1, 100, {1, 100}, 100},
      {100, 1, {1, 100}, 100},  // a minimum above the maximum: the numbers between them
      {-7, 3, {-7, 3}, 11},
      {kMax - 1, kMax, {kMax - 1, kMax}, 2},  // maximum + 1 would overflow in 32 bits
      {-2000000000, 2000000000, {-2000000000, 2000000000}, 4000000001ull},
      {kMax, kMin, {kMin, kMax}, uint64_t{1} << 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    const NumberRange range = NumberRange::Between(c.a, c.b);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(range.Size(), c.size);
    EXPECT_EQ(range.At(0), c.range.low);
    EXPECT_EQ(range.At(c.size - 1), c.range.high);
  }
}

TEST(NumberDrawsTest, ASingleDrawIsUniformOverTheRangeWithBothEnds) {
  const FixedSeed seed(3);
  std::map<int32_t, int> counts;
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) ++counts[tools::DrawInRange(NumberRange::Between(6, 1))];
  ASSERT_EQ(counts.size(), 6u);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 6);
  // 10,000 expected each; the standard deviation is about 91.
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, kDraws / 6, 450) << value;

  for (int i = 0; i < 100; ++i) EXPECT_EQ(tools::DrawInRange({5, 5}), 5);
  // The top of the 32-bit range is reachable and the bottom stays in range.
  std::set<int32_t> top;
  for (int i = 0; i < 200; ++i) top.insert(tools::DrawInRange({kMax - 1, kMax}));
  EXPECT_EQ(top, (std::set<int32_t>{kMax - 1, kMax}));
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    const int32_t v = tools::DrawInRange({kMin, kMax});
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(NumberDrawsTest, EveryOrderOfANoRepeatCycleIsEquallyLikely) {
  // A shuffle made of an even number of swaps of two positions reaches only
  // half of the orders of three numbers; Fisher-Yates reaches all six.
  const FixedSeed seed(11);
  tools::NoRepeatDraws draws;
  draws.Reset(NumberRange::Between(1, 3));
  std::map<std::vector<int32_t>, int> orders;
  constexpr int kCycles = 12000;
  for (int c = 0; c < kCycles; ++c) {
    std::vector<int32_t> order;
    for (int k = 0; k < 3; ++k) order.push_back(draws.Draw());
    ++orders[order];
    EXPECT_EQ(draws.Remaining(), 0u);
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()), (std::set<int32_t>{1, 2, 3}));
    // 2,000 expected each; the standard deviation is about 41.
    EXPECT_NEAR(count, kCycles / 6, 200);
  }
}

TEST(NumberDrawsTest, ACycleGivesEachNumberOnceThenStartsAgain) {
  const FixedSeed seed(5);
  tools::NoRepeatDraws draws;
  draws.Reset({-2, 2});
  std::multiset<int32_t> first;
  for (int k = 0; k < 5; ++k) first.insert(draws.Draw());
  EXPECT_EQ(first, (std::multiset<int32_t>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(draws.Moved(), 0u);  // nothing is left over from a finished cycle
  const int32_t next = draws.Draw();
  EXPECT_TRUE(draws.Range().Contains(next));
  EXPECT_EQ(draws.Remaining(), 4u);

  // One number: every draw is that number, cycle after cycle.
  draws.Reset({kMax, kMax});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(draws.Draw(), kMax);
}

TEST(NumberDrawsTest, AHugeRangeDrawsWithoutRepeatsHoldingOnlyWhatItDrew) {
  const FixedSeed seed(17);
  tools::NoRepeatDraws draws;
  const NumberRange range = NumberRange::Between(2000000000, -2000000000);
  draws.Reset(range);
  std::set<int32_t> seen;
  constexpr int kDraws = 20000;
  for (int k = 0; k < kDraws; ++k) {
    const int32_t v = draws.Draw();
    ASSERT_TRUE(range.Contains(v)) << v;
    ASSERT_TRUE(seen.insert(v).second) << v << " came twice";
  }
  EXPECT_EQ(draws.Remaining(), range.Size() - kDraws);
  EXPECT_LE(draws.Moved(), static_cast<size_t>(kDraws));

  // The whole 32-bit range, both ends of it.
  draws.Reset({kMin, kMax});
  for (int k = 0; k < 1000; ++k) (void)draws.Draw();
  EXPECT_EQ(draws.Remaining(), (uint64_t{1} << 32) - 1000);
}

TEST(NumberDrawsTest, ADistinctSetHoldsAsManyNumbersAsTheRangeAllowsInEveryOrder) {
  const FixedSeed seed(23);
  const struct {
    NumberRange range;
    uint32_t count;
    size_t size;
  } cases[] = {
      {{1, 3}, 6, 3}, {{1, 36}, 36, 36}, {{1, 49}, 6, 6}, {{7, 7}, 36, 1}, {{1, 10}, 0, 0}, {{kMin, kMax}, 36, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range.low << ".." << c.range.high << " x" << c.count);
    std::vector<int32_t> set;
    tools::DrawDistinct(c.range, c.count, set);
    ASSERT_EQ(set.size(), c.size);
    EXPECT_EQ(std::set<int32_t>(set.begin(), set.end()).size(), c.size) << "a number came twice";
    for (int32_t v : set) EXPECT_TRUE(c.range.Contains(v)) << v;
  }
  // Every order of 1..3 is equally likely.
  std::map<std::vector<int32_t>, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int32_t> set;
    tools::DrawDistinct({1, 3}, 3, set);
    ++orders[set];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
