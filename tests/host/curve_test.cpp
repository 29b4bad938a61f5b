/*
 * Checks piecewise cubic curves, from building them to sampling them. Evaluation is tested from a
 * table of curve, time and expected value that covers clamping, steps, shared keys and curves with
 * one key or none. The other tests build curves through addKey or the constructor and read back
 * key times, length and samples, so ordering and evaluation are checked together.
 */
#include "host/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace host {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Curve, Evaluate) {
  const Curve line = Curve::linear(0, 0, 2, 10);
  // The ease follows 3t² - 2t³: at 0.1 that is 0.03 - 0.002 = 0.028, and at 0.9 it is 2.43 - 1.458
  // = 0.972.
  const Curve ease = Curve::easeInOut(0, 0, 1, 1);
  const Curve step({{0, 1, 0, kInf}, {1, 5, 0, 0}});
  const Curve stepIn({{0, 1, 0, 0}, {1, 5, -kInf, 0}});
  const Curve three({{0, 0, 0, 0}, {1, 10, 0, 0}, {3, -10, 0, 0}});
  const Curve offset = Curve::linear(10, 100, 20, 200);
  struct Case {
    const char* name;
    // Temporaries such as Curve() in the braced table live as long as the table, so this reference
    // stays valid in the loop.
    const Curve& curve;
    float t;
    float expected;
  };
  const Case cases[] = {
      {"linear start", line, 0, 0},
      {"linear midpoint", line, 1, 5},
      {"linear quarter", line, 0.5f, 2.5f},
      {"linear end", line, 2, 10},
      {"clamped before", line, -5, 0},
      {"clamped after", line, 99, 10},
      {"offset linear midpoint", offset, 15, 150},
      {"ease midpoint", ease, 0.5f, 0.5f},
      {"ease slow start", ease, 0.1f, 0.028f},
      {"ease slow end", ease, 0.9f, 0.972f},
      {"step holds first value", step, 0.99f, 1},
      {"step reaches second at its key", step, 1, 5},
      {"infinite in-tangent steps too", stepIn, 0.5f, 1},
      {"second segment of three", three, 2, 0},
      {"exactly on a middle key", three, 1, 10},
      {"constant", Curve::constant(4), -100, 4},
      {"empty", Curve(), 3, 0},
      {"single key", Curve({{5, 7, 1, 1}}), 0, 7},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-5f) << c.name;
  EXPECT_TRUE(std::isnan(line.evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Curve, TangentsScaleWithSegmentLength) {
  // Slope 1 over a 4-unit segment from 0 to 4 is the straight line.
  const Curve c({{0, 0, 1, 1}, {4, 4, 1, 1}});
  // At t = 1 the key values alone give 0.625 and the tangents add 0.09375 * 4 = 0.375. Without the
  // factor 4 the result would be about 0.719. At the midpoint the two equal tangents cancel, so t
  // = 2 alone would not show the scaling.
  for (float t : {0.5f, 1.0f, 2.0f, 3.7f}) EXPECT_NEAR(c.evaluate(t), t, 1e-5f) << t;
}

TEST(Curve, AddKeyKeepsTimeOrder) {
  Curve c;
  EXPECT_EQ(c.length(), 0);
  // The result is the index where the key lands, so 2 and then 0 both give index 0, the later key
  // pushing the earlier one back.
  EXPECT_EQ(c.addKey(2, 20), 0);
  EXPECT_EQ(c.addKey(0, 0), 0);
  EXPECT_EQ(c.addKey(1, 10), 1);
  EXPECT_EQ(c.addKey(3, 30), 3);
  EXPECT_EQ(c.addKey(1, 99), -1) << "an existing time is not replaced";
  EXPECT_EQ(c.addKey(std::numeric_limits<float>::quiet_NaN(), 1), -1);
  EXPECT_EQ(c.keyTimes(), (std::vector<float>{0, 1, 2, 3}));
  EXPECT_EQ(c.keys()[1].value, 10);
  EXPECT_EQ(c.keyCount(), 4u);
  EXPECT_EQ(c.length(), 3);
}

TEST(Curve, ConstructorSortsKeys) {
  // NaN has no place in an ordering, so that key is dropped. Length is the last key's time, 3, not
  // the span from 1 to 3.
  const Curve c({{3, 30}, {1, 10}, {std::numeric_limits<float>::quiet_NaN(), 0}, {2, 20}});
  EXPECT_EQ(c.keyTimes(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(c.length(), 3);
  EXPECT_EQ(c.evaluate(0), 10);
}

TEST(Curve, KeysSharingATimeJump) {
  // Two keys at one time: approaching from the left ends at the first, past
  // it the second holds; no segment of zero length is ever divided.
  const Curve c({{0, 0}, {1, 1}, {1, 5}, {2, 5}});
  EXPECT_TRUE(std::isfinite(c.evaluate(1)));
  EXPECT_NEAR(c.evaluate(1.5f), 5, 1e-5f);
  EXPECT_NEAR(c.evaluate(0.999f), 1, 1e-2f);
}

}  // namespace
}  // namespace host
