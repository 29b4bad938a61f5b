/*
 * Pins down the static helpers for parsing, random numbers, scene queries and curves, and then the
 * scan that finds the visible part of an image. Deterministic helpers run over tables of inputs
 * and expected results, and a failure prints the input concerned. Random results can't be
 * predicted, so those tests check properties that must hold for each outcome, such as parity or
 * range, over many rounds. The scene tests use small fake components in a world of their own. Two
 * tests change process-wide state, the locale and the random seed, and put it back before they
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <numeric>
#include <string>
#include <vector>

#include "core/Bounds.h"
#include "core/CGraphicInfo.h"
#include "core/Util.h"
#include "core/enums.h"
#include "core_fixture.h"
#include "host/random.h"
#include "host/texture.h"

using host::SceneObject;
using host::Vec3;

namespace {

// ---- parsing ----

TEST(UtilParse, BoolIsTrueOnlyForOneInTheFirstField) {
  // The text before the first comma must be exactly "1". It is not trimmed or read as a number, so
  // " 1", "01" and "10" are all false, and so is "true".
  const std::vector<std::pair<std::string, bool>> cases{
      {"1", true}, {"1,0", true}, {"1,", true},  {"0,1", false}, {"true", false},
      {"", false}, {" 1", false}, {"10", false}, {"01", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Util::ParseBool(text), expected) << '"' << text << '"';
}

TEST(UtilParse, VectorsReadTheLeadingFieldsAndIgnoreTheRest) {
  EXPECT_EQ(Util::Parse2("1.5,2,7"), host::Vec2(1.5f, 2.0f));
  // Unlike the bool parser, number fields accept spaces around them and a leading plus sign.
  EXPECT_EQ(Util::Parse3("-1,+2, 3 "), host::Vec3(-1.0f, 2.0f, 3.0f));
  EXPECT_EQ(Util::Parse4("0.25,-.5,5.,1e2"), host::Vec4(0.25f, -0.5f, 5.0f, 100.0f));
}

TEST(UtilParse, MissingOrBadFieldsThrowNamingTheText) {
  // In turn: too few fields, an empty field, letters after a number, a field that is no number,
  // empty text, and "nan", which common C number parsers would accept.
  const std::vector<std::string> bad{"1,2", "1,,2", "12abc,1,2", "1,2,x", "", "nan,1,2"};
  for (const std::string& text : bad) {
    try {
      (void)Util::Parse3(text);
      ADD_FAILURE() << '"' << text << "\" parsed";
    } catch (const host::ParseError& e) {
      // The message must quote the whole input and not just the field that failed, so for "1,2,x"
      // it has to contain "1,2,x" in quotes.
      EXPECT_NE(std::string(e.what()).find('"' + text + '"'), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW((void)Util::Parse2("12abc"), host::ParseError);
  EXPECT_THROW((void)Util::Parse4("1,2,3"), host::ParseError);
}

TEST(UtilParse, IgnoresACommaDecimalLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool commaLocale = false;
  // Locale names differ between systems, so the first installed one is used. A failed setlocale
  // returns null and leaves the locale as it was.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if ((commaLocale = std::setlocale(LC_ALL, name) != nullptr)) break;
  if (!commaLocale) GTEST_SKIP() << "no comma-decimal locale installed";
  host::Vec2 v{0.0f};
  // A parser that followed the locale would stop at the point in "12.5". The macro catches an
  // exception, so the line that restores the locale runs even if parsing fails.
  EXPECT_NO_THROW(v = Util::Parse2("12.5,0.5"));
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(v, host::Vec2(12.5f, 0.5f));
}

TEST(UtilParse, EnumByExactMemberName) {
  EXPECT_EQ(Util::CheckAndReturnEnum<enums::_DeviceType>("Android"), enums::_DeviceType::Android);
  EXPECT_EQ(Util::CheckAndReturnEnum<enums::_DeviceType>("Amazon"), enums::_DeviceType::Amazon);
  // Matching is case-sensitive, and the text of a number is not accepted in place of a member
  // name.
  EXPECT_THROW((void)Util::CheckAndReturnEnum<enums::_DeviceType>("android"), host::ParseError);
  EXPECT_THROW((void)Util::CheckAndReturnEnum<enums::_DeviceType>("3"), host::ParseError);
}

// ---- random ----

// Swaps of distinct positions flip the permutation's parity one at a time.
bool IsOddPermutation(std::vector<int> v) {
  // Sorts its own copy, sending each value to the index equal to it, and counts the swaps modulo
  // two. {1,2,0} becomes {2,1,0} and then {0,1,2}: two swaps, so even. The input must hold each of
  // 0 to n-1 exactly once, or the loop could index outside the vector or never end.
  bool odd = false;
  for (size_t i = 0; i < v.size(); ++i)
    while (v[i] != static_cast<int>(i)) {
      std::swap(v[i], v[static_cast<size_t>(v[i])]);
      odd = !odd;
    }
  return odd;
}

TEST(UtilRandom, ShuffleDoesExactlyTheAskedSwaps) {
  for (int round = 0; round < 50; ++round) {
    // Two elements have one possible pair, so three swaps always end reversed.
    std::vector<int> two{0, 1};
    Util::ShuffleList(two, 3);
    EXPECT_EQ(two, (std::vector<int>{1, 0}));

    for (int amount = 1; amount <= 6; ++amount) {
      std::vector<int> v(7);
      std::iota(v.begin(), v.end(), 0);
      Util::ShuffleList(v, amount);
      // The order is random but its parity is not: each swap of two different positions flips it,
      // so an odd amount must give an odd permutation. Picking the same position twice would break
      // this now and then, which is why the test repeats many rounds.
      EXPECT_EQ(IsOddPermutation(v), amount % 2 == 1) << "amount " << amount;
    }
  }
}

TEST(UtilRandom, ShuffleWithNoAmountSwapsAtMostOnce) {
  for (const int amount : {0, -4}) {
    for (int round = 0; round < 100; ++round) {
      std::vector<int> v(8);
      std::iota(v.begin(), v.end(), 0);
      Util::ShuffleList(v, amount);
      int moved = 0;
      for (size_t i = 0; i < v.size(); ++i) moved += v[i] != static_cast<int>(i);
      // One swap displaces exactly two elements and no swap displaces none, so another count means
      // more than one swap took place.
      EXPECT_TRUE(moved == 0 || moved == 2) << moved << " moved, amount " << amount;
    }
  }
  // A single element has no second position to swap with, so the call must return the list
  // unchanged and not search for a partner forever.
  std::vector<int> one{7};
  EXPECT_EQ(Util::ShuffleList(one, 5), (std::vector<int>{7}));
}

TEST(UtilRandom, RangeExcludesTheUpperBound) {
  bool sawMin = false, sawTop = false;
  // The range holds four values, -2 to 1. With 400 draws, the chance of missing either end is
  // negligible for a uniform generator.
  for (int i = 0; i < 400; ++i) {
    const int32_t v = Util::RandomRange(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    sawMin |= v == -2;
    sawTop |= v == 1;
  }
  EXPECT_TRUE(sawMin && sawTop);
  // Equal bounds leave an empty range, and the result is then the bound itself.
  EXPECT_EQ(Util::RandomRange(5, 5), 5);
}

TEST(UtilRandom, SeedingKeepsAFixedSeed) {
  Util::BuildRandomSeed();
  EXPECT_EQ(Util::m_OriginalRandomState, host::Random::seedValue());

  host::Random::fixSeed(1234);
  // Drawing a number moves the generator on, so the checks below show that rebuilding goes back to
  // the fixed seed and does not record the current position.
  host::Random::next64();
  Util::BuildRandomSeed();
  EXPECT_EQ(Util::m_OriginalRandomState, 1234u);
  EXPECT_EQ(host::Random::seedValue(), 1234u);
  const uint64_t first = host::Random::next64();
  Util::BuildRandomSeed();
  EXPECT_EQ(host::Random::next64(), first);
  // Lifts the fixed seed so that later tests don't inherit it. The next rebuild must then pick
  // something other than 1234.
  host::Random::fixSeed(std::nullopt);
  Util::BuildRandomSeed();
  EXPECT_NE(Util::m_OriginalRandomState, 1234u);
}

// ---- scene ----

struct FakeBounds : host::Component, IMeshBounds {
  HOST_COMPONENT(FakeBounds, host::Component)

 public:
  Vec3 m_Min{0.0f}, m_Max{0.0f};
  bool m_HasMesh = true;
  // The corners are written even when the result is false, so a caller has to look at the return
  // value before using them.
  bool GetWorldBounds(Vec3& _min, Vec3& _max) const override {
    _min = m_Min;
    _max = m_Max;
    return m_HasMesh;
  }
};

struct Marker : host::Component {
  HOST_COMPONENT(Marker, host::Component)
};

using UtilScene = CoreTest;

TEST_F(UtilScene, ClickHitTestUsesOnlyXAndY) {
  SceneObject& sprite = world.createObject("Sprite");
  sprite.addComponent<Marker>();
  FakeBounds& bounds = sprite.addComponent<FakeBounds>();
  bounds.m_Min = {-1.0f, -2.0f, 4.0f};
  bounds.m_Max = {1.0f, 2.0f, 6.0f};

  // The box spans z from 4 to 6, yet points far outside that still hit. Edges count as inside: (1,
  // -2) hits, while x = 1.01 misses.
  const std::vector<std::pair<Vec3, bool>> cases{
      {{0.0f, 0.0f, 5.0f}, true},    {{0.5f, 1.5f, -1000.0f}, true}, {{0.0f, 0.0f, 1e9f}, true},
      {{1.0f, -2.0f, 0.0f}, true},   {{1.01f, 0.0f, 5.0f}, false},   {{0.0f, -2.1f, 5.0f}, false},
      {{-5.0f, 10.0f, 5.0f}, false},
  };
  for (const auto& [point, hit] : cases)
    EXPECT_EQ(Util::IsClickWithinArea(point, &sprite), hit) << point.x << "," << point.y << "," << point.z;

  // The stored corners still contain the point tested next, so the miss can come from nothing but
  // the false result.
  bounds.m_HasMesh = false;
  EXPECT_FALSE(Util::IsClickWithinArea({0.0f, 0.0f, 5.0f}, &sprite));
  EXPECT_FALSE(Util::IsClickWithinArea({0.0f, 0.0f, 0.0f}, nullptr));
  SceneObject& plain = world.createObject("Plain");
  plain.addComponent<Marker>();
  EXPECT_FALSE(Util::IsClickWithinArea({0.0f, 0.0f, 0.0f}, &plain));
}

TEST_F(UtilScene, ClickHitTestAsksTheFirstMesh) {
  SceneObject& sprite = world.createObject("Sprite");
  // The order of adding matters: the first box is small and the second is large. The point (5, 5)
  // lies in the second alone and must miss.
  FakeBounds& first = sprite.addComponent<FakeBounds>();
  FakeBounds& second = sprite.addComponent<FakeBounds>();
  first.m_Min = {0.0f, 0.0f, 0.0f};
  first.m_Max = {1.0f, 1.0f, 0.0f};
  second.m_Min = {-10.0f, -10.0f, 0.0f};
  second.m_Max = {10.0f, 10.0f, 0.0f};
  EXPECT_TRUE(Util::IsClickWithinArea({0.5f, 0.5f, 0.0f}, &sprite));
  EXPECT_FALSE(Util::IsClickWithinArea({5.0f, 5.0f, 0.0f}, &sprite));
}

TEST_F(UtilScene, ChildrenWithoutTheComponentHideTheirSubtree) {
  SceneObject& root = world.createObject("root");
  SceneObject& a = world.createObject("a", &root);
  SceneObject& a1 = world.createObject("a1", &a);
  SceneObject& a2 = world.createObject("a2", &a);
  SceneObject& a2x = world.createObject("a2x", &a2);
  SceneObject& b = world.createObject("b", &root);
  SceneObject& b1 = world.createObject("b1", &b);
  // a2 is left out on purpose. Its child a2x has the component but can't be reached from root,
  // because the walk stops at a2.
  for (SceneObject* o : {&root, &a, &a1, &a2x, &b, &b1}) o->addComponent<Marker>();
  b1.setActive(false);

  // The start object is not listed, each parent comes before its children, and the inactive b1 is
  // still included.
  const std::vector<SceneObject*> expected{&a, &a1, &b, &b1};
  EXPECT_EQ(Util::GetAllChildren<Marker>(&root), expected);
  // The start object itself does not need the component for its children to be searched.
  EXPECT_EQ(Util::GetAllChildren<Marker>(&a2), std::vector<SceneObject*>{&a2x});
  EXPECT_TRUE(Util::GetAllChildren<Marker>(nullptr).empty());
}

TEST_F(UtilScene, SceneListingSkipsHiddenObjects) {
  SceneObject& shown = world.createObject("shown");
  world.createObject("child", &shown);
  SceneObject& inactive = world.createObject("inactive");
  inactive.setActive(false);
  world.createObject("locked").setHideFlags(host::NotEditable);
  world.createObject("transient").setHideFlags(host::HideAndDontSave);

  auto names = [](const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (const SceneObject* o : objects) out.push_back(o->name());
    // Sorted so that the comparison does not depend on the order in which the scene lists its
    // objects.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Util::GetAllObjectsInScene(false)), (std::vector<std::string>{"child", "inactive", "shown"}));
  // With true, only objects without a parent are returned, so "child" drops out. Being inactive
  // does not hide an object in either mode.
  EXPECT_EQ(names(Util::GetAllObjectsInScene(true)), (std::vector<std::string>{"inactive", "shown"}));
}

TEST_F(UtilScene, ResetScaleReachesDescendantsOnlyWhenRecursive) {
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = world.createObject("child", &parent);
  SceneObject& grandchild = world.createObject("grandchild", &child);
  for (SceneObject* o : {&parent, &child, &grandchild}) o->setLocalScale({2.0f, 3.0f, 4.0f});

  Util::ResetScale(&parent, false);
  EXPECT_EQ(parent.localScale(), Vec3(1.0f));
  EXPECT_EQ(child.localScale(), Vec3(2.0f, 3.0f, 4.0f));
  Util::ResetScale(&parent, true);
  EXPECT_EQ(child.localScale(), Vec3(1.0f));
  EXPECT_EQ(grandchild.localScale(), Vec3(1.0f));
  Util::ResetScale(nullptr, true);
}

TEST(UtilCurve, MaxTimeIsTheLatestKey) {
  EXPECT_EQ(Util::GetMaxTime(host::Curve{}), 0.0f);
  // The keys are given out of time order, and the answer is the largest time, 2, not that of the
  // last key passed in.
  EXPECT_EQ(Util::GetMaxTime(host::Curve({{0.5f, 1.0f}, {2.0f, 0.0f}, {1.5f, 3.0f}})), 2.0f);
  EXPECT_EQ(Util::GetMaxTime(host::Curve::linear(0.0f, 0.0f, 0.25f, 1.0f)), 0.25f);
}

// ---- trim scan ----

std::shared_ptr<host::Texture> ImageWithOpaque(int w, int h, const std::vector<std::pair<int, int>>& opaque) {
  auto texture = host::Texture::create(w, h);
  // An alpha of 1 out of 255 is enough for the scan to count a pixel as opaque.
  for (const auto& [x, y] : opaque) texture->setPixel(x, y, {255, 255, 255, 1});
  return texture;
}

TEST(TrimScan, BoundsOfTheOpaquePixels) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> opaque;
    host::Vec4 bounds;
    host::Vec2 size;
  };
  // Bounds are min x, min y, max x, max y with both ends included, so each side is max - min + 1.
  // Pixels (1,2) and (3,1) give bounds 1, 1, 3, 2 and a size of 3 by 2. With column 0 alone, the
  // max x of 0 is replaced by 3, so the width becomes 4 while the height stays 1.
  const std::vector<Case> cases{
      {"one pixel", {{2, 1}}, {2, 1, 2, 1}, {1, 1}},
      {"two corners", {{1, 2}, {3, 1}}, {1, 1, 3, 2}, {3, 2}},
      {"fully transparent", {}, {0, 0, 3, 3}, {4, 4}},
      // A max of 0 reads as "none found": the max side spans the image.
      {"only column 0 and row 0", {{0, 0}}, {0, 0, 3, 3}, {4, 4}},
      {"only column 0", {{0, 2}}, {0, 2, 3, 2}, {4, 1}},
  };
  for (const Case& c : cases) {
    CGraphicInfo info;
    info.m_Texture = ImageWithOpaque(4, 4, c.opaque);
    info.GetTrimValues();
    EXPECT_EQ(info.m_TrimBoundaries, c.bounds) << c.name;
    EXPECT_EQ(info.m_TrimmedSize, c.size) << c.name;
    EXPECT_EQ(info.m_TotalSize, c.size.x * c.size.y) << c.name;
    EXPECT_EQ(info.m_OriginalSize, host::Vec2(4, 4)) << c.name;
  }
}

TEST(TrimScan, RecordIsResetAndNamedAfterTheLastBackslash) {
  CGraphicInfo info;
  info.m_Texture = ImageWithOpaque(8, 2, {{5, 1}});
  // The rotation and sheet position are filled with stale values to show that the scan resets
  // them.
  info.m_Rotated = true;
  info.m_PositionOnSheet = {30.0f, 40.0f};
  info.m_FullFilename = "C:\\art\\balls\\ball_red.png";
  info.GetTrimValues();
  EXPECT_EQ(info.m_Filename, "ball_red.png");
  EXPECT_FALSE(info.m_Rotated);
  EXPECT_EQ(info.m_PositionOnSheet, host::Vec2(0.0f));
  EXPECT_EQ(info.m_OriginalSize, host::Vec2(8, 2));

  // A forward slash is not a separator here, so the whole path becomes the name.
  info.m_FullFilename = "art/ball.png";
  info.GetTrimValues();
  EXPECT_EQ(info.m_Filename, "art/ball.png");

  // Without a texture the name stays empty even though the path contains a backslash.
  CGraphicInfo empty;
  empty.m_FullFilename = "a\\b.png";
  empty.GetTrimValues();
  EXPECT_EQ(empty.m_Filename, "");
  EXPECT_EQ(empty.m_OriginalSize, host::Vec2(0.0f));
}

}  // namespace
