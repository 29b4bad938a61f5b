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
#include "graphics/CAtlasManager.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/random.h"
#include "tools/CSpinTheWheel.h"
#include "tools_fixture.h"
#include "widgets/CCheckBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using Layout = CSpinTheWheel::Layout;

using host::test::FixedSeed;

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
  const std::array<std::pair<float, float>, 6> rows{
      {{0.1f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {2.0f, 0.25f}, {0.0f, 0.75f}}};
  for (const auto& [time, speed] : rows) EXPECT_NEAR(CSpinTheWheel::FlickSpeed(time), speed, 1e-6f) << time;
}

TEST(WheelWinner, IsTheSegmentUnderThePointerAtItsBoundaries) {
  // 4 segments of 90 degrees, anticlockwise from the first edge; the pointer
  // is at 0, so an edge at -90 puts it on the second segment's start.
  const Layout l = CSpinTheWheel::ComputeLayout(4);
  struct Row {
    float edge;
    int segment;
  };
  const std::array<Row, 10> rows{{{0.0f, 0},   // exactly on the first edge
                                  {0.01f, 3},  // the edge just past the pointer: the last segment
                                  {-0.01f, 0},
                                  {-90.0f, 1},  // exactly on the second edge
                                  {-89.99f, 0},
                                  {-90.01f, 1},
                                  {270.0f, 1},  // the same edge a turn on
                                  {-270.0f, 3},
                                  {-359.99f, 3},
                                  {725.0f, 3}}};
  for (const Row& r : rows) EXPECT_EQ(CSpinTheWheel::SegmentAtPointer(l, r.edge), r.segment) << r.edge;
}

// A wheel as its scene lays it out: the tool's object holds the slider (2 to
// 36 at 6), the swiper, the wheel with its rotation animator (an ease-out of
// one turn unit over 2 s) and the result label; an inactive template holds
// the strip.
class WheelTest : public ToolsTest {
 protected:
  // A fair spin adds a random turn: one seed for every test, so a wheel that
  // comes to rest within a hair of an edge (where the pointer's segment is a
  // matter of rounding) fails always or never, not now and then.
  FixedSeed seed_{2015};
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
    strip.addComponent<CSprite>().m_Misc.m_Filename = "wheel/strip.png";
    // The strip's image, as the wheel's atlas has it: the wedge in its upper right quarter.
    CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
    CAtlasManager::AtlasData data;
    data.m_Name = data.m_AtlasData = "wheel.xml";
    data.m_AtlasText =
        "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\"><Image id=\"0\" size=\"80,840\" "
        "trim=\"80,840\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"wheel/strip.png\" "
        "pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,1,1\"/></Sheet></Sheets></Settings>";
    atlas.m_AtlasData.push_back(data);
    world.runFrame(0.0f);
    tool->m_SegmentPrefab = &strip;
    host::SceneObject& number = world.createObject("Number", &templates);
    number.addComponent<CBaseBitmapFont>();
    tool->m_NumberPrefab = &number;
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
  // Each shown strip's wedge as drawn, in world space, with its segment
  // (0 based): from its mesh, slots 0 and 1 being the image's top left and
  // right and the apex its middle.
  struct Wedge {
    host::Vec2 apex, top, corner;
    int segment;
  };
  std::vector<Wedge> DrawnWedges() const {
    std::vector<Wedge> out;
    for (size_t s = 0; s < tool->m_Segments.size(); ++s) {
      const CSprite& strip = *tool->m_Segments[s];
      if (!strip.object().activeInHierarchy()) continue;
      const std::vector<host::Vec3>& v = strip.m_InternalQuadData.m_Vertices;
      if (v.size() != 4) continue;
      const auto at = [&](const host::Vec3& _local) {
        const host::Vec3 w = strip.object().transformPoint(_local);
        return host::Vec2(w.x, w.y);
      };
      out.push_back({at((v[0] + v[1] + v[2] + v[3]) * 0.25f), at((v[0] + v[1]) * 0.5f), at(v[1]),
                     static_cast<int>(s) / tool->m_AngleStripCount});
    }
    return out;
  }
  // The segments whose wedges cover the point at _radius in direction
  // _angle (degrees anticlockwise from up) around the wheel's centre.
  std::vector<int> SegmentsAt(const std::vector<Wedge>& _wedges, float _angle, float _radius) const {
    const float rad = _angle * 3.14159265f / 180.0f;
    const host::Vec3 c = center->position();
    const host::Vec2 p(c.x - std::sin(rad) * _radius, c.y + std::cos(rad) * _radius);
    std::vector<int> out;
    for (const Wedge& w : _wedges) {
      const auto side = [&](const host::Vec2& a, const host::Vec2& b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      };
      const float d1 = side(w.apex, w.top), d2 = side(w.top, w.corner), d3 = side(w.corner, w.apex);
      const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
      if (!(neg && pos)) out.push_back(w.segment);
    }
    return out;
  }
  std::vector<int> SegmentsAt(float _angle, float _radius) const { return SegmentsAt(DrawnWedges(), _angle, _radius); }
  // Checks the drawn wheel: every direction is covered, by one segment only
  // away from its edges; each segment covers one arc of div degrees; the
  // segment under the pointer is the one SegmentAtPointer names, and each
  // number stands on its own segment.
  void ExpectWholeWheel(const std::string& _what) {
    const Layout l = CSpinTheWheel::ComputeLayout(tool->m_SegmentCount);
    const float edge = tool->FirstEdge();
    std::vector<int> covered(static_cast<size_t>(l.count), 0);
    const std::vector<Wedge> wedges = DrawnWedges();
    constexpr float kStep = 0.25f;
    for (float a = 0.0f; a < 360.0f; a += kStep) {
      const float past = Wrap(a - edge);
      const int expected = static_cast<int>(std::floor(past / l.div)) % l.count;
      const float fromEdge = std::min(std::fmod(past, l.div), l.div - std::fmod(past, l.div));
      if (fromEdge < 0.1f) continue;  // on an edge either neighbour (or, to rounding, neither) may show
      const std::vector<int> at = SegmentsAt(wedges, a, 300.0f);
      ASSERT_FALSE(at.empty()) << _what << ": nothing drawn at " << a << " degrees";
      for (int seg : at) ASSERT_EQ(seg, expected) << _what << ": at " << a << " degrees";
      ++covered[static_cast<size_t>(expected)];
    }
    for (int i = 0; i < l.count; ++i)
      EXPECT_NEAR(covered[static_cast<size_t>(i)] * kStep, l.div, 0.6f) << _what << ": segment " << i;
    const int underPointer = SegmentsAt(wedges, 0.05f, 300.0f).at(0);
    EXPECT_EQ(underPointer, CSpinTheWheel::SegmentAtPointer(l, edge)) << _what;
    for (int i = 0; i < l.count; ++i) {
      const host::Vec3 at = tool->m_SegmentNumbers[static_cast<size_t>(i)]->object().position() - center->position();
      const float angle = Wrap(std::atan2(-at.x, at.y) * 180.0f / 3.14159265f);
      const std::vector<int> there = SegmentsAt(wedges, angle, 300.0f);
      ASSERT_FALSE(there.empty()) << _what;
      EXPECT_EQ(there[0], i) << _what << ": number " << i + 1;
    }
  }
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
  for (size_t i = 0; i < 3; ++i)
    manager->m_BallColourValues[i].m_Colour = host::Color(0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 0.5f);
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
  // 7 segments on 3 colours: the last would wrap to the first one's colour
  // beside it, and takes the next entry instead.
  slider->SetValue(7.0f);
  tool->UpdateSegments();
  EXPECT_FLOAT_EQ(stripOf(0).m_ColourAndMaterial.m_Colour.r, 0.1f);
  EXPECT_FLOAT_EQ(stripOf(3).m_ColourAndMaterial.m_Colour.r, 0.1f);
  EXPECT_FLOAT_EQ(stripOf(6).m_ColourAndMaterial.m_Colour.r, 0.2f);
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
  const int32_t expected = SegmentsAt(0.05f, 300.0f).at(0) + 1;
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
  // A count chosen while it turns is laid out once it rests, at the angle
  // the wheel rests at; the winner is read from the layout it rests with.
  slider->SetValue(12.0f);
  tool->UpdateSegments();
  EXPECT_EQ(tool->m_SegmentCount, 6);
  for (int i = 0; i < 1000 && tool->m_WheelState == CSpinTheWheel::_State::Spinning; ++i) frame(0.02f);
  EXPECT_EQ(tool->m_SegmentCount, 12);
  ExpectWholeWheel("12 laid out at rest after a spin");
  EXPECT_EQ(tool->m_Winner, SegmentsAt(0.05f, 300.0f).at(0) + 1);
}

TEST_F(WheelTest, EachSegmentIsDrawnOnceAtItsOwnAngleAndTheWinnerIsUnderThePointer) {
  ShowTool();
  for (int count : {2, 3, 7, 12, 20, 30, 34, 35, 36}) {
    slider->SetValue(static_cast<float>(count));
    tool->UpdateSegments();
    ExpectWholeWheel(std::to_string(count) + " at rest");
    // Segment i is centred near i x div: within the 5 degrees of the first strip.
    const float div = 360.0f / static_cast<float>(count);
    EXPECT_NEAR(Wrap(tool->FirstEdge() + div * 0.5f + 10.0f), 10.0f, 5.0f) << count;
  }
  // Spun, the strips turn with the wheel; laid out again at the new angle,
  // the wheel is still whole and the winner still the segment under the pointer.
  tool->m_ExactFlick = true;
  slider->SetValue(7.0f);
  tool->UpdateSegments();
  SpinToRest(0.1f, 333.0f);
  ExpectWholeWheel("7 after a spin");
  EXPECT_EQ(tool->m_Winner, SegmentsAt(0.05f, 300.0f).at(0) + 1);
  slider->SetValue(20.0f);
  tool->UpdateSegments();
  ExpectWholeWheel("20 laid out at the resting angle");
  tool->object().setActive(false);  // closed and opened again: rebuilt at the stored angle
  frame(0.02f);
  ShowTool();
  ExpectWholeWheel("20 opened again");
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

TEST_F(WheelTest, TheExactFlickBoxIsStoredAfterTheCount) {
  CCheckBox& box = world.createObject("Exact", &tool->object()).addComponent<CCheckBox>();
  tool->m_ExactFlickCheckBox = &box;
  prefs().setString("wheel", "9,1");
  ShowTool();
  EXPECT_EQ(tool->m_SegmentCount, 9);
  EXPECT_TRUE(tool->m_ExactFlick);
  box.Toggle("");
  tool->ExactFlickChanged();
  EXPECT_FALSE(tool->m_ExactFlick);
  EXPECT_EQ(prefs().getString("wheel"), "9,0");
  // A flag that does not read: what the controls hold (9, off), written back;
  // the count of that text is not half applied.
  tool->object().setActive(false);
  frame(0.02f);
  prefs().setString("wheel", "12,yes");
  ShowTool();
  EXPECT_EQ(tool->m_SegmentCount, 9);
  EXPECT_EQ(prefs().getString("wheel"), "9,0");
}

}  // namespace
}  // namespace tools_test
