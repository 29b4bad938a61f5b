/*
 * Drives the rotation and scale animators, the transform setter and the shared animator base
 * through a test world in 0.02 s steps, and checks the pose, the finished state and the messages
 * sent. The rotate and scale fixtures pose their object first, then activate the component and
 * step once, so a test starts with the starting pose already taken. Finish messages land in the
 * fixture's recorder, which tests with several cases clear between runs. Expected step counts
 * follow from the curve length of 0.11 s: five steps reach 0.10 and the sixth passes the end, so a
 * change of length or step size shifts them all.
 */
#include <gtest/gtest.h>

#include <string>

#include "animation/CBaseTransformAnimComp.h"
#include "animation/CRotateTransformAnimate.h"
#include "animation/CScaleAnim.h"
#include "animation/CScaleTransformAnimate.h"
#include "animation/CSetTransform.h"
#include "animation_fixture.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/log.h"

using host::Vec3;

namespace {

// Curves of 0.11 s: a forward run finishes at its sixth 0.02 s step.
constexpr float kLength = 0.11f;

// Compares plain numbers on each axis: angles are not wrapped, so 359.99 and 0.01 count as far
// apart.
void ExpectNear(const Vec3& _actual, const Vec3& _expected, float _tolerance = 1e-3f) {
  EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
  EXPECT_NEAR(_actual.y, _expected.y, _tolerance);
  EXPECT_NEAR(_actual.z, _expected.z, _tolerance);
}

}  // namespace

class AnimatorTest : public AnimationTest {
 protected:
  // Steps until _done() reads true, at most _limit; -1 if it never does.
  template <class F>
  int StepsUntil(F&& _done, int _limit = 60) {
    // The condition is first read after a step, so something already finished gives 1, not 0. The
    // result counts from the call, not from the start of the run.
    for (int i = 1; i <= _limit; ++i) {
      steps(1);
      if (_done()) return i;
    }
    return -1;
  }
};

// ---- CRotateTransformAnimate ---------------------------------------------------------

class RotateTest : public AnimatorTest {
 protected:
  // A wheel at z 30 degrees turning 0 -> 90 on z, with 10 degrees always added.
  void SetUp() override {
    AnimatorTest::SetUp();
    rotate = &make<CRotateTransformAnimate>("Wheel");
    // Has to come before activation: the component takes its starting angle from the object.
    rotate->object().setEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
    rotate->m_Animate = host::Curve::linear(0.0f, 0.0f, kLength, 90.0f);
    rotate->m_OffsetAngle = 10.0f;
    rotate->m_OnFinishedAnim.push_back(Call(*recorder, "Hit", "done"));
    activate(*rotate);
    steps(1);
  }
  float z() const { return rotate->object().eulerAngles().z; }
  CRotateTransformAnimate* rotate = nullptr;
};

TEST_F(RotateTest, ARunAddsTheCurveToTheStartingAngleAndSendsAtTheEnd) {
  // Despite its name the member holds the starting angle in degrees.
  EXPECT_FLOAT_EQ(rotate->m_OriginalScale.z, 30.0f);
  rotate->object().sendMessage("Play", std::string(""));
  steps(3);
  // Three steps are 0.06 s: 30 + 10 + 90 * 0.06 / 0.11 is about 89.09 degrees.
  EXPECT_NEAR(z(), 30.0f + 10.0f + 90.0f * 0.06f / kLength, 0.01f);
  // Three more steps make the six of a full run, which ends on 30 + 10 + 90 = 130.
  EXPECT_EQ(StepsUntil([&] { return rotate->IsFinished(); }), 3);
  EXPECT_NEAR(z(), 130.0f, 0.01f);
  EXPECT_NEAR(rotate->object().eulerAngles().x, 0.0f, 0.01f);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"done"});
}

TEST_F(RotateTest, LoopOneStartsALoopThatNeverSendsAndLoopZeroLetsThePassEnd) {
  rotate->m_TimeTillStart = 0.05f;
  // Loop with "1" switches looping on and also starts the run, with no call to Play. The delay of
  // 0.05 s still holds after two steps (0.04) and is over at the third (0.06).
  rotate->Loop("1");
  steps(2);
  EXPECT_FALSE(rotate->m_AnimStarted) << "after the start delay";
  steps(1);
  EXPECT_TRUE(rotate->m_AnimStarted);
  // 0.6 s crosses the end of the curve several times, so a message sent at a wrap would show.
  steps(30);
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_TRUE(rotate->m_AnimStarted);

  rotate->Loop("yes");
  EXPECT_TRUE(rotate->m_Loop) << "only \"0\" and \"1\" mean anything";
  // Looping ends here but the pass under way does not: it runs to its end and sends. Where that
  // pass stands is not pinned down, so the wait may be anything from one step to a full six.
  rotate->Loop("0");
  const int left = StepsUntil([&] { return rotate->IsFinished(); });
  EXPECT_GE(left, 1);
  EXPECT_LE(left, 6);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"done"});
}

TEST_F(RotateTest, ResetToStartShowsTheStartPoseAndStaysPut) {
  rotate->Play("");
  steps(3);
  rotate->ResetToStart();
  // The start pose is the starting angle plus the constant offset, 30 + 10, with the curve at 0.
  EXPECT_NEAR(z(), 40.0f, 0.01f);
  // Longer than a whole run, so an animation still going would have moved the wheel or sent its
  // message.
  steps(10);
  EXPECT_NEAR(z(), 40.0f, 0.01f);
  EXPECT_TRUE(rotate->IsFinished());
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(RotateTest, DisablingPutsTheOwnObjectBackToItsEnabledAngle) {
  rotate->Play("");
  steps(3);
  rotate->setEnabled(false);
  // The offset of 10 is dropped as well: the angle returns to 30, not to the 40 that ResetToStart
  // shows.
  ExpectNear(rotate->object().eulerAngles(), Vec3(0.0f, 0.0f, 30.0f), 0.01f);
}

// ---- CScaleTransformAnimate ----------------------------------------------------------

class ScaleTest : public AnimatorTest {
 protected:
  // A target of scale (2, 3, 4) and a factor running 1 -> 2.
  void SetUp() override {
    AnimatorTest::SetUp();
    scale = &make<CScaleTransformAnimate>("Pop");
    // Three different values, so that a mixed-up axis shows in the result.
    scale->object().setLocalScale(Vec3(2.0f, 3.0f, 4.0f));
    scale->m_Animate = host::Curve::linear(0.0f, 1.0f, kLength, 2.0f);
    scale->m_OnFinishedAnim.push_back(Call(*recorder, "Hit", "done"));
    activate(*scale);
    steps(1);
  }
  Vec3 current() const { return scale->object().localScale(); }
  int StepsToFinish() {
    return StepsUntil([&] { return scale->IsFinished(); });
  }
  CScaleTransformAnimate* scale = nullptr;
};

TEST_F(ScaleTest, TheModeDecidesWhichAxesFollowTheStartingScale) {
  struct Case {
    const char* name;
    bool allAxes;
    bool ignoreOriginal;
    Vec3 expected;
  };
  // The factor ends at 2. Relative modes multiply the starting scale, 2 * 2 = 4 and 3 * 2 = 6; z
  // becomes 1 unless all axes are scaled, and then it is 4 * 2 = 8. The absolute mode writes the
  // factor itself to x and y.
  const Case cases[] = {
      {"x and y relative", false, false, {4.0f, 6.0f, 1.0f}},
      {"all axes relative", true, false, {4.0f, 6.0f, 8.0f}},
      {"absolute", false, true, {2.0f, 2.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scale->m_ScaleAllAxis = c.allAxes;
    scale->m_IgnoreOriginalScale = c.ignoreOriginal;
    recorder->calls.clear();
    // The object keeps the scale of the case before, yet the second case gives (4, 6, 8): runs
    // multiply the recorded starting scale, not the current one.
    scale->Play("");
    EXPECT_EQ(StepsToFinish(), 6);
    ExpectNear(current(), c.expected);
    EXPECT_EQ(recorder->count(), 1u);
  }
}

TEST_F(ScaleTest, BackwardsEndsAtTheCurvesStartAndCanStayQuiet) {
  // One text carries several commands, and other tests pass the same words in lower case.
  scale->Play("Backwards, DisableMessages");
  steps(1);
  // The timer runs down from 0.11 to 0.09, where the factor is 2 - 0.02 / 0.11, about 1.82, so x
  // is about 3.64.
  ExpectNear(current(), Vec3(2.0f * (2.0f - 0.02f / kLength), 3.0f * (2.0f - 0.02f / kLength), 1.0f), 1e-3f);
  EXPECT_EQ(StepsToFinish(), 5);
  ExpectNear(current(), Vec3(2.0f, 3.0f, 1.0f));
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ScaleTest, LoopingNeverSendsEitherWay) {
  scale->m_Loop = true;
  for (const char* commands : {"", "backwards"}) {
    SCOPED_TRACE(commands);
    scale->Play(commands);
    steps(30);
    EXPECT_TRUE(scale->AnimStarted());
    EXPECT_TRUE(recorder->calls.empty());
  }
}

TEST_F(ScaleTest, WithoutRunIfAnimatingASecondPlayIsIgnored) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart);
    scale->m_RunIfAnimating = restart;
    recorder->calls.clear();
    scale->Play("disablemessages");
    steps(2);
    scale->Play("");
    const int left = StepsToFinish();
    // An ignored Play leaves 6 - 2 = 4 steps of the first run, which was told to stay quiet. A
    // restart takes all six and sends, because the second call's empty commands replace the
    // first's.
    EXPECT_EQ(left, restart ? 6 : 4);
    EXPECT_EQ(recorder->count(), restart ? 1u : 0u) << "the first run keeps its own commands";
  }
}

TEST_F(ScaleTest, AnimStartedRunsDuringTheDelayAndRestartsWhenItRunsOut) {
  scale->m_TimeOffset = 0.05f;
  scale->Play("animstarted");
  steps(2);
  // The delay of 0.05 s is still running, but this command lets the curve's timer advance with it.
  EXPECT_NEAR(scale->m_TimerThroughAnim, 0.04f, 1e-6f);
  steps(1);
  // The third step passes the delay: the timer goes back to 0 and counts that step, giving 0.02
  // rather than 0.06.
  EXPECT_NEAR(scale->m_TimerThroughAnim, 0.02f, 1e-6f);
}

TEST_F(ScaleTest, EnableAndDisableScalesApplyAboveMinusOne) {
  struct Case {
    float value;
    Vec3 expected;
  };
  // -1 means leave the scale alone. Anything above it is applied to all three axes, even 0 and the
  // negative -0.5.
  const Case cases[] = {{0.0f, Vec3(0.0f)}, {-1.0f, Vec3(2.0f, 3.0f, 4.0f)}, {-0.5f, Vec3(-0.5f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    scale->object().setLocalScale(Vec3(2.0f, 3.0f, 4.0f));
    // Disabled first, so that the enabling below is a real change and applies the new value.
    scale->setEnabled(false);
    scale->m_OnEnableScale = c.value;
    scale->setEnabled(true);
    ExpectNear(current(), c.expected);
    scale->object().setLocalScale(Vec3(2.0f, 3.0f, 4.0f));
    scale->m_OnDisableScale = c.value;
    scale->setEnabled(false);
    ExpectNear(current(), c.expected);
    // Back to leaving the scale alone, so that the disabling at the top of the next case does not
    // overwrite the (2, 3, 4) just set there.
    scale->m_OnDisableScale = -1.0f;
    scale->setEnabled(true);
  }
}

TEST_F(ScaleTest, DisableAfterFirstUseTurnsTheComponentOffWhenItFinishes) {
  scale->m_DisableAfterFirstUse = true;
  scale->Play("");
  StepsToFinish();
  EXPECT_FALSE(scale->enabled());
  // Switching itself off does not cost the run its finish message.
  EXPECT_EQ(recorder->count(), 1u);
}

// ---- CScaleAnim ------------------------------------------------------------------------

TEST_F(AnimatorTest, ScaleAnimScalesItsObjectAndSendsWhenDone) {
  CScaleAnim& anim = make<CScaleAnim>("Pulse");
  anim.m_ScaleAnimate = host::Curve::linear(0.0f, 1.0f, kLength, 3.0f);
  // The base the factor multiplies on x and y; z takes its 5 unchanged, both in the run and in
  // SetScale.
  anim.m_TransformScale = Vec3(1.0f, 1.0f, 5.0f);
  anim.m_StartOnEnable = true;
  anim.m_FinishedScale.push_back(Call(*recorder, "Hit", "done"));
  activate(anim);
  EXPECT_EQ(StepsUntil([&] { return !recorder->calls.empty(); }), 6);
  ExpectNear(anim.object().localScale(), Vec3(3.0f, 3.0f, 5.0f));
  EXPECT_FALSE(anim.m_AnimStarted);

  anim.object().sendMessage("SetScale", std::string("0.5"));
  ExpectNear(anim.object().localScale(), Vec3(0.5f, 0.5f, 5.0f));
}

TEST_F(AnimatorTest, ScaleAnimWithoutLengthAppliesNothingButStillFinishes) {
  CScaleAnim& anim = make<CScaleAnim>("Pulse");
  anim.object().setLocalScale(Vec3(2.0f));
  anim.m_FinishedScale.push_back(Call(*recorder, "Hit", "done"));
  activate(anim);
  anim.Play("");
  // With no curve set the run is over at its first step: the message goes out and the scale of 2
  // is left as it was.
  steps(1);
  EXPECT_EQ(recorder->count(), 1u);
  ExpectNear(anim.object().localScale(), Vec3(2.0f));
}

TEST_F(AnimatorTest, ScaleAnimOnAQuadMeshNeedsItsSprite) {
  CSprite& sprite = world.createObject("Ball").addComponent<CSprite>();
  CScaleAnim& anim = make<CScaleAnim>("Pulse");
  anim.m_ScaleAnimate = host::Curve::linear(0.0f, 1.0f, kLength, 3.0f);
  // The scale now goes to the sprite's quad instead of the object's transform.
  anim.m_ModifyVertexBuffer = true;
  activate(anim);
  host::ScopedLogCapture log;
  anim.Play("");
  steps(3);
  EXPECT_EQ(CountLines(log, "[ Missing Quad ]"), 1) << "reported once, not at every step";
  ExpectNear(anim.object().localScale(), Vec3(1.0f));  // the object is not scaled instead

  // Play is not called again: a sprite supplied during the run is picked up and ends at the
  // curve's last value.
  anim.m_Quad = &sprite;
  steps(20);
  EXPECT_FLOAT_EQ(sprite.InternalQuadData().GlobalScale(), 3.0f);
}

// ---- CSetTransform ------------------------------------------------------------------

TEST_F(AnimatorTest, SetTransformSetsEveryObjectAndReportsOnesWithoutAGraphic) {
  host::ScopedLogCapture log;  // the text has no font manager to draw with
  CSprite& sprite = world.createObject("Sprite").addComponent<CSprite>();
  CBaseBitmapFont& text = world.createObject("Text").addComponent<CBaseBitmapFont>();
  host::SceneObject& plain = world.createObject("Plain");
  host::SceneObject& gone = world.createObject("Gone");
  steps(1);
  CSetTransform& set = make<CSetTransform>("Setter");
  set.m_Objects = {&sprite.object(), &gone, &plain, &text.object()};
  // The list still holds this object when the setter runs; the entries after it have to be handled
  // all the same.
  world.destroy(gone);
  set.m_SetPosition = set.m_SetRotation = set.m_SetScale = set.m_SetAlpha = true;
  set.m_Position = Vec3(1.0f, 2.0f, 3.0f);
  set.m_Rotation = Vec3(0.0f, 0.0f, 45.0f);
  set.m_Scale = Vec3(2.0f);
  // Red, green and blue differ from the sprite's white, so a colour copied whole would show in the
  // check on red.
  set.m_Color = host::Color{0.1f, 0.2f, 0.3f, 0.25f};
  set.m_DisableAfterRun = true;
  steps(1);
  activate(set);  // m_MessageType Enable
  ExpectNear(plain.position(), Vec3(1.0f, 2.0f, 3.0f));
  ExpectNear(plain.eulerAngles(), Vec3(0.0f, 0.0f, 45.0f), 0.01f);
  ExpectNear(text.object().localScale(), Vec3(2.0f));
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.25f);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.r, 1.0f) << "only the alpha is used";
  EXPECT_FLOAT_EQ(text.m_ColourAndMaterial.m_Colour.a, 0.25f);
  // The 2 is the position in m_Objects, counted from 0 with the destroyed entry included. The
  // object without a graphic still gets its position and rotation.
  EXPECT_TRUE(log.contains("ERROR: Trying to fade object ( 2 ) Plain"));
  EXPECT_FALSE(set.enabled());
}

TEST_F(AnimatorTest, SetTransformRunsAtTheMomentItsMessageTypeNames) {
  struct Case {
    _ObjectFunction type;
    bool onActivate;
    bool onDisable;
  };
  // Awake and Enable both run on activation, Disable when the component is switched off, and None
  // at neither moment.
  const Case cases[] = {{_ObjectFunction::Awake, true, false},
                        {_ObjectFunction::Enable, true, false},
                        {_ObjectFunction::Disable, false, true},
                        {_ObjectFunction::None, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    host::SceneObject& target = world.createObject("Target");
    CSetTransform& set = make<CSetTransform>("Setter");
    set.m_MessageType = c.type;
    set.m_Objects = {&target};
    set.m_SetScale = true;
    set.m_Scale = Vec3(3.0f);
    activate(set);
    EXPECT_EQ(target.localScale().x == 3.0f, c.onActivate);
    set.setEnabled(false);
    // Nothing puts the target back in between, so a scale set on activation still reads 3 here.
    EXPECT_EQ(target.localScale().x == 3.0f, c.onActivate || c.onDisable);
    set.object().setActive(true);
    set.setEnabled(true);
    // Reset after enabling, because the Enable type has just run again; from here the 3 can come
    // from the message alone.
    target.setLocalScale(Vec3(1.0f));
    set.object().sendMessage("UpdateObjectTransforms");
    EXPECT_FLOAT_EQ(target.localScale().x, 3.0f) << "always when called";
  }
}

// ---- CBaseTransformAnimComp -----------------------------------------------------------

namespace {

// The smallest animator on the base class: it moves nothing and counts how often the base calls
// its hook.
struct CountingAnim : CBaseTransformAnimComp {
  HOST_COMPONENT(CountingAnim, CBaseTransformAnimComp)

 public:
  int updates = 0;
  void UpdateTransform() override { ++updates; }
};

}  // namespace

TEST_F(AnimatorTest, BaseAnimatorWrapsWithoutALoopTypeAndStopsWithOne) {
  struct Case {
    _LoopType loop;
    const char* commands;
    bool stops;
    float restingTimer;
  };
  // Without a loop type the timer wraps for ever and sends nothing. With Loop or PingPong the base
  // stops after one pass, sends once and rests at the end it ran to: 0.11 forwards, 0 backwards.
  const Case cases[] = {{_LoopType::None, "", false, 0.0f},
                        {_LoopType::Loop, "", true, kLength},
                        {_LoopType::PingPong, "", true, kLength},
                        {_LoopType::Loop, "back", true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::enumName(c.loop)) + " " + c.commands);
    // Animators of earlier cases stay in the world. The count below still holds, as the first
    // never sends and the others have already stopped.
    CountingAnim& anim = make<CountingAnim>("Base");
    anim.m_AnimCurveX.m_AnimCurve = host::Curve::linear(0.0f, 0.0f, kLength, 1.0f);
    anim.m_Loop = c.loop;
    anim.m_OnFinishedAnim = {Call(*recorder, "Hit", "done")};
    activate(anim);
    recorder->calls.clear();
    anim.Play(c.commands);
    steps(20);
    EXPECT_EQ(anim.isFinished(), c.stops);
    EXPECT_EQ(recorder->count(), c.stops ? 1u : 0u);
    if (c.stops) {
      EXPECT_FLOAT_EQ(anim.m_TimerThroughAnim, c.restingTimer);
    }
    EXPECT_EQ(anim.updates, c.stops ? 6 : 20) << "the hook runs while the timer does";
  }
}

TEST_F(AnimatorTest, BaseAnimatorCallsItsHookOnlyWithALengthAndHonoursMessages) {
  CountingAnim& anim = make<CountingAnim>("Base");
  anim.m_OnEnable = true;
  // A loop type is needed here, since without one the base would not stop.
  anim.m_Loop = _LoopType::Loop;
  anim.m_OnFinishedAnim = {Call(*recorder, "Hit", "done")};
  activate(anim);
  // Sent after activation has started the run but before its first step, so the finish is silent.
  // The two calls also show that the case of the text does not matter.
  anim.object().sendMessage("EnableMessages", std::string("FALSE"));
  steps(5);
  // No curve is set, so the length is 0: the run finishes without calling the hook.
  EXPECT_EQ(anim.updates, 0);
  EXPECT_TRUE(anim.isFinished());
  EXPECT_TRUE(recorder->calls.empty());

  anim.object().sendMessage("EnableMessages", std::string("True"));
  // Takes back the finished state, so the next step finishes the run once more, this time with
  // messages on.
  anim.object().sendMessage("Reset", std::string(""));
  steps(1);
  EXPECT_EQ(recorder->count(), 1u);
}
