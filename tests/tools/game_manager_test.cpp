// The ball colour table of the game manager.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tools_fixture.h"

namespace tools_test {
namespace {

// The colours of the table share an alpha of 0.01, black included, so a colour with the right red,
// green and blue but an alpha of 1 does not pass.
host::Color Rgb(float _r, float _g, float _b) { return {_r, _g, _b, 0.01f}; }

TEST_F(ToolsTest, TheDecadeTableColoursEveryNumberByItsDecade) {
  // A default colour, without the table's alpha. It is the answer expected for negative numbers.
  const host::Color white{};
  const host::Color black = Rgb(0.0f, 0.0f, 0.0f);
  struct Case {
    int value;
    host::Color colour;
  };
  // Each decade is checked at its first and last number, so a limit that is off by one shows up:
  // 29 and 30 must differ. From 100 on the answer is black, and the largest and smallest int prove
  // that no value falls outside the rules.
  const std::vector<Case> cases = {{0, Rgb(0.902f, 0.902f, 0.902f)},
                                   {9, Rgb(0.902f, 0.902f, 0.902f)},
                                   {10, Rgb(0.157f, 0.812f, 0.82f)},
                                   {19, Rgb(0.157f, 0.812f, 0.82f)},
                                   {20, Rgb(0.796f, 0.157f, 0.82f)},
                                   {29, Rgb(0.796f, 0.157f, 0.82f)},
                                   {30, Rgb(0.11f, 0.89f, 0.141f)},
                                   {39, Rgb(0.11f, 0.89f, 0.141f)},
                                   {40, Rgb(0.89f, 0.878f, 0.11f)},
                                   {49, Rgb(0.89f, 0.878f, 0.11f)},
                                   {50, Rgb(0.071f, 0.145f, 0.929f)},
                                   {59, Rgb(0.071f, 0.145f, 0.929f)},
                                   {60, Rgb(0.788f, 0.149f, 0.149f)},
                                   {69, Rgb(0.788f, 0.149f, 0.149f)},
                                   {70, Rgb(0.749f, 0.576f, 0.086f)},
                                   {79, Rgb(0.749f, 0.576f, 0.086f)},
                                   {80, Rgb(0.443f, 0.443f, 0.443f)},
                                   {89, Rgb(0.443f, 0.443f, 0.443f)},
                                   {90, Rgb(0.125f, 0.137f, 0.137f)},
                                   {99, Rgb(0.125f, 0.137f, 0.137f)},
                                   {100, black},
                                   {12345, black},
                                   {INT_MAX, black},
                                   {-1, white},
                                   {-99, white},
                                   {INT_MIN, white}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(manager->GetColourFromNumber(c.value), c.colour);
  }
}

TEST_F(ToolsTest, TheFirstAuthoredRangeHoldingTheNumberWins) {
  const host::Color red{1, 0, 0, 1};
  const host::Color yellow{1, 1, 0, 1};
  const host::Color green{0, 1, 0, 1};
  // The third range overlaps both others on purpose. Both the second and the third hold 10, and
  // both the first and the third hold 9 and 5, so the results depend on the order of the entries,
  // not on the narrowest range.
  manager->m_BallColourValues = {{{1, 9}, red}, {{10, 19}, yellow}, {{5, 15}, green}};
  EXPECT_EQ(manager->GetColourFromNumber(10), yellow);
  EXPECT_EQ(manager->GetColourFromNumber(9), red);
  EXPECT_EQ(manager->GetColourFromNumber(5), red);  // overlaps: the earlier entry
  EXPECT_EQ(manager->GetColourFromNumber(0), host::Color{});
  EXPECT_EQ(manager->GetColourFromNumber(20), host::Color{});
  // An empty list gives the default colour. It does not bring back the decade table, which has a
  // grey for 5.
  manager->m_BallColourValues.clear();
  EXPECT_EQ(manager->GetColourFromNumber(5), host::Color{});
}

}  // namespace
}  // namespace tools_test
