// The wheel tool: the strip layout, the flick's speed and turn, the resting
// angle and the next spin's start, the winner under the pointer, the fair
// spin, and the stored segment count.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "animation/CRotateTransformAnimate.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/random.h"
#include "tools/CSpinTheWheel.h"
#include "tools_fixture.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using Layout = CSpinTheWheel::Layout;

struct FixedSeed {
  explicit FixedSeed(uint64_t _seed) { host::Random::fixSeed(_seed); }
  ~FixedSeed() { host::Random::fixSeed(std::nullopt); }
  FixedSeed(const FixedSeed&) = delete;
  FixedSeed& operator=(const FixedSeed&) = delete;
};

TEST(WheelLayout, GivesStripsStepAndFirstAnglesPerCount) {
  struct Row {
    int count;
    int strips;
    float step;
    float first;
    float second;
  };
  const float div7 = 360.0f / 7.0f;
  const std::array<Row, 5> rows{{{4, 18, 2.5f, -20.0f, -17.5f},
                                 {7, 11, div7 / 22.0f, 2.5f - div7 / 4.0f, 2.5f - div7 / 4.0f + div7 / 22.0f},
                                 {20, 4, 2.25f, -2.0f, 0.25f},
                                 {30, 3, 2.0f, -0.5f, 1.5f},
                                 {50, 2, 1.8f, 0.7f, 2.5f}}};
  for (const Row& r : rows) {
    const Layout l = CSpinTheWheel::ComputeLayout(r.count);
    EXPECT_EQ(l.stripsPerSegment, r.strips) << r.count;
    EXPECT_NEAR(l.step, r.step, 1e-5f) << r.count;
    EXPECT_NEAR(l.firstAngle, r.first, 1e-5f) << r.count;
    EXPECT_NEAR(l.firstAngle + l.step, r.second, 1e-5f) << r.count;
    // Every layout spans 180 degrees in all.
    EXPECT_NEAR(static_cast<float>(r.count * l.stripsPerSegment) * l.step, 180.0f, 1e-3f) << r.count;
  }
  // A count of 0 or below is one segment, never a division by zero.
  EXPECT_EQ(CSpinTheWheel::ComputeLayout(0).count, 1);
  EXPECT_EQ(CSpinTheWheel::ComputeLayout(-5).stripsPerSegment, 72);
}

TEST(WheelFlick, SpeedFollowsTheDragsDuration) {
  const std::array<std::pair<float, float>, 6> rows{{{0.1f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {2.0f, 0.25f}, {0.0f, 0.75f}}};
  for (const auto& [time, speed] : rows) EXPECT_NEAR(CSpinTheWheel::FlickSpeed(time), speed, 1e-6f) << time;
}

TEST(WheelWinner, IsTheSegmentUnderThePointerAtItsBoundaries) {
  // 4 segments: segment i covers strip angles [-20 + 45 i, -20 + 45 (i + 1)) on
  // each side; the wheel turned by R shows strip angle -R at the pointer.
  const Layout l = CSpinTheWheel::ComputeLayout(4);
  struct Row {
    float wheel;
    int segment;
  };
  const std::array<Row, 9> rows{{{20.0f, 0},          // exactly on the first boundary
                                 {20.01f, 3},         // just before it (strip angle -20.01 = 159.99)
                                 {19.99f, 0},
                                 {-25.0f, 1},         // exactly on the second
                                 {-24.99f, 0},
                                 {-25.01f, 1},
                                 {200.0f, 0},         // the opposite side holds the same segments
                                 {-115.0f + 360.0f, 3},
                                 {-114.99f, 2}}};
  for (const Row& r : rows) EXPECT_EQ(CSpinTheWheel::SegmentAtPointer(l, r.wheel), r.segment) << r.wheel;
}

// A wheel as its scene lays it out: the tool's object holds the slider (2 to
// 36 at 6), the swiper, the wheel with its rotation animator (an ease-out of
// one turn unit over 2 s) and the result label; an inactive template holds
// the strip.
class WheelTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    game->m_LogSettings.m_LogTypes = 0;
    host::SceneObject& toolObject = world.createObject("Wheel");
    toolObject.setActive(false);
    tool = &toolObject.addComponent<CSpinTheWheel>();
    tool->m_SavedSettingVar = "wheel";
    slider = &world.createObject("Slider", &toolObject).addComponent<CSlider>();
    slider->m_MinMaxValues = {2.0f, 36.0f};
    slider->m_ActualValue = 6.0f;
    tool->m_Slider = slider;
    swiper = &world.createObject("Swiper", &toolObject).addComponent<CSwiper>();
    tool->m_Swiper = swiper;
    center = &world.createObject("Center", &toolObject);
    rotation = &center->addComponent<CRotateTransformAnimate>();
    rotation->m_Animate = host::Curve::easeInOut(0.0f, 0.0f, 2.0f, 1.0f);
    tool->m_WheelRotationComp = rotation;
    tool->m_WheelCenter = center;
    tool->m_ResultLabel = &world.createObject("Result", &toolObject).addComponent<CBaseBitmapFont>();
    host::SceneObject& templates = world.createObject("[Templates]");
    templates.setActive(false);
    host::SceneObject& strip = world.createObject("Strip", &templates);
    strip.addComponent<CSprite>();
    tool->m_SegmentPrefab = &strip;
    MessageData done;
    done.m_Script = tool;
    done.m_Method = "FinishedSpinning";
    rotation->m_OnFinishedAnim.push_back(done);
  }

  void ShowTool() {
    tool->object().setActive(true);
    frame(0.02f);
    ASSERT_TRUE(tool->IsLoaded());
    tool->AppLoaded();
  }
  // Runs fixed steps until the wheel rests (at most 20 s).
  void SpinToRest(float _time, float _length) {
    tool->Spin(_time, _length);
    ASSERT_EQ(tool->m_WheelState, CSpinTheWheel::_State::Spinning);
    for (int i = 0; i < 1000 && tool->m_WheelState == CSpinTheWheel::_State::Spinning; ++i) frame(0.02f);
    ASSERT_EQ(tool->m_WheelState, CSpinTheWheel::_State::Loaded);
  }
  static float Wrap(float _a) { return std::fmod(std::fmod(_a, 360.0f) + 360.0f, 360.0f); }
  int ActiveStrips() const {
    int n = 0;
    for (const auto& s : tool->m_Segments) n += s->object().activeSelf() ? 1 : 0;
    return n;
  }

  CSpinTheWheel* tool = nullptr;
  CSlider* slider = nullptr;
  CSwiper* swiper = nullptr;
  host::SceneObject* center = nullptr;
  CRotateTransformAnimate* rotation = nullptr;
};

TEST_F(WheelTest, LoadsBuildsEnoughStripsAndLaysOutEveryCountWhole) {
  ShowTool();
  // 35 segments need 35 x 3 = 105 strips, more than the bare stock of 100.
  ASSERT_GE(tool->m_Segments.size(), 105u);
  EXPECT_EQ(tool->m_Segments[0]->object().name(), "Segment_1");
  EXPECT_FLOAT_EQ(tool->m_Segments[99]->m_ZOrder, 5.0f);
  for (int count : {2, 3, 7, 12, 20, 30, 34, 35, 36}) {
    slider->SetValue(static_cast<float>(count));
    tool->UpdateSegments();
    const Layout l = CSpinTheWheel::ComputeLayout(count);
    EXPECT_EQ(ActiveStrips(), count * l.stripsPerSegment) << count;
    const CSprite& last = *tool->m_Segments[static_cast<size_t>(count * l.stripsPerSegment - 1)];
    EXPECT_NEAR(Wrap(last.object().localEulerAngles().z), Wrap(l.firstAngle + 180.0f - l.step), 1e-2f) << count;
  }
  // Out of the slider's range: clamped before any division.
  slider->m_ActualValue = 500.0f;
  tool->UpdateSegments();
  EXPECT_EQ(tool->m_SegmentCount, 36);
  slider->m_ActualValue = 0.0f;
  tool->UpdateSegments();
  EXPECT_EQ(tool->m_SegmentCount, 2);
}

TEST_F(WheelTest, ColoursWrapByTheListAndAlphaWaitsForAppLoaded) {
  manager->m_BallColourValues.resize(3);
  for (size_t i = 0; i < 3; ++i) manager->m_BallColourValues[i].m_Colour = host::Color(0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 0.5f);
  tool->object().setActive(true);
  frame(0.02f);
  const auto stripOf = [&](int _segment) -> const CSprite& {
    return *tool->m_Segments[static_cast<size_t>(_segment * tool->m_AngleStripCount)];
  };
  EXPECT_FLOAT_EQ(stripOf(4).m_ColourAndMaterial.m_Colour.r, 0.2f);  // segment 4 uses entry 4 mod 3
  EXPECT_FLOAT_EQ(stripOf(4).m_ColourAndMaterial.m_Colour.a, 0.0f);
  slider->SetValue(8.0f);
  tool->UpdateSegments();
  EXPECT_EQ(prefs().getString("wheel"), "6");  // not stored before AppLoaded
  tool->AppLoaded();
  EXPECT_FLOAT_EQ(stripOf(5).m_ColourAndMaterial.m_Colour.a, 1.0f);
  EXPECT_EQ(prefs().getString("wheel"), "8");
  manager->m_BallColourValues.clear();  // no list: white
  tool->UpdateSegments();
  EXPECT_FLOAT_EQ(stripOf(1).m_ColourAndMaterial.m_Colour.g, 1.0f);
}

TEST_F(WheelTest, FlickTurnsByThePartsAmountAndTheNextSpinStartsWhereItEnded) {
  tool->m_ExactFlick = true;
  ShowTool();
  SpinToRest(0.1f, 400.0f);  // -1.5 x 0.75 x 400 = -450
  EXPECT_FLOAT_EQ(rotation->m_Speed, 0.75f);
  EXPECT_FLOAT_EQ(rotation->m_Scale, -450.0f);
  EXPECT_NEAR(tool->m_StartAngle, 270.0f, 1e-2f);
  EXPECT_NEAR(Wrap(center->eulerAngles().z), 270.0f, 1e-2f);
  SpinToRest(2.0f, 200.0f);  // speed 0.25: -75 more, from 270
  EXPECT_FLOAT_EQ(rotation->m_Speed, 0.25f);
  EXPECT_NEAR(tool->m_StartAngle, 195.0f, 1e-2f);
  // The winner is the segment under the pointer at the resting angle, shown as text.
  const int32_t expected = CSpinTheWheel::SegmentAtPointer(CSpinTheWheel::ComputeLayout(6), 195.0f) + 1;
  EXPECT_EQ(tool->m_Winner, expected);
  EXPECT_EQ(tool->m_ResultLabel->m_Settings.m_UnmodifiedText, "Segment " + std::to_string(expected));
}

TEST_F(WheelTest, AFlickWhileSpinningIsIgnored) {
  ShowTool();
  tool->Spin(0.1f, 400.0f);
  const float scale = rotation->m_Scale;
  frame(0.02f);
  tool->Spin(0.1f, 4000.0f);
  EXPECT_EQ(rotation->m_Scale, scale);
  // A count chosen while it turns is laid out once it rests, with each strip's
  // mesh turn cancelling the angle the wheel stands at then.
  slider->SetValue(12.0f);
  tool->UpdateSegments();
  EXPECT_EQ(tool->m_SegmentCount, 6);
  for (int i = 0; i < 1000 && tool->m_WheelState == CSpinTheWheel::_State::Spinning; ++i) frame(0.02f);
  EXPECT_EQ(tool->m_SegmentCount, 12);
  const CSprite& strip = *tool->m_Segments[5];
  EXPECT_NEAR(strip.m_Rotation, Wrap(strip.object().localEulerAngles().z + tool->m_StartAngle), 1e-2f);
}

TEST_F(WheelTest, FairSpinIsUniformAndExactFlickAlwaysWinsTheSame) {
  FixedSeed seed(42);
  ShowTool();  // 6 segments
  const auto winners = [&](bool _exact, int _spins) {
    tool->m_ExactFlick = _exact;
    std::array<int, 6> counts{};
    for (int i = 0; i < _spins; ++i) {
      tool->m_StartAngle = 0.0f;  // the same scripted flick from the same place
      center->setLocalEulerAngles(host::Vec3(0.0f));
      tool->Spin(0.1f, 400.0f);
      // The resting angle straight from the animator's settings: no need to run 2 s each.
      rotation->m_Finished = true;
      rotation->m_AnimStarted = false;
      tool->FinishedSpinning();
      ++counts[static_cast<size_t>(tool->m_Winner - 1)];
    }
    return counts;
  };
  const std::array<int, 6> fair = winners(false, 600);
  double chi = 0.0;
  for (int c : fair) chi += (c - 100.0) * (c - 100.0) / 100.0;
  EXPECT_LT(chi, 20.5) << "chi-square over 5 degrees of freedom (p = 0.001)";
  const std::array<int, 6> exact = winners(true, 50);
  int nonZero = 0;
  for (int c : exact) nonZero += c > 0 ? 1 : 0;
  EXPECT_EQ(nonZero, 1);
}

TEST_F(WheelTest, ATapSpinsWithAMediumFlick) {
  ShowTool();
  swiper->m_DragInfo.m_Length = 2.0f;
  swiper->m_DragInfo.m_Time = 0.05f;
  tool->ReleasedSwipe();
  EXPECT_EQ(tool->m_WheelState, CSpinTheWheel::_State::Spinning);
  EXPECT_LE(rotation->m_Scale, -1.5f * 0.75f * 300.0f);
}

TEST_F(WheelTest, AStoredCountThatDoesNotReadFallsBackAndIsRewritten) {
  prefs().setString("wheel", "lots");
  ShowTool();
  EXPECT_EQ(tool->m_SegmentCount, 6);
  EXPECT_EQ(prefs().getString("wheel"), "6");
  // A stored count above the range is clamped when laid out.
  tool->object().setActive(false);
  frame(0.02f);
  prefs().setString("wheel", "900");
  ShowTool();
  EXPECT_EQ(tool->m_SegmentCount, 36);
}

}  // namespace
}  // namespace tools_test
