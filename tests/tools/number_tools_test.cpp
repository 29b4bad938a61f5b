// The number tools: the single number (its range, flick schedule, bounce and
// history strip), the single large ball (no-repeat cycles, decade colours)
// and the number set (distinct sets, set size, the grid), each wired from a
// scene text as the app's scenes wire them, and their stored settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "animation/CTransformAnimate.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/keyboard.h"
#include "host/log.h"
#include "host/scene_file.h"
#include "tools/CLargeBall.h"
#include "tools/CPrefabValue.h"
#include "tools/CRandomNumberSet.h"
#include "tools/CSingleLargeBall.h"
#include "tools/CSingleNumber.h"
#include "tools_fixture.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using host::Vec3;

// Shared by the fixtures below. The scenes author their tool object as inactive, so Load leaves
// the tool wired but not started, and a test can write the stored settings or hook its recorder
// before Show turns the tool on.
class NumberToolsTest : public ToolSceneTest {
 protected:
  // Loads a scene whose tool object is "Tool" and returns the tool.
  template <class T>
  T& Load(const std::string& _scene) {
    // The scene text has to be loaded first: toolObject, used on the next lines, refers to the
    // object of the scene just loaded.
    LoadToolScene(_scene, "numbers.json");
    EXPECT_TRUE(host::checkWiring({toolObject}).empty());
    return *toolObject->getComponent<T>();
  }
  // Activating the object starts the tool, and the single frame after it is enough for loading:
  // the tests check for the loaded state straight after this call.
  void Show() {
    toolObject->setActive(true);
    frame(0.02f);
  }
  // The frame has zero length, so the deactivation is followed by a frame without any animation or
  // flick time passing.
  void Hide() {
    toolObject->setActive(false);
    frame(0.0f);
  }
  CEditBox& Min() { return Part<CEditBox>("Min"); }
  CEditBox& Max() { return Part<CEditBox>("Max"); }
  // Writes the texts as they are given and does not order them, so a test can put a minimum above
  // the maximum. It does not open the keyboard, unlike Edit.
  void SetRange(const char* _min, const char* _max) {
    Min().SetText(_min);
    Max().SetText(_max);
  }
};

// ---- the single number --------------------------------------------------------

std::string SingleNumberScene(bool _flick) {
  // The final-value list notes "bounce" in the recorder, which lets a test see when that list ran
  // relative to the number being shown. The boxes' 1 and 100 and the two check boxes are also the
  // values that a stored field falls back to when it does not read. Tile is a template, copied
  // under Tiles for each number kept.
  return R"({ "objects": [
    { "name": "Tool", "active": false, "components": [ { "type": "CSingleNumber", "fields": {
        "m_SavedSettingVar": "single",
        "m_LargeNumber": "Tool/Number#CBaseBitmapFont",
        "m_FlickNumbersCheckBox": "Tool/Flick#CCheckBox", "m_BounceValueCheckBox": "Tool/Bounce#CCheckBox",
        "m_MinimumValueLabel": "Tool/Min#CEditBox", "m_MaximumValueLabel": "Tool/Max#CEditBox",
        "m_PreviousNumbersPrefab": "Tile", "m_SwipePrefabParent": "Tool/History/Scroll/Strip",
        "m_ActualParent": "Tool/History/Scroll/Strip/Tiles", "m_Swiper": "Tool/History#CSwiper",
        "m_PreviousNumbersOffset": 150,
        "m_OnSetFinalValueMessages": [ { "m_Script": "Recorder#NoteRecorder", "m_Method": "Note", "m_Arguments": "bounce" } ] } } ],
      "children": [
        { "name": "Number", "components": [ { "type": "CBaseBitmapFont" } ] },
        )" +
         CheckBoxObject("Flick", _flick) + "," + CheckBoxObject("Bounce", true) + "," + NumberBoxObject("Min", "1") +
         "," + NumberBoxObject("Max", "100") + R"(,
        { "name": "History", "components": [ { "type": "CSwiper", "fields": { "m_ObjectToUpdate": "Tool/History/Scroll" } } ],
          "children": [ { "name": "Scroll", "children": [ { "name": "Strip", "children": [ { "name": "Tiles" } ] } ] } ] } ] },
    { "name": "Tile", "template": true, "components": [ { "type": "CPrefabValue", "fields": { "m_Value": "Tile/Value#CBaseBitmapFont" } } ],
      "children": [ { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] } ] })";
}

class SingleNumberTest : public NumberToolsTest {
 protected:
  // Has to run before TileText, which reads through the tool pointer set here. The hook is added
  // once per call, so a second call on the same tool would note each value twice.
  CSingleNumber& Make(bool _flick) {
    tool = &Load<CSingleNumber>(SingleNumberScene(_flick));
    // Every value the large number shows is noted.
    tool->m_LargeNumber->m_OnSetTextMessages.push_back(Note(""));
    return *tool;
  }
  host::SceneObject& Tiles() { return *toolObject->findChild("History/Scroll/Strip/Tiles"); }
  // Uses at(), so asking for a tile that was not made throws and fails the test instead of reading
  // past the end of the list.
  std::string TileText(size_t _i) { return TextOf(*tool->m_PreviousValues.at(_i)->m_Value); }
  CSingleNumber* tool = nullptr;
};

// With the flick off, a draw is complete when sendMessage returns, so the checks follow it
// directly with no frame in between. The ranges cover a single number, two neighbours, a reversed
// pair across zero, and the top of the 32-bit range, where maximum + 1 would overflow.
TEST_F(SingleNumberTest, DrawsStayInTheRangeInEitherOrderAndEachFinalValueIsBouncedAndKept) {
  Make(false);
  Show();
  ASSERT_EQ(tool->State(), CSingleNumber::_State::Loaded);
  EXPECT_FALSE(tool->m_LargeNumber->object().activeSelf());  // nothing drawn yet
  const FixedSeed seed(9);
  const struct {
    const char *min, *max;
    int32_t low, high;
  } ranges[] = {
      {"5", "5", 5, 5}, {"1", "2", 1, 2}, {"10", "-10", -10, 10}, {"2147483646", "2147483647", 2147483646, 2147483647}};
  // Runs on across the ranges because a change of range does not clear the strip: after four
  // ranges of 40 draws it holds 160 tiles.
  size_t tiles = 0;
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::string(r.min) + ".." + r.max);
    SetRange(r.min, r.max);
    std::set<int32_t> seen;
    for (int i = 0; i < 40; ++i) {
      // Cleared before each draw so that the exact comparison below sees the events of this draw
      // alone.
      recorder->events.clear();
      toolObject->sendMessage("GenerateNumber");
      const int32_t v = tool->m_LastValue;
      EXPECT_GE(v, r.low);
      EXPECT_LE(v, r.high);
      seen.insert(v);
      EXPECT_EQ(TextOf(*tool->m_LargeNumber), std::to_string(v));
      // The order matters: the number is shown first and the bounce list runs after it.
      EXPECT_EQ(recorder->events, (std::vector<std::string>{std::to_string(v), "bounce"}));
      ASSERT_EQ(tool->m_PreviousValues.size(), ++tiles);
      EXPECT_EQ(TileText(tiles - 1), std::to_string(v));
    }
    // True for 1..2 and for the pair at the top of the range. Forty uniform draws would miss one
    // of two numbers about once in 2^39 runs, and the fixed seed makes the outcome repeatable.
    if (r.high - r.low == 1) {
      EXPECT_EQ(seen.size(), 2u);  // both ends come up
    }
  }
  EXPECT_TRUE(tool->m_LargeNumber->object().activeSelf());

  // Bounce off: no bounce list.
  Part<CCheckBox>("Bounce").SetToggle("0");
  // Drops the events of the last draw in the loop, so the one event counted below is the new
  // number being shown.
  recorder->events.clear();
  toolObject->sendMessage("GenerateNumber");
  EXPECT_EQ(recorder->events.size(), 1u);
}

// Times the flick from outside: it steps the frames itself and records the clock at which each
// shown value turns up in the recorder, then compares those times with a schedule worked out
// separately.
TEST_F(SingleNumberTest, TheFlickShowsElevenValuesAtAGrowingIntervalBeforeTheFinalOne) {
  Make(true);
  Show();
  toolObject->sendMessage("GenerateNumber");
  EXPECT_EQ(tool->State(), CSingleNumber::_State::CycleValues);
  std::vector<float> shownAt;
  float clock = 0.0f;
  size_t seen = 0;
  // The 60 s limit ends the loop if the flick does not finish; the whole schedule takes under 26
  // s, so a correct run does not reach it.
  while (tool->State() == CSingleNumber::_State::CycleValues && clock < 60.0f) {
    frame(0.02f);
    clock += 0.02f;
    // The index carries over between frames, so each event is looked at once and gets the clock of
    // the frame in which it appeared. The bounce note that comes with the final value is skipped,
    // as it is not a shown value.
    for (; seen < recorder->events.size(); ++seen)
      if (recorder->events[seen] != "bounce") shownAt.push_back(clock);
    // Nothing is kept until the final value.
    if (tool->State() == CSingleNumber::_State::CycleValues) {
      ASSERT_TRUE(tool->m_PreviousValues.empty());
    }
  }
  ASSERT_EQ(shownAt.size(), 12u) << "eleven intermediate values and the final one";
  ASSERT_EQ(tool->m_PreviousValues.size(), 1u);
  EXPECT_EQ(TileText(0), std::to_string(tool->m_LastValue));
  // Each interval is 1.5 times the one before it, from 0.1 s (each rounded up
  // to whole steps of 0.02 s); the last one ends at about 25.7 s.
  float expected = 0.0f, interval = 0.1f;
  // The first intervals: 0.1 s is 5 steps, so 0.10; 0.15 s is 7.5 steps, rounded up to 8, so 0.26;
  // 0.225 s is 11.25 steps, rounded up to 12, so 0.50. Each interval is rounded by itself, which
  // means the time a frame overshoots is not credited to the next interval.
  for (size_t i = 0; i < shownAt.size(); ++i) {
    // Without the small subtraction, a quotient that float rounding leaves just above a whole
    // number, such as 5.0000001, would be rounded up to an extra step.
    expected += std::ceil(interval / 0.02f - 1e-3f) * 0.02f;
    // The tolerance is one frame step plus a little for the float error that builds up in both
    // running sums.
    EXPECT_NEAR(shownAt[i], expected, 0.021f) << i;
    interval *= 1.5f;
  }
  // Without rounding, the twelve intervals add up to 0.1 x (1.5^12 - 1) / 0.5, about 25.75 s.
  // Rounding up adds less than 0.02 s to each, at most 0.24 s in all, which stays inside the
  // tolerance.
  EXPECT_NEAR(shownAt.back(), 25.75f, 0.25f);
}

// A save requested during the flick is dropped, not postponed: the box already reads 50, yet the
// store keeps 100 until a save is requested again after the final value. The stored order is
// flick, bounce, minimum, maximum.
TEST_F(SingleNumberTest, SettingsChangedWhileFlickingAreNotStored) {
  Make(true);
  Show();
  EXPECT_EQ(prefs().getString("single"), "1,1,1,100");  // first start: the authored controls
  toolObject->sendMessage("GenerateNumber");
  Max().SetText("50");
  toolObject->sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("single"), "1,1,1,100");
  while (tool->State() == CSingleNumber::_State::CycleValues) frame(0.5f);
  toolObject->sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("single"), "1,1,1,50");
}

// An open edit leaves the box's text blank, so a tool that parsed the text would fail here or fall
// back to another number. Both the draw and the save have to get the 7 that the box held before
// the edit.
TEST_F(SingleNumberTest, ADrawOrASaveWhileABoxIsBeingEditedUsesItsLastGoodValue) {
  Make(false);
  Show();
  SetRange("7", "7");
  Max().Edit();  // the box is blank while the keyboard is up
  ASSERT_EQ(Max().Text(), "");
  // Starts before the draw so that it covers both the draw and the save; the check for errors
  // comes after the two of them.
  host::ScopedLogCapture log;
  toolObject->sendMessage("GenerateNumber");
  EXPECT_EQ(tool->m_LastValue, 7);
  toolObject->sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("single"), "0,1,7,7");
  EXPECT_FALSE(log.contains(host::LogLevel::Error, "Failed"));
  // The keyboard is shared by the whole process, so the edit left open here would otherwise carry
  // over into the next test.
  host::Keyboard::shared().reset();
}

TEST_F(SingleNumberTest, TheStripScrollsToTheNewestTileFromTheEighthOn) {
  Make(false);
  Show();
  CSwiper& swiper = Part<CSwiper>("History");
  // -540 is half of the 1080 width, which puts the start of the strip at the left edge when x = 0
  // is the middle of the screen.
  EXPECT_EQ(toolObject->findChild("History/Scroll/Strip")->localPosition(), Vec3(-540, -13, 0));
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    toolObject->sendMessage("GenerateNumber");
    ASSERT_EQ(Tiles().childCount(), static_cast<size_t>(n));
    // The tiles are 150 apart starting from -90, so the first three stand at -90, 60 and 210.
    EXPECT_EQ(Tiles().child(static_cast<size_t>(n - 1))->localPosition(), Vec3(150.0f * (n - 1) - 90, 0, 0));
    // 150 x 8 - 90 = 1110 reaches the width 1080: the newest tile's end
    // (150 x 8 past the strip's start) is brought to the screen's edge.
    const Vec3 expected = n < 8 ? Vec3(0, 0, 0) : Vec3(1080.0f - 150.0f * n, 0, 0);
    // The swiper's limit and its present offset move together: at n = 8 both are 1080 - 1200 =
    // -120, at n = 9 both are -270. If only the offset moved, the strip would rest outside the
    // limit set for it.
    EXPECT_EQ(swiper.m_MinPosition, expected);
    EXPECT_EQ(swiper.OffsetPosition(), expected);
  }
  // Shown again: the strip starts empty and at rest.
  tool->FadeAppOff();
  // The strip is nine tiles long and scrolled to -270 at this point, so the checks after Show
  // would catch tiles, kept values or an offset left over from the earlier showing.
  Hide();
  Show();
  EXPECT_EQ(Tiles().childCount(), 0u);
  EXPECT_TRUE(tool->m_PreviousValues.empty());
  EXPECT_EQ(swiper.m_MinPosition, Vec3(0, 0, 0));
  EXPECT_EQ(swiper.OffsetPosition(), Vec3(0, 0, 0));
}

// Each field is judged by itself: a bad one takes the authored value while its good neighbours are
// kept. The store is rewritten only if some field had to be replaced, so odd but readable text
// such as " +7 " stays as it was.
TEST_F(SingleNumberTest, AStoredFieldThatDoesNotReadFallsBackAloneAndIsRewritten) {
  const struct {
    const char* stored;
    bool flick, bounce;
    const char *min, *max;
    const char* after;  // the store after loading
  } cases[] = {
      {"0,0,-5,5", false, false, "-5", "5", "0,0,-5,5"},
      {"0,0, +7 ,9", false, false, "7", "9", "0,0, +7 ,9"},  // reads: kept as it is
      {"x,0,-5,5", true, false, "-5", "5", "1,0,-5,5"},      // the flag falls back to the authored 1
      {"0,0,abc,5", false, false, "1", "5", "0,0,1,5"},
      {"0,0,1,99999999999", false, false, "1", "100", "0,0,1,100"},  // past 32 bits
      {"0,0,1.5,5", false, false, "1", "5", "0,0,1,5"},
      {"0,0,7", false, false, "7", "100", "0,0,7,100"},  // a missing field
      {"", true, true, "1", "100", "1,1,1,100"},
      {"0,0,7,8,9", false, false, "7", "8", "0,0,7,8,9"},  // fields after the last are not read
  };
  // One scene serves all the cases, so the controls still hold the previous case's values when the
  // next one loads. That makes the cases check that the fallback is the authored value: the third
  // expects the flick on although the second has just turned it off.
  Make(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("single", c.stored);
    // Has to exist before Show, since the settings are read, and the warning is logged, while the
    // tool loads.
    host::ScopedLogCapture log;
    Show();
    ASSERT_EQ(tool->State(), CSingleNumber::_State::Loaded);
    EXPECT_EQ(Part<CCheckBox>("Flick").Checked(), c.flick);
    EXPECT_EQ(Part<CCheckBox>("Bounce").Checked(), c.bounce);
    EXPECT_EQ(Min().Text(), c.min);
    EXPECT_EQ(Max().Text(), c.max);
    EXPECT_EQ(prefs().getString("single"), c.after);
    // The warning is expected exactly when the stored text changes, so a setting kept as it is
    // must load without one.
    const bool mended = std::string(c.after) != c.stored;
    EXPECT_EQ(log.contains(host::LogLevel::Warning, "Tool CSingleNumber: [ Bad Stored Setting ] key \"single\""),
              mended);
    Hide();
  }
}

// ---- the single large ball ------------------------------------------------------

std::string LargeBallScene() {
  // Entry falls from 600 to 0 in 0.3 s each time it is enabled and notes "landed" when the fall is
  // complete. The range 1..3 keeps a no-repeat cycle down to three draws.
  return R"({ "objects": [
    { "name": "Tool", "active": false, "components": [ { "type": "CSingleLargeBall", "fields": {
        "m_SavedSettingVar": "ball", "m_LargeBall": "Tool/Ball#CLargeBall",
        "m_DuplicatesCheckBox": "Tool/Duplicates#CCheckBox",
        "m_MinimumValueLabel": "Tool/Min#CEditBox", "m_MaximumValueLabel": "Tool/Max#CEditBox" } } ],
      "children": [
        { "name": "Ball", "components": [ { "type": "CLargeBall", "fields": {
            "m_Body": "Tool/Ball/Entry/Body#CSprite", "m_Value": "Tool/Ball/Entry/Value#CBaseBitmapFont",
            "m_Entry": "Tool/Ball/Entry" } } ],
          "children": [ { "name": "Entry", "components": [ { "type": "CTransformAnimate", "fields": {
              "m_RunOnEnable": true, "m_VerticalAnimate": [[0, 600], [0.3, 0]],
              "m_OnFinishedAnim": [ { "m_Script": "Recorder#NoteRecorder", "m_Method": "Note", "m_Arguments": "landed" } ] } } ],
            "children": [ { "name": "Body", "components": [ { "type": "CSprite" } ] },
                          { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] } ] },
        )" +
         CheckBoxObject("Duplicates", false) + "," + NumberBoxObject("Min", "1") + "," + NumberBoxObject("Max", "3") +
         R"( ] } ] })";
}

class LargeBallTest : public NumberToolsTest {
 protected:
  CSingleLargeBall& Make() {
    tool = &Load<CSingleLargeBall>(LargeBallScene());
    return *tool;
  }
  // The drawn value is already set when sendMessage returns, so no frame is needed; the entry
  // animation moves only when a test steps frames.
  int32_t Draw() {
    toolObject->sendMessage("DrawBall");
    return tool->m_LastDrawnValue;
  }
  CLargeBall& Ball() { return *tool->m_LargeBall; }
  CSingleLargeBall* tool = nullptr;
};

// Checks both the cycle and what ends it early: completion, a new range in the boxes, and a save.
TEST_F(LargeBallTest, WithoutRepeatsEachCycleGivesEveryNumberOnceAndTheBallShowsIt) {
  Make();
  Show();
  ASSERT_TRUE(tool->IsLoaded());
  EXPECT_FALSE(Ball().object().activeSelf());  // no ball before the first draw
  const FixedSeed seed(4);
  // Going through four cycles in a row covers the change from one to the next, where the fourth
  // draw has to begin a fresh cycle by itself.
  for (int cycle = 0; cycle < 4; ++cycle) {
    std::multiset<int32_t> drawn;
    for (int k = 0; k < 3; ++k) {
      const int32_t v = Draw();
      drawn.insert(v);
      EXPECT_TRUE(Ball().object().activeSelf());
      EXPECT_EQ(TextOf(*Ball().m_Value), std::to_string(v));
      EXPECT_EQ(Ball().m_ShownValue, v);
    }
    EXPECT_EQ(drawn, (std::multiset<int32_t>{1, 2, 3})) << "cycle " << cycle;
  }

  // A new range in the boxes starts a new cycle over it at the next draw,
  // saved or not.
  Draw();
  // The draw just before has left a cycle over 1..3 with two numbers to go; they must not turn up
  // after the range changes.
  SetRange("10", "11");
  std::multiset<int32_t> drawn{Draw(), Draw()};
  EXPECT_EQ(drawn, (std::multiset<int32_t>{10, 11}));
  // Saving starts the cycle over even for the same range.
  Draw();
  // The two draws above used up the cycle over 10..11, so the draw after them opened a new one and
  // one of its two numbers is left.
  EXPECT_EQ(tool->Cycle().Remaining(), 1u);
  toolObject->sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(tool->Cycle().Remaining(), 2u);
  EXPECT_EQ(prefs().getString("ball"), "0,10,11");
}

TEST_F(LargeBallTest, EveryDrawRestartsTheBallsEntryFromTheTop) {
  Make();
  Show();
  host::SceneObject& entry = *toolObject->findChild("Ball/Entry");
  Draw();
  frame(0.02f);
  // One frame into a 0.3 s fall from 600, an even fall would be at 560, so a height above 500
  // shows that the entry has only just started.
  EXPECT_GT(entry.localPosition().y, 500.0f);  // falling in from above
  // Twenty frames make 0.4 s, enough to outlast the 0.3 s fall.
  for (int i = 0; i < 20; ++i) frame(0.02f);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"landed"}));
  EXPECT_EQ(entry.localPosition().y, 0.0f);
  // A draw while the ball is still falling starts the fall again: one landing.
  Draw();
  // Only 0.1 s passes here, so the next draw interrupts the fall well before it lands.
  for (int i = 0; i < 5; ++i) frame(0.02f);
  Draw();
  frame(0.02f);
  EXPECT_GT(entry.localPosition().y, 500.0f);
  for (int i = 0; i < 20; ++i) frame(0.02f);
  // Three draws but two landings: the interrupted fall does not run its finished list.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"landed", "landed"}));
}

TEST_F(LargeBallTest, DuplicatesAllowedDrawsFromTheWholeRangeEveryTime) {
  Make();
  Show();
  Part<CCheckBox>("Duplicates").SetToggle("1");
  // These ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold, so
  // arithmetic in 32 bits would show up as values outside the range.
  SetRange("-2000000000", "2000000000");
  const FixedSeed seed(8);
  for (int i = 0; i < 50; ++i) {
    const int32_t v = Draw();
    EXPECT_GE(v, -2000000000);
    EXPECT_LE(v, 2000000000);
  }
  SetRange("7", "7");
  EXPECT_EQ(Draw(), 7);
  EXPECT_EQ(Draw(), 7);
}

// The lookup goes by the remainder after division by 100, and the remainder keeps the number's
// sign: 123 gives 23 and is green, -107 gives -7 and is blue. 50 lies in none of the three ranges
// and gets the default colour.
TEST_F(LargeBallTest, TheBallTakesTheColourOfTheNumbersLastTwoDigits) {
  Make();
  Show();
  const host::Color red{1, 0, 0, 0.01f}, green{0, 1, 0, 0.01f}, blue{0, 0, 1, 0.01f};
  // Replaces the manager's table with one that has a negative range, so that the sign of the
  // remainder makes a difference to the result.
  manager->m_BallColourValues = {{{0, 9}, red}, {{20, 29}, green}, {{-9, -1}, blue}};
  // Set to opaque beforehand because the table's colours carry an alpha of 0.01: if the ball
  // copied the whole colour, the drop from 1 would show.
  Ball().m_Body->m_ColourAndMaterial.m_Colour.a = 1.0f;
  const struct {
    int32_t value;
    host::Color colour;
  } cases[] = {{5, red}, {123, green}, {23, green}, {-7, blue}, {-107, blue}, {50, host::Color{}}, {2000000023, green}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Ball().ShowValue(c.value);
    const host::Color tint = Ball().m_Body->m_ColourAndMaterial.m_Colour;
    // The colour's alpha is the table's material setting; the ball stays opaque.
    EXPECT_EQ(tint, (host::Color{c.colour.r, c.colour.g, c.colour.b, 1.0f}));
    EXPECT_EQ(TextOf(*Ball().m_Value), std::to_string(c.value));
  }
  // With the shipped table -7 is outside every decade: white.
  manager->m_BallColourValues = CGameManager::DecadeColours();
  Ball().ShowValue(-7);
  EXPECT_EQ(Ball().m_Body->m_ColourAndMaterial.m_Colour, (host::Color{1, 1, 1, 1}));
  Ball().ShowValue(123);
  // ColourFor returns the table's own entry, alpha included, so only its red, green and blue are
  // compared with the shown colour.
  const host::Color of23 = CLargeBall::ColourFor(23);
  EXPECT_EQ(Ball().m_ShownColour, (host::Color{of23.r, of23.g, of23.b, 1.0f}));
  // Rules out a pass in which the lookup of 23 and the ball both came out as the white used for
  // numbers outside the table.
  EXPECT_NE(Ball().m_ShownColour, (host::Color{1, 1, 1, 1}));
}

// The flag reads only as 0 or 1, so a stored 2 falls back to the authored 0. 2147483648 is one
// more than a 32-bit integer holds, so that minimum falls back to 1 while the flag and the maximum
// beside it are kept.
TEST_F(LargeBallTest, StoredSettingsRoundTripAndBadFieldsFallBack) {
  const struct {
    const char* stored;
    bool duplicates;
    const char *min, *max, *after;
  } cases[] = {
      {"1,-3,4", true, "-3", "4", "1,-3,4"},     {"2,-3,4", false, "-3", "4", "0,-3,4"},
      {"1,-3,4,5", true, "-3", "4", "1,-3,4,5"}, {"1,2147483648,4", true, "1", "4", "1,1,4"},
      {"garbage", false, "1", "3", "0,1,3"},
  };
  Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("ball", c.stored);
    Show();
    ASSERT_TRUE(tool->IsLoaded());
    EXPECT_EQ(Part<CCheckBox>("Duplicates").Checked(), c.duplicates);
    EXPECT_EQ(Min().Text(), c.min);
    EXPECT_EQ(Max().Text(), c.max);
    EXPECT_EQ(prefs().getString("ball"), c.after);
    // The cycle is over the range loaded, not the authored one.
    EXPECT_EQ(tool->Cycle().Range(), tools::NumberRange::Between(std::stoi(c.min), std::stoi(c.max)));
    Hide();
  }
}

// ---- the number set ---------------------------------------------------------------

std::string NumberSetScene() {
  // The slider's change list calls ShowPrefabValues on the tool, so moving the slider can cause a
  // draw by itself. SetTile has two graphics, its background sprite and its number, and both have
  // to join the fade.
  return R"({ "objects": [
    { "name": "Tool", "active": false, "components": [
        { "type": "CRandomNumberSet", "fields": {
          "m_SavedSettingVar": "set", "m_GridOffsets": [400, 300],
          "m_Prefab": "SetTile", "m_PrefabParent": "Tool/Grid", "m_FadeComp": "Tool#CLegacyArrayFade",
          "m_SliderComp": "Tool/Count#CSlider", "m_MinimumValue": "Tool/Min#CEditBox", "m_MaximumValue": "Tool/Max#CEditBox",
          "m_AllowDuplicates": "Tool/Duplicates#CCheckBox" } },
        { "type": "CLegacyArrayFade", "fields": { "m_FadeTypeOnEnable": "None" } } ],
      "children": [
        { "name": "Grid" },
        { "name": "Count", "components": [ { "type": "CSlider", "fields": {
            "m_MinMaxValues": [1, 36], "m_ActualValue": 6,
            "m_OnValueChangeMessages": [ { "m_Script": "Tool#CRandomNumberSet", "m_Method": "ShowPrefabValues" } ] } } ] },
        )" +
         CheckBoxObject("Duplicates", false) + "," + NumberBoxObject("Min", "1") + "," + NumberBoxObject("Max", "49") +
         R"( ] },
    { "name": "SetTile", "template": true, "components": [ { "type": "CRandomNumberPrefab", "fields": {
        "m_Background": "SetTile#CSprite", "m_Value": "SetTile/Value#CBaseBitmapFont" } }, { "type": "CSprite" } ],
      "children": [ { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] } ] } ] })";
}

class NumberSetTest : public NumberToolsTest {
 protected:
  CRandomNumberSet& Make() {
    tool = &Load<CRandomNumberSet>(NumberSetScene());
    return *tool;
  }
  // The tests call Draw after this instead of relying on the slider's change list, so their checks
  // look at a draw made with all the settings in place.
  void SetSize(float _n) { Part<CSlider>("Count").SetValue(_n); }
  void Draw() { toolObject->sendMessage("ShowPrefabValues"); }
  // What each tile shows, "" for a hidden one.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    // Keeps one entry per tile in grid order, hidden tiles included, so an index here is also the
    // tile's index in m_Prefabs.
    for (const host::Ref<CRandomNumberPrefab>& tile : tool->m_Prefabs)
      out.push_back(tile->object().activeSelf() ? TextOf(*tile->m_Value) : "");
    return out;
  }
  CRandomNumberSet* tool = nullptr;
};

TEST_F(NumberSetTest, TheGridIsBuiltOnceInRowsOfSixAndEveryTileJoinsTheFade) {
  Make();
  Show();
  // 36 is the slider's maximum: the grid is built for the largest set, and smaller sets hide the
  // tiles they do not need.
  ASSERT_EQ(tool->m_Prefabs.size(), 36u);
  for (size_t i = 0; i < 36; ++i) {
    const host::SceneObject& tile = tool->m_Prefabs[i]->object();
    EXPECT_EQ(tile.parent(), toolObject->findChild("Grid"));
    // x = 0, 400 ... 2000; the sixth brings x to 2400 >= 2180, so the seventh starts the next row.
    EXPECT_EQ(tile.localPosition(), Vec3(400.0f * static_cast<float>(i % 6), -300.0f * static_cast<float>(i / 6), 0))
        << i;
    EXPECT_EQ(tile.localScale(), Vec3(0.85f, 0.85f, 1.0f));
  }
  // 36 tiles with two graphics each, the background and the number.
  EXPECT_EQ(toolObject->getComponent<CLegacyArrayFade>()->m_GraphicObjects.size(), 72u);
  EXPECT_EQ(prefs().getString("set"), "0,1,49,6");
  Hide();
  Show();
  // The counts would be 72 if a second showing built the grid again.
  EXPECT_EQ(tool->m_Prefabs.size(), 36u);
  EXPECT_EQ(toolObject->findChild("Grid")->childCount(), 36u);
}

TEST_F(NumberSetTest, WithoutRepeatsASetHoldsMinOfSizeAndRangeDistinctNumbers) {
  Make();
  Show();
  const FixedSeed seed(21);
  SetRange("3", "1");
  SetSize(6);
  Draw();
  std::vector<std::string> shown = Shown();
  // The order of a set is random, so the first three tiles are compared as a multiset. The range
  // has only three numbers for a size of six: the next three tiles show a dash and the remaining
  // 30 are hidden.
  EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.begin() + 3), (std::multiset<std::string>{"1", "2", "3"}));
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.begin() + 6), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 30);

  // A large set from a huge range: all distinct, all in range.
  SetRange("-2000000000", "2000000000");
  SetSize(36);
  Draw();
  ASSERT_EQ(tool->m_Values.size(), 36u);
  // Duplicates vanish in a std::set, so a size of 36 means that no number came twice.
  EXPECT_EQ(std::set<int32_t>(tool->m_Values.begin(), tool->m_Values.end()).size(), 36u);
  shown = Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 0);

  // No tiles (a slider that goes down to 0): a draw still happens and shows nothing.
  Part<CSlider>("Count").m_MinMaxValues = {0.0f, 36.0f};
  // The scene's slider starts at 1, so its limits have to be widened before a size of 0 can be
  // set.
  SetSize(0);
  Draw();
  EXPECT_TRUE(tool->m_Values.empty());
  shown = Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 36);
}

TEST_F(NumberSetTest, WithDuplicates36NumbersAreDrawnAndTheFirstNShow) {
  Make();
  Show();
  Part<CCheckBox>("Duplicates").SetToggle("1");
  SetRange("1", "2");
  SetSize(4);
  Draw();
  // With duplicates allowed, the number of values drawn is that of the whole grid, not the chosen
  // size; the size of 4 only decides how many are shown.
  ASSERT_EQ(tool->m_Values.size(), 36u);
  const std::vector<std::string> shown = Shown();
  for (size_t i = 0; i < 36; ++i) {
    EXPECT_EQ(shown[i], i < 4 ? std::to_string(tool->m_Values[i]) : std::string());
  }
  // No seed is fixed here. Thirty-six uniform draws from two numbers would miss one of them about
  // once in 2^35 runs.
  EXPECT_EQ(std::set<int32_t>(tool->m_Values.begin(), tool->m_Values.end()), (std::set<int32_t>{1, 2}));
  EXPECT_EQ(prefs().getString("set"), "1,1,2,4");  // a draw stores the settings once loaded
}

// The last field is the size. 99 and -1 lie outside the slider's 1..36 and 3.5 is not a whole
// number, so each gives the authored 6. In the last case only the maximum is bad: it becomes 49
// and the size of 3 is kept.
TEST_F(NumberSetTest, StoredSettingsRoundTripAndACountOutsideTheSliderFallsBack) {
  const struct {
    const char *stored, *after;
    size_t shown;
  } cases[] = {
      {"0,1,49,6", "0,1,49,6", 6},  {"1,5,9,36", "1,5,9,36", 36},  {"0,1,49,99", "0,1,49,6", 6},
      {"0,1,49,-1", "0,1,49,6", 6}, {"0,1,49,3.5", "0,1,49,6", 6}, {"0,1,4x,3", "0,1,49,3", 3},
  };
  Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("set", c.stored);
    Show();
    ASSERT_TRUE(tool->IsLoaded());
    EXPECT_EQ(prefs().getString("set"), c.after);
    const std::vector<std::string> shown = Shown();
    // Counted straight after Show with no call to Draw, so loading by itself must bring up the
    // stored number of tiles.
    EXPECT_EQ(static_cast<size_t>(36 - std::count(shown.begin(), shown.end(), "")), c.shown);
    Hide();
  }
}

}  // namespace
}  // namespace tools_test
