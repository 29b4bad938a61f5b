// The whack-a-ball tool: spawning on its timer, the numbers (no-repeat
// cycles, repeats, reversed ranges), ball motion, taps against the drawn
// ball, the history strip, the stored setting and the colour sets.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CGame_Controller.h"
#include "core/CPoolManager.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/mesh.h"
#include "tools/CBallPrefab.h"
#include "tools/CClickedBall.h"
#include "tools/CDrawnBallPrefab.h"
#include "tools/CWhackABall.h"
#include "tools_fixture.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using host::Vec3;

// A ball picture of 330 x 330 (radius 165 at scale 1), a bar and a disc.
const std::vector<AtlasImage> kWhackImages{{"ball.png", 330, 330}, {"bar.png", 600, 20}, {"disc.png", 40, 40}};

// The tool ("Tool") with its controls, a floor line at world y -600, the
// ball and history templates, and the pop-up template with its pool group.
std::string WhackScene() {
  // The authored controls are the defaults the tests fall back on: rate 2 on a slider from 1 to 5,
  // range 1 to 90, no repeats, or "2,1,90,0" in stored form. The three colour sets cover one code,
  // two codes in one string, and a set without colours. The raw string is broken only to splice in
  // the two number boxes.
  return std::string(R"({ "objects": [
    { "name": "Tool", "active": false, "components": [
        { "type": "CWhackABall", "fields": {
          "m_SavedSettingVar": "whack",
          "m_ClickedObject": "Entry", "m_CirclePrefab": "Ball",
          "m_BallParent": "Tool/Balls", "m_SwipeParent": "Tool/History/Scroll",
          "m_Swipe": "Tool/History#CSwiper", "m_Slider": "Tool/Rate#CSlider",
          "m_MinimumValue": "Tool/Min#CEditBox", "m_MaximumValue": "Tool/Max#CEditBox",
          "m_DuplicatesCheckBox": "Tool/Duplicates#CCheckBox", "m_BallClickList": "Tool/Balls#CGenericClickList",
          "m_LanguageColours": [
            { "m_ISOCode": "en_UK", "m_Colours": [ [1, 0, 0, 1], [0, 1, 0, 1] ] },
            { "m_ISOCode": "de_DE fr_FR", "m_Colours": [ [0, 0, 1, 1] ] },
            { "m_ISOCode": "es_ES", "m_Colours": [] } ] } },
        { "type": "CPoolPrefabList", "fields": { "m_Prefabs": [
            { "m_Name": "clickedBall", "m_Amount": 3, "m_Object": "Pop", "m_Parent": "Tool/Pops" } ] } } ],
      "children": [
        { "name": "Floor", "position": [0, -600, 0] },
        { "name": "Balls", "components": [ { "type": "CGenericClickList" } ] },
        { "name": "Pops" },
        { "name": "Rate", "components": [ { "type": "CSlider", "fields": {
            "m_SliderBar": "Tool/Rate/Bar#CSprite", "m_SliderDisc": "Tool/Rate/Disc#CSprite",
            "m_MinMaxValues": [1, 5], "m_ActualValue": 2 } } ],
          "children": [ { "name": "Bar", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "bar.png" } } } ] },
                        { "name": "Disc", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "disc.png" } } } ] } ] },
        { "name": "Duplicates", "components": [ { "type": "CCheckBox", "fields": { "m_Tick": "Tool/Duplicates/Tick", "m_InitialValue": false } } ],
          "children": [ { "name": "Tick" } ] },
        )") +
         NumberBoxObject("Min", "1") + "," + NumberBoxObject("Max", "90") + R"(,
        { "name": "History", "components": [ { "type": "CSwiper", "fields": { "m_ObjectToUpdate": "Tool/History/Scroll" } } ],
          "children": [ { "name": "Scroll" } ] } ] },
    { "name": "Ball", "template": true, "components": [ { "type": "CBallPrefab", "fields": {
        "m_Background": "Ball/Disc#CSprite", "m_Value": "Ball/Value#CBaseBitmapFont", "m_BottomLine": "Tool/Floor",
        "m_Gravity": 1, "m_InitialStartHeight": 500 } } ],
      "children": [ { "name": "Disc", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "ball.png" } } } ] },
                    { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] },
    { "name": "Entry", "template": true, "components": [ { "type": "CDrawnBallPrefab", "fields": {
        "m_Background": "Entry/Disc#CSprite", "m_Value": "Entry/Value#CBaseBitmapFont" } } ],
      "children": [ { "name": "Disc", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "ball.png" } } } ] },
                    { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] },
    { "name": "Pop", "template": true, "components": [ { "type": "CClickedBall", "fields": {
        "m_Background": "Pop/Disc#CSprite", "m_Value": "Pop/Value#CBaseBitmapFont" } } ],
      "children": [ { "name": "Disc", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "ball.png" } } } ] },
                    { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] } ] })";
}

// SetUp prepares what the tool needs around it, but not the tool: a test calls Make or Show first,
// since the other helpers go through tool or toolObject, which are null until then.
class WhackTest : public ToolSceneTest {
 protected:
  void SetUp() override {
    ToolSceneTest::SetUp();
    AddAtlas("whack_atlas.xml", kWhackImages);
    controller = &world.createObject("Controller").addComponent<CGame_Controller>();
    world.createObject("Pool").addComponent<CPoolManager>();
    // The atlas loads on the next frame, so one is run here to have the pictures ready before any
    // ball is made.
    frame(0.0f);
  }

  // Loads the scene but leaves the tool inactive, for tests that look at it before it is shown.
  CWhackABall& Make() {
    tool = LoadToolScene(WhackScene(), "whack.json").getComponent<CWhackABall>();
    return *tool;
  }
  // Shown and through its first fixed step: Loaded, no ball yet.
  void Show() {
    // The scene is loaded once per test. A later Show activates the same tool again, so a test can
    // hide it and show it with another stored setting.
    if (!tool) Make();
    ShowLoaded(*tool);
  }
  // All three controls are set before the one check, so the tool takes them in as a single change.
  // The rate is not touched: whatever the slider holds is stored along with the range.
  void SetRange(const char* _min, const char* _max, bool _duplicates) {
    Part<CEditBox>("Min").SetText(_min);
    Part<CEditBox>("Max").SetText(_max);
    Part<CCheckBox>("Duplicates").SetToggle(_duplicates ? "1" : "0");
    tool->CheckAndSaveSavedSettings();
  }
  // The number of the newest ball (added directly, the cap lifted).
  int32_t AddOne() {
    // The cap becomes 1048576 and stays there for the rest of the test; draws by the hundred would
    // otherwise meet the limit of ten. AddBall is called directly, so no time passes and the spawn
    // timer plays no part.
    tool->m_MaxBallsAllowed = 1 << 20;
    tool->AddBall();
    return tool->m_BallPrefabs.back()->m_ActualValue;
  }
  // Counts the objects in the scene, not the tool's own list, so a ball dropped from the list but
  // left in the scene would still be noticed.
  size_t BallCount() const { return toolObject->findChild("Balls")->childCount(); }
  // Reads the numbers back from the labels of the strip's entries, in child order, so it checks
  // what is displayed and not a record kept by the tool.
  std::vector<std::string> History() const {
    std::vector<std::string> out;
    const host::SceneObject* strip = toolObject->findChild("History/Scroll");
    for (size_t i = 0; i < strip->childCount(); ++i)
      out.push_back(strip->child(i)->getComponent<CDrawnBallPrefab>()->m_Value->m_Settings.m_UnmodifiedText);
    return out;
  }
  // A touch going down at the world point this frame, sent through the ball click list.
  void Tap(Vec3 _at) {
    // The touch is written straight into the controller and lasts for this one call. Setting it
    // back to None keeps later frames from seeing the same press again. No frame runs in here, so
    // a ball that was hit is still in the list afterwards, with m_Delete set.
    controller->m_BaseTouch[0].m_PrevState = CGame_Controller::_STATE::Pressing;
    controller->m_ConvertedPos[0] = _at;
    Part<CGenericClickList>("Balls").ProcessGenericClicks(false);
    controller->m_BaseTouch[0].m_PrevState = CGame_Controller::_STATE::None;
  }

  CGame_Controller* controller = nullptr;
  // Held by the world, not by the fixture; null until Make has loaded the scene.
  CWhackABall* tool = nullptr;
};

TEST_F(WhackTest, WithoutRepeatsACycleHandsOutEachNumberOnceThenStartsAgain) {
  FixedSeed seed(7);
  Show();
  SetRange("1", "5", false);
  // A multiset keeps duplicates, so a number drawn twice in the cycle would fail the comparison
  // instead of vanishing.
  std::multiset<int32_t> first;
  for (int i = 0; i < 5; ++i) first.insert(AddOne());
  EXPECT_EQ(first, (std::multiset<int32_t>{1, 2, 3, 4, 5}));
  const int32_t sixth = AddOne();
  EXPECT_GE(sixth, 1);
  EXPECT_LE(sixth, 5);
  // Five numbers were used up, the pool was refilled with five, and the sixth draw took one of
  // them: 5 - 1 = 4.
  EXPECT_EQ(tool->Pool().Remaining(), 4u) << "the sixth ball starts a fresh cycle";
}

TEST_F(WhackTest, WithRepeatsEveryNumberOfTheRangeComesIncludingTheEnds) {
  FixedSeed seed(3);
  Show();
  SetRange("1", "5", true);
  std::map<int32_t, int> seen;
  // With five equally likely numbers, 300 draws give about 60 of each. Asking for more than 30
  // fives catches an upper end that is reachable but comes up far too seldom.
  for (int i = 0; i < 300; ++i) ++seen[AddOne()];
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 5);
  EXPECT_GT(seen[5], 30);
}

TEST_F(WhackTest, AReversedRangeDrawsBetweenItsEnds) {
  FixedSeed seed(5);
  Show();
  for (bool duplicates : {false, true}) {
    SetRange("9", "5", duplicates);
    std::set<int32_t> seen;
    // Without repeats, 100 draws are 20 full cycles of the five numbers. With repeats, each number
    // is expected about 20 times, so one missing altogether would point to a wrong range.
    for (int i = 0; i < 100; ++i) seen.insert(AddOne());
    EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7, 8, 9})) << "duplicates " << duplicates;
  }
}

TEST_F(WhackTest, EveryOrderOfASmallCycleIsEquallyLikely) {
  FixedSeed seed(11);
  Show();
  SetRange("1", "3", false);
  std::map<std::vector<int32_t>, int> orders;
  constexpr int kCycles = 6000;
  for (int c = 0; c < kCycles; ++c) {
    std::vector<int32_t> order;
    // NextValue draws without making a ball, which keeps 18000 draws cheap. SetRange has just
    // started a cycle, so each group of three is exactly one cycle; starting in the middle of one
    // would mix numbers from two.
    for (int i = 0; i < 3; ++i) order.push_back(tool->NextValue());
    ++orders[order];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    // Three numbers have six orders, so 6000 cycles give about 1000 of each. The standard
    // deviation is near 29, which makes the allowed 150 a little over five of them.
    EXPECT_GT(count, kCycles / 6 - 150);
    EXPECT_LT(count, kCycles / 6 + 150);
  }
}

TEST_F(WhackTest, AChangedSettingStartsAFreshCycle) {
  Show();
  SetRange("1", "3", false);
  tool->NextValue();
  tool->NextValue();
  EXPECT_EQ(tool->Pool().Remaining(), 1u);
  // One number of three is left at this point. After the check the count is three again, so the
  // cycle is dealt anew instead of handing out its last number.
  Part<CCheckBox>("Duplicates").SetToggle("0");
  tool->CheckAndSaveSavedSettings();
  EXPECT_EQ(tool->Pool().Remaining(), 3u);
  // The rate alone keeps the balls in flight; a new range takes them away
  // (their numbers belong to the old cycle), the history stays.
  AddOne();
  tool->m_BallPrefabs.back()->Clicked();
  AddOne();
  Part<CSlider>("Rate").SetValue(3.0f);
  tool->CheckAndSaveSavedSettings();
  // The clicked ball still counts: no frame has run since the click, so it is marked but not yet
  // removed, and the list holds it and the free one.
  EXPECT_EQ(tool->m_BallPrefabs.size(), 2u);
  SetRange("1", "4", false);
  // A frame of zero length lets the removal take effect without moving time on, so no new ball can
  // fall due before the counts are checked.
  frame(0.0f);
  EXPECT_TRUE(tool->m_BallPrefabs.empty());
  EXPECT_EQ(BallCount(), 0u);
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(WhackTest, AtSliderTwoABallComesEverySixTenthsUpToTen) {
  Show();
  std::vector<int> arrivals;  // the step at which each ball came
  // 400 steps are 8 seconds. Ten balls at 30 or 31 steps each have arrived by step 310 at the
  // latest, which leaves some 90 steps in which an eleventh would show up if the cap did not hold.
  for (int step = 1; step <= 400; ++step) {
    const size_t before = BallCount();
    Steps(1);
    if (BallCount() > before) arrivals.push_back(step);
  }
  ASSERT_EQ(arrivals.size(), 10u);
  int previous = 0;
  for (int at : arrivals) {
    // 0.6 / 0.02 is 30 steps; the one extra step allows for rounding when the timer adds up
    // floats. The first gap is counted from the end of Show.
    EXPECT_GE(at - previous, 30) << "0.6 s at 0.02 s a step";
    EXPECT_LE(at - previous, 31);
    previous = at;
  }
  EXPECT_EQ(BallCount(), 10u);
  EXPECT_EQ(tool->m_BallPrefabs.size(), 10u);
  // Depth by place: the newest ball is in front.
  EXPECT_FLOAT_EQ(tool->m_BallPrefabs.back()->m_ZOrder, -18.0f);
}

TEST_F(WhackTest, TheFloorTurnsASlowFallUpwardsAndReversesAFastOne) {
  Show();
  SetRange("1", "5", false);
  AddOne();
  CBallPrefab& ball = *tool->m_BallPrefabs.back();
  // Without gravity and at speed 1, the direction set for each case is the only thing that decides
  // the outcome.
  ball.m_Gravity = 0.0f;
  ball.m_Speed = 1.0f;
  // The height at which the ball's centre stops: its radius above the floor line. For a radius of
  // 82.5 that would be -600 + 82.5 = -517.5.
  const float floor = -600.0f + ball.m_BallScale * CBallPrefab::kRadiusPerScale;
  struct Case {
    float fall;
    float low, high;
  };
  // Falls of 10 and 25 must come back with an upward speed between 25 and 50, whatever the exact
  // value. The fall of 40 has equal bounds, so it must be reversed to exactly 40.
  for (const Case c : {Case{-10.0f, 25.0f, 50.0f}, Case{-25.0f, 25.0f, 50.0f}, Case{-40.0f, 40.0f, 40.0f}}) {
    // One unit above the resting height, so that each of the falls goes through the floor within a
    // single move and has to be put back onto it.
    ball.m_Position = {0.0f, floor + 1.0f, 0.0f};
    ball.m_Direction = {0.0f, c.fall, 0.0f};
    ball.Move(0.02f);
    EXPECT_FLOAT_EQ(ball.m_Position.y, floor) << "fall " << c.fall;
    EXPECT_GE(ball.m_Direction.y, c.low) << "fall " << c.fall;
    EXPECT_LE(ball.m_Direction.y, c.high) << "fall " << c.fall;
  }
  // The walls at +-1000 turn it back.
  ball.m_Position = {995.0f, 0.0f, 0.0f};
  ball.m_Direction = {6.0f, 0.0f, 0.0f};
  ball.Move(0.02f);
  EXPECT_FLOAT_EQ(ball.m_Position.x, 1000.0f);
  EXPECT_FLOAT_EQ(ball.m_Direction.x, -6.0f);
}

TEST_F(WhackTest, ATapHitsAMovingBallWhereItIsDrawnAndFilesItOnce) {
  FixedSeed seed(2);
  Show();
  // At the authored rate of 2 a ball comes every 0.6 s, and the 40 steps below last 0.8 s, so a
  // second one would arrive and upset the count.
  Part<CSlider>("Rate").SetValue(5.0f);  // no other ball comes in the meantime
  SetRange("1", "90", false);
  AddOne();
  CBallPrefab& ball = *tool->m_BallPrefabs.back();
  const Vec3 start = ball.object().position();
  Steps(40);
  ASSERT_EQ(tool->m_BallPrefabs.size(), 1u);
  // Taken from the drawn disc and not from m_Position, because a tap has to agree with what the
  // player sees.
  const Vec3 now = ball.m_Background->object().position();
  ASSERT_GT(glm::distance(start, now), 300.0f) << "the ball has moved well away from where it started";
  // Half the width of the drawn mesh in world units, so the ball's scale is already in it. The
  // check below makes sure there is a real disc; with a radius near zero the taps would test the
  // margin alone.
  const float radius = ball.m_Background->object().getComponent<host::MeshDrawer>()->worldBounds().size().x * 0.5f;
  ASSERT_GT(radius, 10.0f);
  Tap(start);
  EXPECT_FALSE(ball.m_Delete) << "a tap where the ball was is a miss";
  // The two taps lie five units either side of the limit. With a radius of 80 and a margin of 20,
  // they would be at 105, a miss, and at 95, a hit.
  Tap(now + Vec3(radius + ball.m_TapMargin + 5.0f, 0.0f, 0.0f));
  EXPECT_FALSE(ball.m_Delete) << "beyond the margin is a miss";
  Tap(now + Vec3(radius + ball.m_TapMargin - 5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(ball.m_Delete) << "just outside the disc, inside the margin, is a hit";
  ball.Clicked();  // tapped again before it goes: another pop-up, no second entry
  const std::string value = std::to_string(ball.m_ActualValue);
  // No frame has run since the hit, so this also shows that the entry is filed by the tap itself
  // and not when the ball goes.
  EXPECT_EQ(History(), std::vector<std::string>{value});
  EXPECT_EQ(tool->m_PickCount, 1);
  Steps(1);  // the ball goes
  EXPECT_TRUE(tool->m_BallPrefabs.empty());
  // The pop-up shows the number at the ball's size.
  const host::SceneObject* pops = toolObject->findChild("Pops");
  int shown = 0;
  for (size_t i = 0; i < pops->childCount(); ++i)
    if (pops->child(i)->activeSelf()) {
      ++shown;
      EXPECT_EQ(pops->child(i)->getComponent<CClickedBall>()->m_Value->m_Settings.m_UnmodifiedText, value);
    }
  EXPECT_EQ(shown, 2);
}

TEST_F(WhackTest, TwoBallsUnderOneTapPickTheFrontOneOnly) {
  Show();
  SetRange("1", "90", false);
  AddOne();
  AddOne();
  CBallPrefab& back = *tool->m_BallPrefabs[0];
  CBallPrefab& front = *tool->m_BallPrefabs[1];
  for (CBallPrefab* b : {&back, &front}) {
    // Both places are set because Move works on m_Position while the object is what gets drawn.
    // Each ball keeps its own depth in z, which is what decides the front one.
    b->m_Position = {100.0f, 0.0f, b->m_ZOrder};
    b->object().setLocalPosition(b->m_Position);
  }
  Steps(1);  // drawn there (each moves a few units)
  // Guards the premise: the centres must be close enough for one tap to fall on both balls, or the
  // back one would be spared simply for being out of reach.
  ASSERT_LT(glm::distance(front.m_Background->object().position(), back.m_Background->object().position()), 20.0f);
  Tap(front.m_Background->object().position());
  EXPECT_TRUE(front.m_Delete);
  EXPECT_FALSE(back.m_Delete);
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(WhackTest, TheTenthPickScrollsTheStrip) {
  Show();
  SetRange("1", "90", false);
  CSwiper& swiper = Part<CSwiper>("History");
  for (int pick = 1; pick <= 10; ++pick) {
    AddOne();
    // No frame runs in this loop, so the clicked balls stay in the list and back() is the one just
    // added.
    tool->m_BallPrefabs.back()->Clicked();
    if (pick == 9) {
      EXPECT_FLOAT_EQ(swiper.m_MinPosition.x, -1000.0f) << "the ninth entry at 1920 still fits";
    }
  }
  // Entries stand 240 apart, so the tenth is at 9 * 240 = 2160 and the limit moves to 1000 - 2160
  // = -1160. For the ninth, 1000 - 1920 = -920 does not reach past -1000, so the limit stayed
  // there.
  EXPECT_FLOAT_EQ(swiper.m_MinPosition.x, 1000.0f - 2160.0f);
  EXPECT_EQ(History().size(), 10u);
  EXPECT_FLOAT_EQ(toolObject->findChild("History/Scroll")->child(9)->localPosition().x, 2160.0f);
}

TEST_F(WhackTest, TheStoredSettingIsReadFieldByFieldAndMended) {
  struct Case {
    const char* stored;
    float slider;
    const char* min;
    const char* max;
    bool duplicates;
    const char* rewritten;  // "" : kept as it was
  };
  // The stored fields are rate, minimum, maximum and repeats. A bad field falls back to its
  // authored value and not to the one left by the case before: "abc" gives 1 although the minimum
  // was last -5. The good fields beside it are kept.
  const Case cases[] = {
      {"3,-5,7,1", 3.0f, "-5", "7", true, ""},
      {"4,abc,20,0", 4.0f, "1", "20", false, "4,1,20,0"},
      {"9,2,3,1", 2.0f, "2", "3", true, "2,2,3,1"},  // a rate the slider cannot hold
      {"garbage", 2.0f, "1", "90", false, "2,1,90,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("whack", c.stored);
    // From the second case on, the tool is hidden first, so that Show activates it again and it
    // reads the text stored just above. On the first pass there is no tool yet and Show loads it.
    if (toolObject) {
      toolObject->setActive(false);
      frame(0.0f);
    }
    Show();
    EXPECT_FLOAT_EQ(Part<CSlider>("Rate").Value(), c.slider);
    EXPECT_EQ(Part<CEditBox>("Min").Value(), c.min);
    EXPECT_EQ(Part<CEditBox>("Max").Value(), c.max);
    EXPECT_EQ(Part<CCheckBox>("Duplicates").Checked(), c.duplicates);
    EXPECT_EQ(prefs().getString("whack"), *c.rewritten ? c.rewritten : c.stored);
  }
  // A change is stored at once.
  SetRange("10", "12", true);
  // The leading 2 is the rate left over from the "garbage" case; SetRange changes the other three
  // fields.
  EXPECT_EQ(prefs().getString("whack"), "2,10,12,1");
}

TEST_F(WhackTest, TheColourSetFollowsTheLanguageWithSetZeroAndWhiteAsFallbacks) {
  FixedSeed seed(1);
  Make();
  EXPECT_EQ(tool->GetColoursFor("en_UK"), &tool->m_LanguageColours[0]);
  // One set can serve several codes, and the case of the letters does not matter: "FR_fr" finds
  // the set listed as "de_DE fr_FR".
  EXPECT_EQ(tool->GetColoursFor("FR_fr"), &tool->m_LanguageColours[1]);
  EXPECT_EQ(tool->GetColoursFor("it_IT"), &tool->m_LanguageColours[0]);
  EXPECT_EQ(tool->GetColoursFor(""), &tool->m_LanguageColours[0]);
  // The empty set of es_ES gives white balls; an unknown language takes set 0's colours.
  Show();
  SetRange("1", "9", false);
  // Set 0 is also the fallback, so emptying it leaves the balls without a colour to take. The
  // later clear() covers the other route to white, where GetColoursFor has no set to return at
  // all.
  tool->m_LanguageColours[0] = tool->m_LanguageColours[2];
  AddOne();
  EXPECT_EQ(tool->m_BallPrefabs.back()->m_Color, (host::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  tool->m_LanguageColours.clear();
  EXPECT_EQ(tool->GetColoursFor("en_UK"), nullptr);
  AddOne();
  EXPECT_EQ(tool->m_BallPrefabs.back()->m_Color, (host::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace tools_test
