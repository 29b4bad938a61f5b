// The swiper driven by real touches: the scripted input feeds the touch
// controller, Game sends "ProcessGenericClicks", the swiper drags its target
// in the frame update and settles it at the fixed step (one 0.02 s step per
// frame here, one design pixel per world unit).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "host/log.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSwiper.h"

namespace {

using State = CSwiper::_DragState;

// Records what the swiper's lists send it: the drag record at each release.
class SwipeRecorder : public host::Component {
  HOST_COMPONENT(SwipeRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<SwipeRecorder>& t) {
    t.op("Started", &SwipeRecorder::Started)
        .op("Released", &SwipeRecorder::Released)
        .op("Snapped", &SwipeRecorder::Snapped);
  }
  void Started() { ++starts; }
  void Released(host::SceneObject* _swiper) {
    if (const CSwiper* s = _swiper ? _swiper->getComponent<CSwiper>() : nullptr) releases.push_back(s->m_DragInfo);
  }
  void Snapped() { ++snaps; }

  int starts = 0;
  int snaps = 0;
  std::vector<CSwiper::CDragInfo> releases;
};

MessageData To(host::Component& _target, const char* _method) {
  MessageData m;
  m.m_Script = &_target;
  m.m_Method = _method;
  return m;
}

class SwiperTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    target = &world.createObject("Strip");
    recorder = &world.createObject("Recorder").addComponent<SwipeRecorder>();
    host::SceneObject& o = world.createObject("Swiper");
    swiper = &o.addComponent<CSwiper>();
    swiper->m_ObjectToUpdate = target;
    swiper->m_MinPosition = {-100000.0f, -100000.0f, 0.0f};
    swiper->m_MaxPosition = {100000.0f, 100000.0f, 0.0f};
    swiper->m_OnStartDragMessages.push_back(To(*recorder, "Started"));
    swiper->m_OnReleasedMessages.push_back(To(*recorder, "Released"));
    swiper->m_OnSnapToFinishMessages.push_back(To(*recorder, "Snapped"));
    game->m_ProcessGenericClicks.push_back(&o);
    frames(5);  // PreInit becomes None; drags are ignored for 0.05 s after enabling
  }

  // Finger 0 goes down at the first world point, moves through the others
  // one frame each, and lifts.
  void drag(const std::vector<host::Vec2>& _points) {
    input->press(0, screenAt(_points[0].x, _points[0].y));
    frames(1);
    for (size_t i = 1; i < _points.size(); ++i) {
      input->move(0, screenAt(_points[i].x, _points[i].y));
      frames(1);
    }
    input->release(0);
    frames(1);
  }

  // Runs frames until the swiper settles; the x offset after each one.
  std::vector<float> settle(int _limit = 400) {
    std::vector<float> xs;
    for (int i = 0; i < _limit && swiper->m_DragState != State::None; ++i) {
      frames(1);
      xs.push_back(swiper->OffsetPosition().x);
    }
    return xs;
  }

  host::SceneObject* target = nullptr;
  SwipeRecorder* recorder = nullptr;
  CSwiper* swiper = nullptr;
};

TEST_F(SwiperTest, ADragMovesTheTargetThenInertiaRunsFortyFourShrinkingStepsWhateverTheFingerSpeed) {
  // Inertia follows only the direction of the last frame's movement: a slow
  // and a fast finger coast the same 495 units.
  for (const float move : {100.0f, 10.0f}) {
    SCOPED_TRACE(move);
    swiper->SetOffsetPosition(host::Vec3(0.0f));
    drag({{0.0f, 0.0f}, {move / 2.0f, 0.0f}, {move, 0.0f}});
    EXPECT_NEAR(swiper->OffsetPosition().x, move, 1e-3f);
    EXPECT_NEAR(target->localPosition().x, move, 1e-3f);
    frames(1);
    ASSERT_EQ(swiper->m_DragState, State::CalcInertia);

    const std::vector<float> xs = settle();
    ASSERT_EQ(xs.size(), 44u);
    EXPECT_NEAR(xs[0] - move, 50.0f, 1e-3f);
    EXPECT_NEAR(xs[1] - xs[0], 45.0f, 1e-3f);
    EXPECT_NEAR(xs.back() - move, 500.0f * (1.0f - std::pow(0.9f, 44.0f)), 0.01f);  // about 495
    EXPECT_FLOAT_EQ(target->localPosition().x, xs.back());
    EXPECT_EQ(swiper->m_DragInfo.m_Distance, host::Vec2(0.0f));  // the end of the inertia clears the record
  }

  // A last frame without movement has no direction: nothing to coast on.
  swiper->SetOffsetPosition(host::Vec3(0.0f));
  drag({{0.0f, 0.0f}, {80.0f, 0.0f}, {80.0f, 0.0f}});
  frames(1);
  EXPECT_LE(settle().size(), 1u);
  EXPECT_FLOAT_EQ(swiper->OffsetPosition().x, 80.0f);
}

TEST_F(SwiperTest, PulledPastTheMinimumItSpringsBackAQuarterOfTheGapEachStepAndRestsJustInside) {
  swiper->m_MinPosition.x = 0.0f;
  drag({{0.0f, 0.0f}, {-100.0f, 0.0f}, {-100.0f, 0.0f}});  // held still before the lift: no inertia
  EXPECT_FLOAT_EQ(swiper->OffsetPosition().x, -100.0f);    // no spring-back while dragging
  frames(1);                                               // the release is handled

  std::vector<float> xs;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    xs.push_back(swiper->OffsetPosition().x);
  }
  EXPECT_NEAR(xs[0], -76.0f, 1e-3f);  // 24 % of the gap at 12 per second and 0.02 s steps
  EXPECT_NEAR(xs[1], -57.76f, 1e-3f);
  EXPECT_LT(xs[28], -0.01f);  // after 29 steps still outside
  EXPECT_GE(xs[29], 0.0f);    // after 30 at the limit, under 0.01 inside
  EXPECT_LT(xs[29], 0.01f);
  EXPECT_FLOAT_EQ(xs[39], xs[29]);  // and at rest
  EXPECT_FLOAT_EQ(target->localPosition().x, xs[39]);
}

TEST_F(SwiperTest, WithoutSpringBackTheOffsetNeverLeavesTheLimitsInXAndY) {
  swiper->m_AllowSpringBack = false;
  swiper->m_MinPosition = {-50.0f, -20.0f, 0.0f};
  swiper->m_MaxPosition = {50.0f, 20.0f, 0.0f};
  input->press(0, screenAt(0.0f, 0.0f));
  frames(1);
  input->move(0, screenAt(300.0f, -300.0f));
  frames(1);
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(50.0f, -20.0f, 0.0f));
  input->move(0, screenAt(-300.0f, 300.0f));
  frames(1);
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-50.0f, 20.0f, 0.0f));
  EXPECT_EQ(target->localPosition(), host::Vec3(-50.0f, 20.0f, 0.0f));
  input->release(0);
  frames(3);
}

TEST_F(SwiperTest, AReleaseSnapsToTheNearestPageWithinTheLimitsAlongTheCurve) {
  struct Case {
    float page;
    float dragX;
    float snapped;
  };
  // Pages lie from 0 towards negative x: a positive spacing always ends at 0.
  for (const Case c : {Case{-480.0f, -1000.0f, -960.0f}, Case{480.0f, 1000.0f, 0.0f}}) {
    SCOPED_TRACE(c.page);
    swiper->SetOffsetPosition(host::Vec3(0.0f));
    swiper->m_MinPosition = {-1920.0f, -100.0f, 0.0f};
    swiper->m_MaxPosition = {2000.0f, 100.0f, 0.0f};
    swiper->m_Snap.m_Value = c.page;
    swiper->m_Snap.m_Speed = 2.0f;
    swiper->m_Snap.m_SnapCurve = host::Curve::linear(0.0f, 0.0f, 0.8f, 1.0f);
    recorder->snaps = 0;
    const float startX = c.dragX > 0.0f ? -500.0f : 500.0f;
    drag({{startX, 0.0f}, {startX + c.dragX / 2.0f, 30.0f}, {startX + c.dragX, 30.0f}});
    EXPECT_FLOAT_EQ(target->position().x, c.dragX);
    frames(1);
    ASSERT_EQ(swiper->m_DragState, State::SnapTo);
    EXPECT_EQ(swiper->m_Snap.m_Distance, host::Vec3(c.snapped - c.dragX, -30.0f, 0.0f));

    frames(5);  // progress 0.2: the curve is a quarter of the way
    EXPECT_NEAR(swiper->OffsetPosition().x, c.dragX + 0.25f * (c.snapped - c.dragX), 0.01f);
    const std::vector<float> rest = settle();
    EXPECT_GE(rest.size(), 20u);  // 1 / speed = 0.5 s in all: 25 steps
    EXPECT_LE(rest.size(), 21u);
    EXPECT_EQ(recorder->snaps, 1);
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().x, c.snapped);
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, 0.0f);  // the snap also brings y back
    EXPECT_FLOAT_EQ(target->localPosition().x, c.snapped);
  }
}

TEST_F(SwiperTest, TheReleaseRecordTellsATapFromASwipeAndGivesTheBearing) {
  swiper->m_MinDistanceReleaseMessages = 4.0f;
  struct Case {
    host::Vec2 move;
    float angle;
    bool swipe;  // a horizontal distance of 10 or more
  };
  const Case cases[] = {
      {{40.0f, 0.0f}, 90.0f, true},    {{-40.0f, 0.0f}, 270.0f, true}, {{0.0f, 40.0f}, 360.0f, false},
      {{0.0f, -40.0f}, 180.0f, false}, {{6.0f, 0.0f}, 90.0f, false},
  };
  for (const Case& c : cases) {
    recorder->releases.clear();
    drag({{0.0f, 0.0f}, c.move});
    frames(1);
    ASSERT_EQ(recorder->releases.size(), 1u) << c.move.x << "," << c.move.y;
    const CSwiper::CDragInfo& info = recorder->releases[0];
    EXPECT_NEAR(info.m_Angle, c.angle, 1e-3f);
    EXPECT_EQ(std::abs(info.m_Distance.x) >= 10.0f, c.swipe);
    EXPECT_NEAR(info.m_Length, glm::length(c.move), 1e-3f);
    EXPECT_NEAR(info.m_Time, 0.02f, 1e-6f);  // one frame with the finger on the move
    settle();
  }
  // Shorter than the release minimum: nothing is sent.
  recorder->releases.clear();
  drag({{0.0f, 0.0f}, {3.0f, 0.0f}});
  frames(1);
  EXPECT_TRUE(recorder->releases.empty());
}

TEST_F(SwiperTest, ADragStartsOnlyOnANewTouchInsideTheAreaWhileSwipingAndItsClickListAreOn) {
  makeAtlas(OneImageAtlas("area.png", 200, 200));
  CSprite& area = makeSprite("Area", "area.png");
  CGenericClickList& list = world.createObject("ClickList").addComponent<CGenericClickList>();
  swiper->m_SwipeArea = &area;
  swiper->m_GenericClickList = &list;
  frames(2);

  struct Case {
    const char* what;
    host::Vec2 from;
    bool listOn;
    const char* swiping;
    bool moves;
  };
  const Case cases[] = {
      {"inside", {0.0f, 0.0f}, true, "1", true},
      {"outside the area", {300.0f, 0.0f}, true, "1", false},
      {"click list off", {0.0f, 0.0f}, false, "1", false},
      {"swiping off", {0.0f, 0.0f}, true, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swiper->SetOffsetPosition(host::Vec3(0.0f));
    list.Enable(c.listOn ? "1" : "0");
    swiper->object().sendMessage("EnableSwiping", std::string(c.swiping));
    frames(6);  // past the 0.1 s that re-enabling ignores drags
    recorder->starts = 0;
    drag({c.from, c.from + host::Vec2(30.0f, 0.0f), c.from + host::Vec2(30.0f, 0.0f)});
    EXPECT_NEAR(swiper->OffsetPosition().x, c.moves ? 30.0f : 0.0f, 1e-3f);
    EXPECT_EQ(recorder->starts, c.moves ? 1 : 0);
    settle();
  }

  // A finger already down when swiping comes back on does not start a drag.
  swiper->object().sendMessage("EnableSwiping", std::string("0"));
  list.Enable("1");
  input->press(0, screenAt(0.0f, 0.0f));
  frames(2);
  swiper->object().sendMessage("EnableSwiping", std::string("1"));
  frames(6);
  input->move(0, screenAt(40.0f, 0.0f));
  frames(2);
  EXPECT_EQ(swiper->m_DragState, State::None);
  input->release(0);
  frames(2);
}

TEST_F(SwiperTest, TheSwiperThatStartedLastIsTheInstanceUntilItGoes) {
  EXPECT_EQ(CSwiper::Instance(), swiper);
  host::ScopedLogCapture log;
  CSwiper& later = world.createObject("LaterSwiper").addComponent<CSwiper>();
  frames(1);
  EXPECT_EQ(CSwiper::Instance(), &later);
  EXPECT_FALSE(log.contains("singleton"));
  world.destroy(later.object());
  frames(1);
  EXPECT_EQ(CSwiper::Instance(), nullptr);
}

TEST_F(SwiperTest, OffsetTextsNeedThreeNumbersAndAForcedUpdateKeepsTheOffset) {
  EXPECT_EQ(CSwiper::Instance(), swiper);
  target->setLocalPosition({1.0f, 2.0f, 3.0f});
  swiper->m_TopOffset = {0.0f, 5.0f, 0.0f};
  swiper->object().sendMessage("SetOffsetPosition", std::string("-960,0,0"));
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-960.0f, 0.0f, 0.0f));
  EXPECT_EQ(target->localPosition(), host::Vec3(-960.0f, 5.0f, 0.0f));

  host::ScopedLogCapture log;
  for (const char* bad : {"1,2", "a,b,c", "1,2,3x", ""}) {
    swiper->object().sendMessage("SetOffsetPosition", std::string(bad));
    swiper->object().sendMessage("SetMaxLimits", std::string(bad));
  }
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-960.0f, 0.0f, 0.0f));
  EXPECT_EQ(swiper->m_MaxPosition, host::Vec3(100000.0f, 100000.0f, 0.0f));
  EXPECT_TRUE(log.contains("SetOffsetPosition"));
  EXPECT_TRUE(log.contains("SetMaxLimits"));

  // After a drag and its inertia, "2" re-applies the offset where the strip
  // came to rest instead of where the drag began.
  drag({{0.0f, 0.0f}, {20.0f, 0.0f}});
  settle();
  const host::Vec3 rested = swiper->OffsetPosition();
  ASSERT_GT(rested.x, -960.0f + 20.0f);
  swiper->object().sendMessage("EnableSwiping", std::string("2"));
  EXPECT_EQ(swiper->OffsetPosition(), rested);
  EXPECT_EQ(target->localPosition(), rested + host::Vec3(0.0f, 5.0f, 0.0f));
}

}  // namespace
