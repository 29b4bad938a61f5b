// The curve-driven movers and the linear track, against the test clock (one
// 0.02 s fixed step per frame).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/CLinearGraph.h"
#include "animation/CMoveToTarget.h"
#include "animation/animation_fixture.h"

namespace {

void ExpectNear(const host::Vec3& _a, const host::Vec3& _b, float _tolerance, const std::string& _what = "") {
  EXPECT_NEAR(_a.x, _b.x, _tolerance) << _what;
  EXPECT_NEAR(_a.y, _b.y, _tolerance) << _what;
  EXPECT_NEAR(_a.z, _b.z, _tolerance) << _what;
}

// Movers built here run along the line from (-100, 0, 0) to (100, 50, 0). The recorder takes both
// of their lists, told apart by the texts "start" and "end".
class MoversTest : public AnimationTest {
 protected:
  // Builds a new start, target and ball at every call and points the two members at the latest
  // ones, so a test that calls it again loses its hold on the earlier objects. The path test does
  // not call it and has to set ball itself.
  CMoveToTargetAnimation& mover(_LoopType _loop) {
    host::SceneObject& start = world.createObject("Start");
    start.setPosition({-100.0f, 0.0f, 0.0f});
    target = &world.createObject("Target");
    target->setPosition({100.0f, 50.0f, 0.0f});
    ball = &world.createObject("Ball");
    CMoveToTargetAnimation& m = make<CMoveToTargetAnimation>("Mover");
    m.m_ObjectToMove = ball;
    m.m_StartPosition = &start;
    m.m_TargetPosition = target;
    // A straight curve from 0 to 1 over one second: a pass takes 50 steps of 0.02 s, and x moves
    // 200 / 50 = 4 units a step.
    m.m_DistanceToTarget = host::Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    m.m_LoopType = _loop;
    m.m_OnFinishedAnim.push_back(Call(*recorder, "Hit", "end"));
    m.m_OnAnimStarted.push_back(Call(*recorder, "Hit", "start"));
    activate(m);
    return m;
  }
  // Counts exact matches since the recorder was last cleared.
  int count(const std::string& _call) const {
    int n = 0;
    for (const std::string& c : recorder->calls) n += c == _call ? 1 : 0;
    return n;
  }
  host::SceneObject* target = nullptr;
  host::SceneObject* ball = nullptr;
};

TEST_F(MoversTest, EachLoopTypeEndsItsRunItsOwnWay) {
  const host::Vec3 start{-100.0f, 0.0f, 0.0f};
  const host::Vec3 end{100.0f, 50.0f, 0.0f};
  struct Case {
    _LoopType loop;
    host::Vec3 at1s, at2s;
    int endsAfter3s;  // and a fifth
    bool finished;
  };
  const host::Vec3 middle = (start + end) * 0.5f;
  // A single run rests at the end, ping-pong is back at the start after two seconds, and a loop is
  // caught half way and never sends "end".
  for (const Case& c : {Case{_LoopType::None, end, end, 1, true}, Case{_LoopType::PingPong, end, start, 3, false},
                        Case{_LoopType::Loop, middle, middle, 0, false}}) {
    recorder->calls.clear();
    CMoveToTargetAnimation& m = mover(c.loop);
    m.Play("");
    // Play itself puts the ball at the start, before any step has run.
    ExpectNear(ball->position(), start, 0.01f);
    steps(c.loop == _LoopType::Loop ? 75 : 50);  // the loop is looked at half way through a pass
    // A step either way at a turn moves the ball by 4.5 units; a loop's wrap
    // to 0 drops the step that reached the end, so each pass takes one more.
    ExpectNear(ball->position(), c.at1s, 5.0f, "after the first pass");
    steps(50);
    // The loop has wrapped twice after 125 steps and lags by about two steps, 8 units on x, hence
    // the wider tolerance.
    ExpectNear(ball->position(), c.at2s, c.loop == _LoopType::Loop ? 10.0f : 5.0f, "after the second");
    steps(60);
    // Ping-pong has turned at 1, 2 and 3 s and sent "end" at each turn, while "start" came once
    // for the whole run.
    EXPECT_EQ(count("end"), c.endsAfter3s);
    EXPECT_EQ(count("start"), 1);
    EXPECT_EQ(m.IsFinished(), c.finished);
    // The recorder is shared by the cases, so this mover has to go before the next one is built: a
    // living ping-pong would add its own "end" to the loop's count of 0.
    world.destroy(m.object());
    world.runFrame(0.0f);
  }
}

TEST_F(MoversTest, TheStartListWaitsForTheDelayAndTheOffsetsMoveTheEnd) {
  CMoveToTargetAnimation& m = mover(_LoopType::None);
  m.m_TimeBeforeStart = 0.5f;
  m.m_SourceOffset = {1.0f, 0.0f, 0.0f};
  m.m_TargetOffset = {0.0f, 10.0f, 0.0f};
  m.Play("");
  // The delay of 0.5 s is 25 steps. Looking after 24 and after 26 keeps the test clear of rounding
  // at the boundary itself.
  steps(24);
  EXPECT_EQ(count("start"), 0);
  steps(2);
  EXPECT_EQ(count("start"), 1);
  // A target that moves during the run is followed.
  target->setPosition({200.0f, 50.0f, 0.0f});
  steps(100);
  EXPECT_EQ(count("start"), 1);
  // The target offset is added and the source offset taken away: (200, 60, 0) - (1, 0, 0) = (199,
  // 60, 0).
  ExpectNear(ball->position(), host::Vec3(200.0f, 60.0f, 0.0f) - m.m_SourceOffset, 0.01f);
  // Without both markers Play refuses to run.
  m.Clear();
  m.Play("");
  EXPECT_FALSE(m.m_AnimStarted);
}

TEST_F(MoversTest, APathPassesEveryMarkerAtItsTimeAndArrives) {
  std::vector<host::Vec3> points{{0, 0, 0}, {100, 200, 0}, {300, -50, 10}};
  CMoveToOverPath& path = make<CMoveToOverPath>("Path");
  ball = &world.createObject("Ball");
  path.m_ObjectToMove = ball;
  for (size_t i = 0; i < points.size(); ++i) {
    host::SceneObject& marker = world.createObject("Marker" + std::to_string(i));
    marker.setPosition(points[i]);
    // The index doubles as the marker's time in seconds, so the ball is due at the three points at
    // 0, 1 and 2 s.
    path.m_PathObjects.push_back({static_cast<float>(i), &marker});
  }
  path.m_OnFinishedAnimMessages.push_back(Call(*recorder, "Hit", "arrived"));
  activate(path);
  path.Play("");
  steps(50);
  ExpectNear(ball->position(), points[1], 0.01f, "at 1 s");
  steps(25);  // half way between, eased: the middle of the two
  ExpectNear(ball->position(), (points[1] + points[2]) * 0.5f, 0.5f, "at 1.5 s");
  steps(25);
  ExpectNear(ball->position(), points[2], 0.01f, "at 2 s");
  // Ten steps beyond the end would show a second "arrived" or a ball that drifts on.
  steps(10);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"arrived"});
  EXPECT_FALSE(path.m_AnimStarted);
  ExpectNear(path.CalculatedPoint(), points[2], 0.01f);
}

TEST(LinearTrack, SamplesByFractionWrapsOrEndsAndSkipsKeysOutOfOrder) {
  Graph::CLinear track;
  track.Add({0, 0, 0, 0}, 0.0);
  track.Add({10, 20, 30, 40}, 2.0);
  // Has to follow the last Add: it turns key times into fractions of the length, here 2.
  track.CalculatePercentages();
  host::Vec4 v{-1.0f};
  track.Update(0.5, v);
  // 0.5 of 2 is a fraction of 0.25, so the value is a quarter of the second key.
  EXPECT_EQ(v, host::Vec4(2.5f, 5.0f, 7.5f, 10.0f));
  EXPECT_EQ(track.m_KeyData.m_iID, 0);
  EXPECT_FLOAT_EQ(track.m_KeyData.m_Percentage, 0.25f);

  // The copy carries the time already run, 0.5, and leaves the original there for the wrap below.
  // 0.5 + 3 passes the end at 2, so the copy holds its last key and marks itself for deletion.
  Graph::CLinear once = track;
  once.m_Loopable = false;
  once.Update(3.0, v);
  EXPECT_EQ(v, host::Vec4(10, 20, 30, 40));
  EXPECT_TRUE(once.m_Delete);
  EXPECT_TRUE(once.Finished());

  track.Update(2.5, v);  // 0.5 + 2.5 passes the end: back to the start
  EXPECT_EQ(v, host::Vec4(0.0f));
  EXPECT_FALSE(track.m_Delete);

  Graph::CLinear backwards;
  backwards.Add({5, 5, 5, 5}, 1.0);
  backwards.Add({9, 9, 9, 9}, 0.0);
  backwards.CalculatePercentages();
  host::Vec4 kept{7.0f};
  // The second key lies before the first, so no pair encloses the fraction and the output keeps
  // the 7 it came with.
  backwards.GetValueAtPercent(0.5, kept);
  EXPECT_EQ(kept, host::Vec4(7.0f));

  track.Clear();  // the old length stays
  track.Add({0, 0, 0, 0}, 0.0);
  track.Add({4, 4, 4, 4}, 1.0);
  track.CalculatePercentages();
  // The last key is at 1 but the length is still 2 from before Clear, which gives 1 / 2 = 0.5.
  EXPECT_DOUBLE_EQ(track.Table()[1].m_Percent, 0.5);
}

TEST_F(MoversTest, TheTrackComponentFinishesUnlessItLoops) {
  CLinearGraphComponentUpdate& u = make<CLinearGraphComponentUpdate>("Track");
  activate(u);
  u.Add(0.0f, {0, 0, 0, 0});
  u.Add(1.0f, {2, 4, 6, 8});
  // Not looping, at double speed: each step covers 0.04 of the track, so 12 steps give y = 4 *
  // 0.48 = 1.92.
  u.Calculate(false, 2.0f);
  u.Play("");
  steps(12);  // 0.24 s at double speed: 0.48 of the track
  EXPECT_NEAR(u.CalculatedPoint().y, 1.92f, 1e-4f);
  // 32 steps would reach 1.28, past the last key at 1, so the track finishes and holds that key's
  // value.
  steps(20);
  EXPECT_EQ(u.m_State, CLinearGraphComponentUpdate::_State::Finished);
  EXPECT_EQ(u.CalculatedPoint(), host::Vec4(2, 4, 6, 8));
}

}  // namespace
