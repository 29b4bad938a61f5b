// The progress bar, the disc timer and the rotation timer against the test
// clock (one 0.02 s fixed step per frame).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Util.h"
#include "graphics/CBaseBitmapFont.h"
#include "widgets/CProgressBar.h"
#include "widgets/message_fixture.h"

namespace {

using message_test::MessageTest;
using message_test::OneImageAtlas;
using message_test::To;

// An angle in (-180, 180], so turns compare whatever form the rotation reads back in.
float Wrapped(float _degrees) {
  // std::fmod keeps the sign of its first argument, so a lies strictly between -360 and 360 and a
  // single shift is enough. 270 becomes -90, and -180 becomes 180, the end that belongs to the
  // range.
  float a = std::fmod(_degrees, 360.0f);
  if (a <= -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

float Turn(const host::SceneObject& _o) { return Wrapped(_o.localEulerAngles().z); }

class TimersTest : public MessageTest {
 protected:
  // The atlas comes before any sprite, as each one made by sprite() names its only image, 200
  // wide.
  void SetUp() override {
    MessageTest::SetUp();
    makeAtlas(OneImageAtlas("bar.png", 200, 40));
  }

  CSprite& sprite(const char* _name) {
    CSprite& s = world.createObject(_name).addComponent<CSprite>();
    s.m_Misc.m_Filename = "bar.png";
    return s;
  }

  // A bar with its label, both ends wired to the recorder as "Text:min" and "Text:max". The timer
  // is left alone, so a test that wants a countdown switches it on itself.
  CProgressBar& bar() {
    CSprite& b = sprite("Bar");
    CBaseBitmapFont& label = world.createObject("Label").addComponent<CBaseBitmapFont>();
    CProgressBar& p = world.createObject("Progress").addComponent<CProgressBar>();
    p.m_Bar = &b;
    p.m_Label = &label;
    p.m_OnMinValueReached.push_back(To(*recorder, "Text", "min"));
    p.m_OnMaxValueReached.push_back(To(*recorder, "Text", "max"));
    return p;
  }

  // Reads the text as it was handed to the label, which needs no font to check.
  static std::string LabelOf(const CProgressBar& _p) { return _p.m_Label->m_Settings.m_UnmodifiedText; }

  // The labels have no font here: their complaint at each text is not the test's.
  host::ScopedLogCapture quiet;
};

TEST_F(TimersTest, ACountdownEmptiesTheBarAndReportsTheMinimumOnce) {
  CProgressBar& p = bar();
  p.m_TimerSettings.m_Enabled = true;
  p.m_TimerSettings.m_Time = 30.0f;
  p.ResetTimer();
  frames(1);  // takes the full size: the image's 200
  EXPECT_FLOAT_EQ(p.MaxSize().x, 200.0f);
  // With the first frame this makes 750 steps, 15 s of 30: the value is at 50 of 100, the label
  // shows the 15 s left and the bar is half of 200. One step is worth 100 * 0.02 / 30 = 0.067, so
  // the tolerance of 0.1 forgives one step.
  frames(749);  // 14.98 s
  EXPECT_NEAR(p.m_Value, 50.0f, 0.1f);
  EXPECT_EQ(LabelOf(p), "15");
  EXPECT_NEAR(p.NewSize().x, 100.0f, 0.2f);
  // 1550 steps are 31 s, so the bar stands at zero for about 50 steps. A count of one proves the
  // minimum is not sent again at each of them.
  frames(800);  // past the end
  EXPECT_FLOAT_EQ(p.m_Value, 0.0f);
  EXPECT_EQ(LabelOf(p), "0");
  EXPECT_EQ(recorder->count("Text:min"), 1);
  EXPECT_EQ(recorder->count("Text:max"), 0);
}

TEST_F(TimersTest, AddClampsToTheRangeAndBadNumbersChangeNothing) {
  CProgressBar& p = bar();
  p.m_Value = 40.0f;
  frames(1);
  // 40 + 250 would be 290; the sum stops at the maximum of 100.
  MessageList list{To(p, "Add", "250")};
  Util::ProcessMessages(list, static_cast<host::Component*>(nullptr));
  EXPECT_FLOAT_EQ(p.m_Value, 100.0f);
  EXPECT_EQ(recorder->count("Text:max"), 0);  // at the next fixed step
  frames(1);
  EXPECT_EQ(recorder->count("Text:max"), 1);
  EXPECT_FLOAT_EQ(p.NewSize().x, 200.0f);

  host::ScopedLogCapture log;
  // A comma is no decimal point, "lots" is no number and "1,2" lacks the third value. Each must
  // leave both the value and the range as they were.
  MessageList bad{To(p, "Set", "4,5"), To(p, "Deduct", "lots"), To(p, "SetValueAndMinMaxValues", "1,2")};
  Util::ProcessMessages(bad, static_cast<host::Component*>(nullptr));
  EXPECT_FLOAT_EQ(p.m_Value, 100.0f);
  EXPECT_EQ(p.m_MinMaxValues, host::Vec2(0.0f, 100.0f));
  EXPECT_TRUE(log.contains("4,5"));

  // The order is value, minimum, maximum, and blanks after the commas are accepted.
  MessageList three{To(p, "SetValueAndMinMaxValues", "5, 0, 20")};
  Util::ProcessMessages(three, static_cast<host::Component*>(nullptr));
  frames(1);
  EXPECT_EQ(LabelOf(p), "5 / 20");
  EXPECT_FLOAT_EQ(p.NewSize().x, 50.0f);  // a quarter of the range
}

TEST_F(TimersTest, TheDiscShowsTheRemainingTimeOnItsTwoHalves) {
  CSprite& left = sprite("Left");
  CSprite& right = sprite("Right");
  CSprite& leftOverlay = sprite("LeftOverlay");
  host::SceneObject& hand = world.createObject("Hand");
  CDiscTimer& d = world.createObject("Disc").addComponent<CDiscTimer>();
  d.m_LeftBar = &left;
  d.m_RightBar = &right;
  d.m_LeftOverlay = &leftOverlay;
  d.m_ObjectToRotate = &hand;
  // Without this the frames below would count the time down and shift the expected angles.
  d.m_AutoUpdate = false;
  frames(1);

  struct Case {
    float remaining, left, right;
    bool rightShown, leftOverlayShown;
  };
  // 45 of 60 s is 270 degrees: the left half rests at 180 and the right one shows the other 90. 20
  // s is 120 degrees, less than half, so the right bar is hidden and the left overlay appears.
  for (const Case& c : {Case{45.0f, 180.0f, -90.0f, true, false}, Case{20.0f, -120.0f, 180.0f, false, true}}) {
    d.SetValues(c.remaining, 60.0f, -1.0f);
    frames(1);
    EXPECT_NEAR(Turn(left.object()), c.left, 0.01f) << c.remaining;
    EXPECT_NEAR(Turn(right.object()), c.right, 0.01f) << c.remaining;
    EXPECT_EQ(right.object().activeSelf(), c.rightShown) << c.remaining;
    EXPECT_EQ(leftOverlay.object().activeSelf(), c.leftOverlayShown) << c.remaining;
    // A full turn of 60 s gives 6 degrees a second: 45 s puts the hand at 90, 20 s at 240, which
    // wraps to -120.
    EXPECT_NEAR(Wrapped(hand.eulerAngles().z), Wrapped(360.0f - c.remaining * 6.0f), 0.01f);
  }

  d.Reset("Values:10:20,showOverlays");
  EXPECT_FLOAT_EQ(d.GetCurrentValue(), 10.0f);
  EXPECT_FLOAT_EQ(d.m_TimerSettings.m_Time, 20.0f);
  EXPECT_TRUE(leftOverlay.object().activeSelf());

  host::ScopedLogCapture log;
  // The second number is readable, yet neither is taken when the first one fails.
  MessageList bad{To(d, "Reset", "values:ten:20")};
  Util::ProcessMessages(bad, static_cast<host::Component*>(nullptr));
  EXPECT_FLOAT_EQ(d.GetCurrentValue(), 10.0f);
  EXPECT_FLOAT_EQ(d.m_TimerSettings.m_Time, 20.0f);
}

TEST_F(TimersTest, ADiscCountdownFinishesOnceOrLoops) {
  CDiscTimer& d = world.createObject("Disc").addComponent<CDiscTimer>();
  d.m_InitialValue = 1.0f;
  d.m_OnFinishMessages.push_back(To(*recorder, "Text", "done"));
  d.SetTime(1.0f, true);
  d.StartTimer();
  // 49 steps are 0.98 s, just short of the end; the next 100 run well past it.
  frames(49);
  EXPECT_EQ(recorder->count("Text:done"), 0);
  frames(100);
  EXPECT_EQ(recorder->count("Text:done"), 1);
  EXPECT_FALSE(d.m_TimerSettings.m_Enabled);

  d.m_TimerSettings.m_Loop = true;
  d.Restart();
  d.StartTimer();
  frames(200);  // two turns of one second
  // The one message is still that of the first run: a looping timer starts over without sending
  // it.
  EXPECT_EQ(recorder->count("Text:done"), 1);
  EXPECT_GT(d.GetCurrentValue(), 0.0f);
}

TEST_F(TimersTest, TheNeedleTurnsBetweenItsAnglesAndEasesToANewValue) {
  host::SceneObject& needle = world.createObject("Needle");
  CRotationTimer& r = world.createObject("Gauge").addComponent<CRotationTimer>();
  r.m_ObjectToRotate = &needle;
  // The angles run downwards while the values run upwards: 0 is at 90, 10 at -90 and 5 halfway at
  // 0.
  r.m_minMaxAngles = {90.0f, -90.0f};
  r.m_MinMaxValues = {0.0f, 10.0f};
  frames(1);
  r.SetValue(5.0f, true);
  EXPECT_NEAR(Turn(needle), 0.0f, 0.01f);

  r.m_AnimateToValue = true;
  r.m_AnimateSpeed = 10.0f;  // a change takes 100 / 10 = 10 s
  // The true flag jumps even with the animation on, which gives the sweep a known start; the next
  // call eases, and before a frame has run the needle is still at 90.
  r.SetValue(0.0f, true);
  r.SetValue(10.0f, false);
  EXPECT_NEAR(Turn(needle), 90.0f, 0.01f);
  // Half of the 10 s covers half of the 180 degrees. One step turns 0.36 degrees, hence the wider
  // tolerance.
  frames(250);  // 5 s
  EXPECT_NEAR(Turn(needle), 0.0f, 0.5f);
  frames(300);
  EXPECT_NEAR(Turn(needle), -90.0f, 0.01f);
  EXPECT_FLOAT_EQ(r.m_AnimateValue, 10.0f);
}

}  // namespace
