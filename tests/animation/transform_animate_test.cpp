/*
 * These tests drive one animator through fixed time steps and check where its object stands, which
 * flags it holds and what its finish list sent. Each test changes curves or fields on a prepared
 * banner, starts a run with Play, then advances time with steps() or StepsToFinish(). The expected
 * positions imply 0.02 s per step, so 25 steps are 0.5 s. Offsets from the curves are added to a
 * base position, (10, 20) in most tests, and the shared recorder shows how often the finish list
 * ran.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "animation/CTransformAnimate.h"
#include "animation_fixture.h"
#include "host/log.h"

using host::Vec3;

namespace {

// Mid-run checks pass a wider tolerance of 0.05, while end positions use the default. EXPECT
// rather than ASSERT lets a failure on one axis still report the others.
void ExpectNear(const Vec3& _actual, const Vec3& _expected, float _tolerance = 1e-3f) {
  EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
  EXPECT_NEAR(_actual.y, _expected.y, _tolerance);
  EXPECT_NEAR(_actual.z, _expected.z, _tolerance);
}

}  // namespace

class TransformAnimateTest : public AnimationTest {
 protected:
  // A banner at (10, 20) whose x runs 0 -> 100 over 1 s and y 0 -> 50 over 2 s.
  void SetUp() override {
    // The base fixture comes first, because the world and the recorder used below belong to it.
    // The fields are set before activate(), and the one step afterwards lets the animator settle,
    // so each test starts from a finished, idle animator.
    AnimationTest::SetUp();
    anim = &make<CTransformAnimate>("Banner");
    anim->object().setLocalPosition(Vec3(10.0f, 20.0f, 0.0f));
    anim->m_HorizontalAnimate = host::Curve::linear(0.0f, 0.0f, 1.0f, 100.0f);
    anim->m_VerticalAnimate = host::Curve::linear(0.0f, 0.0f, 2.0f, 50.0f);
    anim->m_OnFinishedAnim.push_back(Call(*recorder, "Hit", "done"));
    activate(*anim);
    steps(1);
  }

  Vec3 position() const { return anim->object().localPosition(); }

  // Steps until the animator finishes, at most _limit; -1 if it does not.
  int StepsToFinish(int _limit = 200) {
    // Time advances before the flag is read, so an animator that is already finished yields 1, not
    // 0. Call Play first. At 0.02 s per step the default limit covers 4 s, twice the longest curve
    // here.
    for (int i = 1; i <= _limit; ++i) {
      steps(1);
      if (anim->IsFinished()) return i;
    }
    return -1;
  }

  CTransformAnimate* anim = nullptr;
};

TEST_F(TransformAnimateTest, TheRunLastsAsLongAsTheLongerCurve) {
  EXPECT_TRUE(anim->IsFinished()) << "finished on creation";
  anim->object().sendMessage("Play", std::string(""));
  steps(25);
  // After 0.5 s, x is 10 + 50 and y is 20 + 50 * 0.5 / 2 = 32.5.
  ExpectNear(position(), Vec3(60.0f, 32.5f, 0.0f), 0.05f);
  steps(35);  // 1.2 s: x holds its end value
  ExpectNear(position(), Vec3(110.0f, 20.0f + 30.0f, 0.0f), 0.05f);
  EXPECT_FALSE(anim->IsFinished());
  const int more = StepsToFinish();
  // 60 of about 100 steps are used, so 40 remain; one step either way allows for rounding in the
  // summed time.
  EXPECT_GE(more, 39);
  EXPECT_LE(more, 41);
  ExpectNear(position(), Vec3(110.0f, 70.0f, 0.0f));
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"done"});
  steps(10);
  EXPECT_EQ(recorder->count(), 1u);
}

// The argument mixes case and spaces around its separator, and both words must still take effect.
// The object stands at (110, 70) when the backward run starts, yet it ends at (10, 20), so the
// base is kept from before and not read again.
TEST_F(TransformAnimateTest, BackWithoutMessagesRunsFromTheEndsToTheBase) {
  anim->Play("");
  StepsToFinish();
  recorder->calls.clear();
  anim->Play(" Back | DisableMessages ");
  steps(1);
  // One step back from the ends: x drops by 2 from 100, y by 0.5 from 50.
  ExpectNear(position(), Vec3(10.0f + 98.0f, 20.0f + 49.5f, 0.0f), 0.05f);
  EXPECT_GT(StepsToFinish(), 90);
  ExpectNear(position(), Vec3(10.0f, 20.0f, 0.0f));
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(TransformAnimateTest, AFinishListMayPlayTheSameAnimatorAgain) {
  // Slide in, and the finish list slides the banner straight back out, once.
  MessageData back;
  // The message targets the animator that sends it, so Play is called while the first run is still
  // ending. Ending a run must not clear the flags that this call has just set.
  back.m_Script = anim;
  back.m_Method = "Play";
  back.m_Arguments = "back";
  back.m_MessageType = _MessageType::Single;
  anim->m_OnFinishedAnim = {back};
  anim->m_HorizontalAnimate = host::Curve::linear(0.0f, 0.0f, 0.11f, 100.0f);
  anim->m_VerticalAnimate = host::Curve();
  anim->Play("");
  // Five steps reach only 0.10 s of the 0.11 s curve, so the sixth finishes it. Choosing 0.11
  // keeps the end off a step boundary, where rounding could shift it.
  steps(6);
  EXPECT_FALSE(anim->IsFinished()) << "the run the list started is not undone";
  EXPECT_TRUE(anim->m_PlayBackwards);
  EXPECT_EQ(StepsToFinish(), 6);
  ExpectNear(position(), Vec3(10.0f, 20.0f, 0.0f));
}

TEST_F(TransformAnimateTest, LoopingForwardsSendsEveryPassBackwardsNever) {
  anim->m_HorizontalAnimate = host::Curve::linear(0.0f, 0.0f, 0.11f, 1.0f);
  anim->m_VerticalAnimate = host::Curve::linear(0.0f, 0.0f, 0.11f, 1.0f);
  anim->m_MaxHorizontalTime = anim->m_MaxVerticalTime = 0.0f;  // as a fresh animator with these curves
  anim->m_Loop = true;
  anim->Play("");
  steps(18);  // three passes of six steps
  EXPECT_EQ(recorder->count(), 3u);
  EXPECT_FALSE(anim->IsFinished());

  recorder->calls.clear();
  anim->Play("back");
  // 30 steps are five backward passes, none of which may reach the recorder.
  steps(30);
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_TRUE(anim->m_AnimStarted);
}

// No step is taken here: Play decides at once, and its verdict shows in m_RunOnCreate and the
// finished flag. Stop puts both back between cases, so an accepted Play cannot leak into the next
// one.
TEST_F(TransformAnimateTest, RulesMustAllPassForPlayToArm) {
  struct Case {
    const char* name;
    std::vector<MessageData> rules;
    bool arms;
  };
  MessageData disabledRefusal = Call(*recorder, "Refuse");
  disabledRefusal.m_Enabled = false;
  MessageData untargeted;
  untargeted.m_Method = "Refuse";
  const std::vector<Case> cases{
      {"refused", {Call(*recorder, "Refuse")}, false},
      {"passed", {Call(*recorder, "Pass")}, true},
      {"one of two refuses", {Call(*recorder, "Pass"), Call(*recorder, "Refuse")}, false},
      {"disabled rule ignored", {disabledRefusal}, true},
      {"rule without a target ignored", {untargeted}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anim->Stop("");
    anim->m_Rules = c.rules;
    anim->Play("");
    EXPECT_EQ(anim->m_RunOnCreate, c.arms);
    EXPECT_EQ(anim->IsFinished(), !c.arms);
  }
}

TEST_F(TransformAnimateTest, PlayRestoresTheStartDelayResetDoesNot) {
  // Without keys a run finishes, and sends its list, at its first running step.
  anim->m_HorizontalAnimate = host::Curve();
  anim->m_VerticalAnimate = host::Curve();
  anim->m_MaxHorizontalTime = anim->m_MaxVerticalTime = 0.0f;
  anim->m_TimeTillStart = 0.05f;
  anim->Play("");
  // Two steps make 0.04 s, still short of the 0.05 s delay; the third passes it, and the run
  // starts and finishes in that same step.
  steps(2);
  EXPECT_EQ(recorder->count(), 0u);
  steps(1);
  EXPECT_EQ(recorder->count(), 1u);

  // Reset runs again without waiting, so a single step sends the list; the Play below has to wait
  // three steps again.
  anim->Reset("");
  steps(1);
  EXPECT_EQ(recorder->count(), 2u) << "the delay ran out long ago";

  anim->Play("");
  steps(2);
  EXPECT_EQ(recorder->count(), 2u);
  steps(1);
  EXPECT_EQ(recorder->count(), 3u);
}

TEST_F(TransformAnimateTest, StopAndResetToStartPlaceTheObjectAtTheCurvesStart) {
  anim->m_HorizontalAnimate = host::Curve::linear(0.0f, 5.0f, 1.0f, 100.0f);
  // Before any run the base is read first, so the object is not thrown to
  // its offsets from the origin.
  anim->Stop("");
  // The base x of 10 plus the curve's first value of 5 gives 15; y starts at offset 0.
  ExpectNear(position(), Vec3(15.0f, 20.0f, 0.0f));

  anim->Play("");
  steps(10);
  anim->Stop("");
  ExpectNear(position(), Vec3(15.0f, 20.0f, 0.0f));
  EXPECT_TRUE(anim->IsFinished());
  steps(10);
  ExpectNear(position(), Vec3(15.0f, 20.0f, 0.0f));

  anim->Play("");
  steps(10);
  anim->ResetToStart();
  ExpectNear(position(), Vec3(15.0f, 20.0f, 0.0f));
  EXPECT_FALSE(anim->m_AnimStarted);
  EXPECT_FALSE(anim->IsFinished()) << "ResetToStart leaves the finished flag";
}

TEST_F(TransformAnimateTest, MaxTimesNeverShrink) {
  // This call records the 1 s length of the original curve. The shorter curve set next does not
  // lower it, which is why other tests zero the maximum fields when they swap in shorter curves.
  anim->GetMaxTime();
  anim->m_HorizontalAnimate = host::Curve::linear(0.0f, 0.0f, 0.11f, 1.0f);
  anim->Play("");
  EXPECT_FLOAT_EQ(anim->m_MaxHorizontalTime, 1.0f);
}

TEST_F(TransformAnimateTest, SetScaleTakesADecimalPointOnly) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returns. If
  // none of the listed locales is installed, the loop changes nothing and the checks still hold.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  host::ScopedLogCapture log;
  anim->object().sendMessage("SetScale", std::string("2.5"));
  // Saved now because the two rejected values that follow must leave the scale at 2.5, and the
  // final check alone could not tell when it was set.
  const float afterPoint = anim->m_Scale;
  anim->object().sendMessage("SetScale", std::string("2,5"));
  anim->object().sendMessage("SetScale", std::string("abc"));
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_FLOAT_EQ(afterPoint, 2.5f);
  EXPECT_FLOAT_EQ(anim->m_Scale, 2.5f);
  EXPECT_TRUE(log.contains("[ Failed ]"));
}

TEST_F(TransformAnimateTest, PositionScalingFollowsThePixelSizeAndRefusesAZeroDesign) {
  game->m_OrientationCheck = 0;  // the metrics stay as set here
  game->m_UIData.m_PixelWidth = 540.0f;
  game->m_UIData.m_PixelHeight = 960.0f;
  anim->m_PositionScaling = true;
  anim->Play("");
  StepsToFinish();
  // The curve offsets 100 and 50 arrive halved, as 50 and 25.
  ExpectNear(position(), Vec3(10.0f + 50.0f, 20.0f + 25.0f, 0.0f));

  host::ScopedLogCapture log;
  game->m_UIData.m_DesignedScreenWidth = 0;
  anim->Play("");
  StepsToFinish();
  // With a zero design width the object stays where the previous run left it, on both axes,
  // instead of receiving an infinite or undefined offset.
  ExpectNear(position(), Vec3(60.0f, 45.0f, 0.0f));
  EXPECT_EQ(CountLines(log, "[ Position Scaling ]"), 1) << "reported once, not at every step";
}

TEST_F(TransformAnimateTest, AVanishedTargetIsReportedAndNothingElseMoves) {
  host::SceneObject& target = world.createObject("Target");
  anim->m_Object = &target;
  world.destroy(target);
  // This step lets the destruction take effect before the log capture begins, so only Play and its
  // five steps are counted. The animator must not fall back to moving its own object when its
  // assigned target is gone.
  steps(1);
  host::ScopedLogCapture log;
  anim->Play("");
  steps(5);
  ExpectNear(position(), Vec3(10.0f, 20.0f, 0.0f));
  EXPECT_EQ(CountLines(log, "[ Missing Target ]"), 1);
}

TEST_F(TransformAnimateTest, WorldPositionAndAutoSetPosition) {
  host::SceneObject& parent = world.createObject("Parent");
  parent.setPosition(Vec3(100.0f, 0.0f, 0.0f));
  anim->object().setParent(&parent, false);  // local stays (10, 20)
  anim->m_UseLocalPosition = false;
  anim->m_AutoSetPosition = true;
  anim->Play("");
  StepsToFinish();
  // The parent's 100 plus the local 10 gives a world base of (110, 20), and the curves add (100,
  // 50). Starting again from the origin, the same offsets end at (100, 50).
  ExpectNear(anim->object().position(), Vec3(210.0f, 70.0f, 0.0f));

  // Moved elsewhere, the next Play takes the new base.
  anim->object().setPosition(Vec3(0.0f, 0.0f, 0.0f));
  anim->Play("");
  StepsToFinish();
  ExpectNear(anim->object().position(), Vec3(100.0f, 50.0f, 0.0f));
}
