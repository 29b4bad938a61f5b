// The dice tool: a roll through the groups, the history strip and its
// scrolling, the running total, the stored dice count, and what a scene with
// broken references does.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/log.h"
#include "host/scene_file.h"
#include "tools/CDiceGroup.h"
#include "tools/CRollDicePrefab.h"
#include "tools/CRollTheDice.h"
#include "tools_fixture.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using host::Vec3;

// The six faces, a bar and a disc, on one sheet.
std::vector<AtlasImage> DiceImages() {
  // Each entry is a file name with its width and height. The face names must keep the pattern that
  // ImagesFor builds, since the tests compare a die's file name with its rolled value.
  std::vector<AtlasImage> images;
  for (int face = 1; face <= 6; ++face) images.push_back({"dice/" + std::to_string(face) + "_dot.png", 180, 180});
  images.push_back({"bar.png", 600, 20});
  images.push_back({"disc.png", 40, 40});
  return images;
}

// Turns rolled values into sheet names in the same order, so that {1, 5} becomes "dice/1_dot.png"
// and "dice/5_dot.png". Comparing the result with ImagesOf therefore checks each die at its own
// position, not just the set of faces.
std::vector<std::string> ImagesFor(const std::vector<int32_t>& _faces) {
  std::vector<std::string> out;
  for (int32_t face : _faces) out.push_back("dice/" + std::to_string(face) + "_dot.png");
  return out;
}

// A dice tool as a scene lays it out: the tool's object holds a slider (1 to
// 6, at 3), the sum and total labels, the strip with its swiper, and six
// inactive groups of 1 to 6 dice; an inactive templates root holds the entry
// template (value label and separator inside it) and the small-die template.
class DiceTest : public ToolSceneTest {
 protected:
  // Builds the whole tool by hand and leaves it switched off. A test can still change ranges,
  // references or stored text before ShowTool starts it.
  void SetUp() override {
    ToolSceneTest::SetUp();
    AddAtlas("dice_atlas.xml", DiceImages());

    toolObject = &world.createObject("Dice");
    // The object is switched off before the component is added, so the fields below are filled in
    // before the tool is first shown.
    toolObject->setActive(false);
    tool = &toolObject->addComponent<CRollTheDice>();
    tool->m_SavedSettingVar = "dice";
    tool->m_OnHideMessages.push_back(Note("hidden"));

    slider = &Slider(toolObject, 1.0f, 6.0f, 3.0f);
    tool->m_Slider = slider;
    tool->m_FinalValue = &world.createObject("FinalValue", toolObject).addComponent<CBaseBitmapFont>();
    tool->m_TotalRolledValueLabel = &world.createObject("Total", toolObject).addComponent<CBaseBitmapFont>();

    swiper = &HistoryStrip(toolObject);
    // The object the swiper moves is also the parent of the history entries, so one change of its
    // position scrolls all of them together.
    strip = swiper->m_ObjectToUpdate.get();
    tool->m_SwipeObjectParent = strip;
    tool->m_Swiper = swiper;

    // The order of the list matters: the group with n dice sits at index n - 1, so a roll of four
    // uses m_DiceGroups[3]. Each group is switched off before its component is added, because
    // switching it on is what makes it roll.
    for (int n = 1; n <= 6; ++n) {
      host::SceneObject& o = world.createObject("Group" + std::to_string(n), toolObject);
      o.setActive(false);
      CDiceGroup& group = o.addComponent<CDiceGroup>();
      for (int k = 0; k < n; ++k) group.m_Dice.push_back(&Sprite("Die" + std::to_string(k), &o));
      group.m_OnEnableMessages.push_back(Note("enable " + std::to_string(n)));
      group.m_OnDisableMessages.push_back(Note("disable " + std::to_string(n)));
      tool->m_DiceGroups.push_back(&group);
      // A second list of the same groups, kept by the fixture. Some tests blank an entry of the
      // tool's own list or clear it, and must still be able to look at the groups afterwards.
      groups.push_back(&group);
    }

    host::SceneObject& templates = world.createObject("[Templates]");
    // The templates hang under an inactive root, so they are inactive in the hierarchy themselves.
    // A copy placed in the strip becomes active there, which the tests check on the entry and its
    // small dice.
    templates.setActive(false);
    smallDie = &world.createObject("SmallDie", &templates);
    smallDie->addComponent<CSprite>();
    entryTemplate = &world.createObject("Entry", &templates);
    CRollDicePrefab& prefab = entryTemplate->addComponent<CRollDicePrefab>();
    prefab.m_DicePrefab = smallDie;
    prefab.m_Value = &world.createObject("Value", entryTemplate).addComponent<CBaseBitmapFont>();
    prefab.m_Seperator = &world.createObject("Seperator", entryTemplate);
    tool->m_DrawnDicePrefab = entryTemplate;
    frame(0.0f);  // the atlas starts and loads
  }

  void ShowTool() { ShowLoaded(*tool); }
  // Rolls the way a user does: the count goes into the slider and the message carries no number,
  // so the tool has to read the slider. The slider's own range applies first, so a value outside
  // it may not reach the tool unchanged.
  void Roll(float _count) {
    slider->SetValue(_count);
    tool->object().sendMessage("RollDice");
  }
  // The fixture's groups, whatever the tool's list holds now.
  CDiceGroup& Group(int _dice) const { return *groups.at(static_cast<size_t>(_dice - 1)); }
  // The group whose object is active; there must be exactly one.
  int ShownGroup() const { return ShownGroupOf(groups); }
  // Reads the file names in the order of m_Dice, which is the order of m_CurrentDiceRolls, so the
  // two can be compared element by element.
  static std::vector<std::string> ImagesOf(const CDiceGroup& _group) {
    std::vector<std::string> out;
    for (const host::Ref<CSprite>& die : _group.m_Dice) out.push_back(die->m_Misc.m_Filename);
    return out;
  }
  // The small dice of a history entry, in strip order.
  static std::vector<CSprite*> DiceOf(const host::SceneObject& _entry) {
    // An entry also has the value label and the separator as children, and these carry no sprite.
    // For a roll of three the entry has five children, of which three are returned.
    std::vector<CSprite*> out;
    for (size_t i = 0; i < _entry.childCount(); ++i)
      if (CSprite* s = _entry.child(i)->getComponent<CSprite>()) out.push_back(s);
    return out;
  }
  static std::vector<std::string> ImagesOf(const host::SceneObject& _entry) {
    std::vector<std::string> out;
    for (const CSprite* die : DiceOf(_entry)) out.push_back(die->m_Misc.m_Filename);
    return out;
  }
  // Entries are indexed from the oldest to the newest. Neither the child nor its component is
  // checked for null, so assert the strip's child count before calling this.
  CRollDicePrefab& Entry(size_t _index) const { return *strip->child(_index)->getComponent<CRollDicePrefab>(); }

  // These point at objects that the world holds; the fixture deletes none of them.
  CRollTheDice* tool = nullptr;
  CSlider* slider = nullptr;
  host::SceneObject* strip = nullptr;
  CSwiper* swiper = nullptr;
  host::SceneObject* smallDie = nullptr;
  host::SceneObject* entryTemplate = nullptr;
  std::vector<CDiceGroup*> groups;
};

TEST_F(DiceTest, TheFirstRollAddsNoEntryAndTheSecondAddsTheFirstRoll) {
  ShowTool();
  Roll(3);
  // An entry shows the roll before the current one. After the first roll there is no earlier one,
  // so the strip stays empty while the group already shows its dice.
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(ShownGroup(), 3);
  const CDiceGroup& three = Group(3);
  ASSERT_EQ(three.m_CurrentDiceRolls.size(), 3u);
  // Each die shows its face, by a name the atlas holds.
  EXPECT_EQ(ImagesOf(three), ImagesFor(three.m_CurrentDiceRolls));
  for (const host::Ref<CSprite>& die : three.m_Dice) EXPECT_NE(die->m_InternalQuadData.m_AtlasData, nullptr);
  // The faces are copied, not referenced, because the checks after the second roll compare the
  // history entry with them.
  const std::vector<int32_t> first = three.m_CurrentDiceRolls;
  const int32_t firstSum = std::accumulate(first.begin(), first.end(), 0);
  EXPECT_EQ(three.m_TotalRolledValue, firstSum);
  EXPECT_EQ(TextOf(tool->m_FinalValue), std::to_string(firstSum));
  // The tool remembers the group it has just rolled. The next roll builds its history entry from
  // this group, and a null here means that no entry is added.
  EXPECT_EQ(tool->m_PreviousDiceGroup.get(), &three);

  Roll(2);
  EXPECT_EQ(ShownGroup(), 2);
  ASSERT_EQ(strip->childCount(), 1u);
  host::SceneObject& entryObject = *strip->child(0);
  CRollDicePrefab& entry = Entry(0);
  EXPECT_TRUE(entryObject.activeInHierarchy());
  EXPECT_EQ(entryObject.localPosition(), Vec3(0, 0, 0));
  // The copy's references are its own objects, not the template's.
  ASSERT_NE(entry.m_Value.get(), nullptr);
  ASSERT_NE(entry.m_Seperator.get(), nullptr);
  EXPECT_EQ(entry.m_Value->object().parent(), &entryObject);
  EXPECT_EQ(entry.m_Seperator->parent(), &entryObject);
  // The entry carries the sum of the three dice that left, not that of the two dice now on show.
  EXPECT_EQ(TextOf(entry.m_Value), std::to_string(firstSum));
  // The copy was filled in, not the template: its text is still empty and it still has just the
  // label and the separator. Had the small dice been added to the template, later copies would
  // start with them.
  EXPECT_EQ(entryTemplate->getComponent<CRollDicePrefab>()->m_Value->m_Settings.m_UnmodifiedText, "");
  EXPECT_EQ(entryTemplate->childCount(), 2u);

  // Three small dice at 200 apart, then the sum and the separator.
  EXPECT_EQ(ImagesOf(entryObject), ImagesFor(first));
  const std::vector<CSprite*> dice = DiceOf(entryObject);
  ASSERT_EQ(dice.size(), 3u);
  for (size_t k = 0; k < dice.size(); ++k) {
    EXPECT_TRUE(dice[k]->object().activeInHierarchy());
    // The dice stand at 0, 200 and 400, in the order in which they were rolled.
    EXPECT_FLOAT_EQ(dice[k]->object().localPosition().x, 200.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(dice[k]->object().localPosition().y, 0.0f);
  }
  EXPECT_EQ(entry.m_Value->object().localPosition(), Vec3(584, -70, -5));
  EXPECT_EQ(entry.m_Seperator->localPosition(), Vec3(672, 0, -5));
  // The width of an entry is 200 for each die plus 208 for the sum and the separator: 3 x 200 +
  // 208 = 808. The next entry starts at m_PrefabOffset, which equals this width because the first
  // entry starts at 0.
  EXPECT_FLOAT_EQ(entry.m_Size, 808.0f);
  EXPECT_FLOAT_EQ(tool->m_PrefabOffset, 808.0f);
}

TEST_F(DiceTest, TheSameCountTwiceRollsTheSameGroupAgainAndTheEntryKeepsTheEarlierFaces) {
  ShowTool();
  // Seeded before the first roll, so both rolls are the same on each run and the check that they
  // differ cannot fail by chance.
  const FixedSeed seed(7);
  Roll(2);
  const std::vector<int32_t> first = Group(2).m_CurrentDiceRolls;
  Roll(2);
  const std::vector<int32_t> second = Group(2).m_CurrentDiceRolls;
  ASSERT_NE(first, second) << "the seed must give two different rolls to tell them apart";

  EXPECT_EQ(ShownGroup(), 2);
  // Rolling the group that is already on show switches it off and on again. Enabling it is what
  // draws new faces, so without the "disable 2" in between the second roll would keep the old
  // ones.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"enable 2", "disable 2", "enable 2"}));
  EXPECT_EQ(Group(2).m_State, CDiceGroup::_State::Rolling);
  EXPECT_EQ(ImagesOf(Group(2)), ImagesFor(second));
  ASSERT_EQ(strip->childCount(), 1u);
  // The faces must be read from the group before it is switched on again, as the same group object
  // holds both rolls one after the other. Reading them later would put the second roll into the
  // history.
  EXPECT_EQ(ImagesOf(*strip->child(0)), ImagesFor(first));
  EXPECT_EQ(TextOf(Entry(0).m_Value), std::to_string(first[0] + first[1]));
}

TEST_F(DiceTest, SumsStayInRangeAndTheTotalRunsUntilTheToolIsShownAgain) {
  ShowTool();
  const FixedSeed seed(11);
  std::set<int32_t> facesSeen;
  int32_t total = 0;
  for (int i = 0; i < 60; ++i) {
    // Goes through the counts 1 to 6 in turn: i = 0 gives one die, i = 5 gives six and i = 6
    // starts again at one. Sixty rolls are ten rounds of 1 + 2 + 3 + 4 + 5 + 6 = 21 dice.
    const int n = i % 6 + 1;
    Roll(static_cast<float>(n));
    const CDiceGroup& group = Group(n);
    ASSERT_EQ(group.m_CurrentDiceRolls.size(), static_cast<size_t>(n));
    const int32_t sum = group.m_TotalRolledValue;
    EXPECT_EQ(sum, std::accumulate(group.m_CurrentDiceRolls.begin(), group.m_CurrentDiceRolls.end(), 0));
    // With n dice the lowest sum is all ones and the highest all sixes, so three dice give 3 to
    // 18.
    EXPECT_GE(sum, n);
    EXPECT_LE(sum, 6 * n);
    facesSeen.insert(group.m_CurrentDiceRolls.begin(), group.m_CurrentDiceRolls.end());
    // The expected total is kept apart from the tool's, so a roll counted twice or left out shows
    // at the roll where it happens.
    total += sum;
    EXPECT_EQ(tool->m_TotalRolledValue, total);
    EXPECT_EQ(TextOf(tool->m_TotalRolledValueLabel), std::to_string(total));
    EXPECT_EQ(TextOf(tool->m_FinalValue), std::to_string(sum));
  }
  // 210 dice: every face comes up, and nothing outside 1 to 6.
  EXPECT_EQ(facesSeen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));

  // Leaving: the hide list runs, every group goes, and the strip empties.
  recorder->events.clear();
  manager->FadeOff();
  // The last of the sixty rolls used six dice, so that group is the one still active and the one
  // that reports being disabled. The order matters too: the hide messages go out before the group
  // is switched off.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"hidden", "disable 6"}));
  EXPECT_EQ(ShownGroup(), 0);
  // The strip is counted a frame after the fade, as the test does not rely on the entries being
  // gone at once.
  frame(0.0f);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(swiper->OffsetPosition(), Vec3(-1000, 0, 0));
  EXPECT_EQ(strip->localPosition(), Vec3(-1000, 0, 0));

  // Shown again: the totals start from nothing and the next roll adds no entry.
  tool->object().setActive(false);
  ShowTool();
  EXPECT_EQ(tool->m_TotalRolledValue, 0);
  EXPECT_EQ(TextOf(tool->m_FinalValue), "0");
  EXPECT_EQ(TextOf(tool->m_TotalRolledValueLabel), "0");
  EXPECT_EQ(tool->m_PreviousDiceGroup.get(), nullptr);
  Roll(1);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(tool->m_TotalRolledValue, Group(1).m_TotalRolledValue);
}

TEST_F(DiceTest, EntriesFollowEachOtherAtTheirWidthsAndScrollOnceTheyEndPastView) {
  ShowTool();
  // One roll of each count, then one more to move the six-dice roll in.
  float offset = 0.0f;
  // The resting position of the strip. It stays the limit until an entry ends at 2000 or further.
  Vec3 minPosition(-1000, 0, 0);
  // This extra roll comes first because each entry shows the roll before. In the loop, pass n
  // moves in the roll of n dice while n % 6 + 1 dice are rolled: pass 1 rolls two and pass 6 rolls
  // one.
  Roll(1);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Roll(static_cast<float>(n % 6 + 1));
    ASSERT_EQ(strip->childCount(), static_cast<size_t>(n));
    const CRollDicePrefab& entry = Entry(static_cast<size_t>(n - 1));
    EXPECT_EQ(DiceOf(entry.object()).size(), static_cast<size_t>(n));
    EXPECT_FLOAT_EQ(entry.object().localPosition().x, offset);
    EXPECT_FLOAT_EQ(entry.m_Size, 200.0f * static_cast<float>(n) + 208.0f);
    // The position where the entry ends, measured from the start of the strip. The third ends at
    // 1016 + 808 - 220 = 1604 and moves nothing. The fourth ends at 1824 + 1008 - 220 = 2612, so
    // the limit becomes 1000 - 2612 = -1612.
    const float x = offset + entry.m_Size - 220.0f;
    if (x >= 2000.0f) minPosition = Vec3(1000.0f - x, 0, 0);
    offset += entry.m_Size;
    EXPECT_FLOAT_EQ(tool->m_PrefabOffset, offset);
    EXPECT_EQ(swiper->m_MinPosition, minPosition);
    // The strip is moved to its new limit within the same roll, so the newest entry is in view
    // without a swipe.
    EXPECT_EQ(swiper->OffsetPosition(), minPosition);
  }
  EXPECT_EQ(minPosition, Vec3(1000 - 5228, 0, 0));  // 4040 + 1408 - 220
}

TEST_F(DiceTest, OneDieEntriesScrollFirstAtTheSixthEntry) {
  ShowTool();
  // Six rolls give five entries, since the sixth roll is still on show in its group. Each entry is
  // 200 + 208 = 408 wide.
  for (int i = 0; i < 6; ++i) Roll(1);
  ASSERT_EQ(strip->childCount(), 5u);
  for (size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(Entry(k).object().localPosition().x, 408.0f * static_cast<float>(k));
  // The fifth ends at 408 x 5 - 220 = 1820: still in view.
  EXPECT_EQ(swiper->m_MinPosition, Vec3(-1000, 0, 0));
  EXPECT_EQ(swiper->OffsetPosition(), Vec3(-1000, 0, 0));

  Roll(1);  // the sixth ends at 2228
  ASSERT_EQ(strip->childCount(), 6u);
  EXPECT_EQ(swiper->m_MinPosition, Vec3(1000 - 2228, 0, 0));
  EXPECT_EQ(swiper->OffsetPosition(), Vec3(1000 - 2228, 0, 0));
  // The object itself has moved, not just the swiper's stored offset, and no frame was needed for
  // it.
  EXPECT_EQ(strip->localPosition(), Vec3(1000 - 2228, 0, 0));
}

TEST_F(DiceTest, TheDiceCountIsStoredFromTheFirstStartAndWrittenOnlyOnceLoaded) {
  ShowTool();
  // First start: the slider's scene value is stored before it is read back.
  EXPECT_EQ(prefs().getString("dice"), "3");
  EXPECT_FLOAT_EQ(slider->Value(), 3.0f);

  tool->object().setActive(false);
  // The text is changed while the tool is off, so the next start has to read it. A 4 differs from
  // both the 3 of the first start and the 2 set below, which tells the three sources apart.
  prefs().setString("dice", "4");
  tool->object().setActive(true);
  frame(0.0f);
  // A frame of no length leaves the tool loading, and this is the state in which a save must be
  // ignored. Were it already loaded, the check below would test nothing.
  ASSERT_EQ(tool->m_State, CBaseApp::_State::Load);
  slider->SetValue(2.0f);  // the slider setting itself up while the tool loads
  tool->object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("dice"), "4");

  // This frame takes time and completes the load. The stored 4 then replaces the 2 in the slider;
  // had the save above been accepted, the user's count would have been lost.
  frame(0.02f);
  ASSERT_TRUE(tool->IsLoaded());
  EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
  slider->SetValue(5.0f);
  tool->object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("dice"), "5");
  Roll(slider->Value());
  EXPECT_EQ(ShownGroup(), 5);
}

TEST_F(DiceTest, StoredCountsOutOfRangeAreClampedAndUnreadableOnesFallBack) {
  struct Case {
    const char* stored;
    float value;        // the slider after loading
    const char* log;    // a line that must be logged, or null
    const char* after;  // the store after loading
  };
  // The last column tells the two kinds of bad text apart. A number out of range is clamped in the
  // slider but stays in the store as it was, while text that is no number is replaced by the
  // slider's value of 3.
  const Case cases[] = {
      {"9", 6.0f, "Dice CRollTheDice: [ Dice Count Out Of Range ]", "9"},
      {"0", 1.0f, "[ Dice Count Out Of Range ]", "0"},
      {"-2", 1.0f, "[ Dice Count Out Of Range ]", "-2"},
      {"2.7", 2.0f, nullptr, "2.7"},  // the slider keeps whole numbers
      {"5,1", 5.0f, nullptr, "5,1"},  // the first field is the count
      {"abc", 3.0f, "[ Bad Stored Settings ] key \"dice\"", "3"},
      {"", 3.0f, "[ Bad Stored Settings ]", "3"},
      {"nan", 3.0f, "[ Bad Stored Settings ]", "3"},
  };
  // A slider authored wider than the groups, so the clamp is the tool's own.
  slider->m_MinMaxValues = {0.0f, 10.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("dice", c.stored);
    // Unreadable text falls back to what the slider holds, so each case must start from 3. Without
    // this line "abc" would come after "5,1" and fall back to 5.
    slider->m_ActualValue = 3.0f;
    // Captured anew for each case, so a warning from an earlier one cannot satisfy or spoil this
    // one.
    host::ScopedLogCapture log;
    ShowTool();
    EXPECT_FLOAT_EQ(slider->Value(), c.value);
    if (c.log) EXPECT_TRUE(log.contains(host::LogLevel::Warning, c.log));
    else EXPECT_FALSE(log.contains(host::LogLevel::Warning, "Dice CRollTheDice"));
    EXPECT_EQ(prefs().getString("dice"), c.after);
    // Sent without setting the slider, so the group shown proves that the loaded count is the one
    // used: "2.7" rolls two dice.
    tool->object().sendMessage("RollDice");
    EXPECT_EQ(ShownGroup(), static_cast<int>(c.value));
    tool->object().setActive(false);
  }
}

TEST_F(DiceTest, ARollClampsASliderValueOutsideTheGroups) {
  // The wider range lets 0, 9 and 10 through the slider, so the limit that holds them to 1 and 6
  // is that of the roll. The values 6 and 1 are the ends and must pass unchanged.
  slider->m_MinMaxValues = {0.0f, 10.0f};
  ShowTool();
  const struct {
    float value;
    int group;
  } cases[] = {{0.0f, 1}, {9.0f, 6}, {10.0f, 6}, {6.0f, 6}, {1.0f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Roll(c.value);
    EXPECT_EQ(ShownGroup(), c.group);
    EXPECT_EQ(Group(c.group).m_CurrentDiceRolls.size(), static_cast<size_t>(c.group));
  }
}

TEST_F(DiceTest, MissingReferencesAreLoggedByNameAndLeaveTheToolAsItWas) {
  ShowTool();
  host::ScopedLogCapture log;

  tool->m_Slider = host::Ref<CSlider>();
  tool->object().sendMessage("RollDice");
  EXPECT_TRUE(log.contains(host::LogLevel::Warning, "Dice CRollTheDice: [ Missing Slider ]"));
  EXPECT_EQ(ShownGroup(), 0);
  EXPECT_EQ(TextOf(tool->m_FinalValue), "0");
  // Put back before the next step, so that the following checks meet one broken reference and not
  // two.
  tool->m_Slider = slider;

  // A group that is none: nothing changes, the other counts still roll.
  tool->m_DiceGroups[3] = host::Ref<CDiceGroup>();
  Roll(4);
  EXPECT_TRUE(log.contains("[ Missing Dice Group ] m_DiceGroups[3]"));
  // A roll that found no group leaves nothing to remember, so the roll of two that follows counts
  // as a first roll and adds no entry.
  EXPECT_EQ(tool->m_PreviousDiceGroup.get(), nullptr);
  Roll(2);
  EXPECT_EQ(tool->m_PreviousDiceGroup.get(), &Group(2));

  // Without labels the roll and the totals still go on.
  tool->m_FinalValue = host::Ref<CBaseBitmapFont>();
  tool->m_TotalRolledValueLabel = host::Ref<CBaseBitmapFont>();
  Roll(1);
  EXPECT_TRUE(log.contains("[ Missing Label ] m_FinalValue"));
  EXPECT_TRUE(log.contains("[ Missing Label ] m_TotalRolledValueLabel"));
  // The two attempts without a slider or a group added nothing: the total is the roll of two plus
  // the roll of one.
  EXPECT_EQ(tool->m_TotalRolledValue, Group(2).m_TotalRolledValue + Group(1).m_TotalRolledValue);
  EXPECT_EQ(strip->childCount(), 1u);

  // Without a swiper the strip still grows; only the scroll is missed.
  tool->m_Swiper = host::Ref<CSwiper>();
  // Each of the six rolls moves in the one before it, so the single entry grows to 1 + 6 = 7.
  for (int i = 0; i < 6; ++i) Roll(1);
  EXPECT_EQ(strip->childCount(), 7u);
  EXPECT_TRUE(log.contains("[ Missing Swiper ]"));

  // Without the entry template or the strip the roll happens and no entry is made.
  tool->m_DrawnDicePrefab = host::ObjectRef();
  Roll(3);
  EXPECT_TRUE(log.contains("[ Missing History Reference ] m_DrawnDicePrefab"));
  EXPECT_EQ(ShownGroup(), 3);
  EXPECT_EQ(strip->childCount(), 7u);

  // A group whose component is switched off does not roll when its object is
  // activated: its old faces must not count as a roll.
  Group(5).setEnabled(false);
  const int32_t total = tool->m_TotalRolledValue;
  Roll(5);
  EXPECT_TRUE(log.contains("[ Dice Group Not Shown ] Dice/Group5"));
  EXPECT_EQ(tool->m_TotalRolledValue, total);
  // The group remembered from the roll of three is dropped as well, so the next roll has no
  // earlier roll to move into the strip.
  EXPECT_EQ(tool->m_PreviousDiceGroup.get(), nullptr);

  tool->m_DiceGroups.clear();
  tool->object().sendMessage("RollDice");
  EXPECT_TRUE(log.contains("[ No Dice Groups ]"));
  // With no groups the message changes nothing: the object of group five is still active from the
  // step before. The fixture's own list is what makes this visible.
  EXPECT_EQ(ShownGroup(), 5);
}

TEST_F(DiceTest, ATemplateWithoutAnEntryComponentLeavesNoCopyBehind) {
  // Has a child but no CRollDicePrefab. It stands beside the real template, under the inactive
  // root, which gives it the path named in the log line.
  host::SceneObject& plain = world.createObject("PlainEntry", entryTemplate->parent());
  world.createObject("Inside", &plain);
  tool->m_DrawnDicePrefab = &plain;
  ShowTool();
  Roll(2);
  frame(0.0f);
  // Counted after the first roll and a frame, when no copy has been made yet. A copy left behind
  // would raise the count by at least two, for PlainEntry and its child.
  const size_t objects = world.objectCount();
  host::ScopedLogCapture log;
  Roll(3);
  EXPECT_TRUE(log.contains("[ Missing Entry Component ] the template [Templates]/PlainEntry"));
  EXPECT_EQ(ShownGroup(), 3);  // the roll itself goes on
  frame(0.0f);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(world.objectCount(), objects);
  // A failed entry takes up no room, so a later one would still start at 0.
  EXPECT_FLOAT_EQ(tool->m_PrefabOffset, 0.0f);
}

TEST_F(DiceTest, ASeededRunGivesTheSameFaces) {
  ShowTool();
  // Seeded after the tool is shown, so that random numbers drawn while it loads cannot shift the
  // faces.
  const FixedSeed seed(2024);
  Roll(6);
  const std::vector<int32_t> six = Group(6).m_CurrentDiceRolls;
  // The three rolls draw from one sequence, one after the other. An extra draw in the roll of six
  // would therefore change the faces of the two rolls after it as well.
  Roll(2);
  const std::vector<int32_t> two = Group(2).m_CurrentDiceRolls;
  Roll(1);
  // Pinned: a change in how faces are drawn (the range, the order of the
  // dice, an extra draw) shows up here.
  EXPECT_EQ(six, (std::vector<int32_t>{1, 5, 1, 1, 5, 2}));
  EXPECT_EQ(two, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(Group(1).m_CurrentDiceRolls, (std::vector<int32_t>{4}));
}

TEST_F(DiceTest, ASceneFileWiresTheToolByName) {
  // References are written as a path from the root object, with "#" and the component's type where
  // a component is wanted. The range of the slider matches the two groups, so its value of 2 picks
  // DiceTool/Two.
  const char* scene = R"({ "objects": [
    { "name": "DiceTool", "active": false, "components": [ { "type": "CRollTheDice", "fields": {
        "m_SavedSettingVar": "dice_scene",
        "m_DrawnDicePrefab": "DiceEntry", "m_SwipeObjectParent": "DiceTool/Strip",
        "m_Slider": "DiceTool/Count#CSlider", "m_FinalValue": "DiceTool/Sum#CBaseBitmapFont",
        "m_TotalRolledValueLabel": "DiceTool/Total#CBaseBitmapFont", "m_Swiper": "DiceTool/Strip#CSwiper",
        "m_DiceGroups": [ "DiceTool/One#CDiceGroup", "DiceTool/Two#CDiceGroup" ],
        "m_TotalRolledValue": 0, "m_PreviousDiceGroup": null, "m_PrefabOffset": 0 } } ],
      "children": [
        { "name": "Count", "components": [ { "type": "CSlider", "fields": {
            "m_MinMaxValues": [1, 2], "m_ActualValue": 2,
            "m_OnValueChangeMessages": [ { "m_Script": "DiceTool#CRollTheDice", "m_Method": "CheckAndSaveSavedSettings" } ] } } ] },
        { "name": "Roll", "components": [ { "type": "CSprite", "fields": {
            "m_ButtonData.m_OnClick": [ { "m_Script": "DiceTool#CRollTheDice", "m_Method": "RollDice" } ] } } ] },
        { "name": "Back", "components": [ { "type": "CSprite", "fields": {
            "m_ButtonData.m_OnClick": [ { "m_Script": "DiceTool#CRollTheDice", "m_Method": "FadeAppOff" } ] } } ] },
        { "name": "Sum", "components": [ { "type": "CBaseBitmapFont" } ] },
        { "name": "Total", "components": [ { "type": "CBaseBitmapFont" } ] },
        { "name": "Strip", "components": [ { "type": "CSwiper", "fields": { "m_ObjectToUpdate": "DiceTool/Strip" } } ] },
        { "name": "One", "active": false, "components": [ { "type": "CDiceGroup", "fields": {
            "m_Dice": [ "DiceTool/One/A#CSprite" ], "m_State": "Idle", "m_TotalRolledValue": 0, "m_CurrentDiceRolls": [],
            "m_OnEnableMessages": [], "m_OnDisableMessages": [] } } ],
          "children": [ { "name": "A", "components": [ { "type": "CSprite" } ] } ] },
        { "name": "Two", "active": false, "components": [ { "type": "CDiceGroup", "fields": {
            "m_Dice": [ "DiceTool/Two/A#CSprite", "DiceTool/Two/B#CSprite" ] } } ],
          "children": [ { "name": "A", "components": [ { "type": "CSprite" } ] },
                        { "name": "B", "components": [ { "type": "CSprite" } ] } ] } ] },
    { "name": "DiceEntry", "template": true, "components": [ { "type": "CRollDicePrefab", "fields": {
        "m_DicePrefab": "SmallDie", "m_Value": "DiceEntry/Value#CBaseBitmapFont", "m_Seperator": "DiceEntry/Line",
        "m_Size": 0 } } ],
      "children": [ { "name": "Value", "components": [ { "type": "CBaseBitmapFont" } ] }, { "name": "Line" } ] },
    { "name": "SmallDie", "template": true, "components": [ { "type": "CSprite" } ] } ] })";
  const host::LoadedScene loaded = host::loadSceneText(world, scene, "dice.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();
  // The tool is inactive in the scene, so the search has to include inactive objects. Its name
  // differs from the fixture's "Dice", which is in the same world.
  toolObject = world.findIncludingInactive("DiceTool");
  ASSERT_NE(toolObject, nullptr);
  EXPECT_TRUE(host::checkWiring({toolObject}).empty());
  CRollTheDice& dice = *toolObject->getComponent<CRollTheDice>();
  ASSERT_EQ(dice.m_DiceGroups.size(), 2u);
  ASSERT_NE(dice.m_DiceGroups[1].get(), nullptr);
  EXPECT_EQ(dice.m_DiceGroups[1]->m_Dice.size(), 2u);

  toolObject->setActive(true);
  frame(0.02f);
  ASSERT_TRUE(dice.IsLoaded());
  EXPECT_EQ(prefs().getString("dice_scene"), "2");
  // The scene's buttons call methods by name, so the test sends the same names and expects each to
  // be answered exactly once. The second roll is there to produce a history entry.
  EXPECT_EQ(toolObject->sendMessage("RollDice"), 1u);
  EXPECT_EQ(toolObject->sendMessage("RollDice"), 1u);
  host::SceneObject* sceneStrip = toolObject->findChild("Strip");
  ASSERT_EQ(sceneStrip->childCount(), 1u);
  const CRollDicePrefab& entry = *sceneStrip->child(0)->getComponent<CRollDicePrefab>();
  // The template's fields name paths inside DiceEntry. In the copy they must lead to the copy's
  // own children, or each entry would write its sum into the template's label.
  EXPECT_EQ(entry.m_Value->object().parent(), sceneStrip->child(0));
  EXPECT_EQ(DiceOf(*sceneStrip->child(0)).size(), 2u);

  EXPECT_EQ(toolObject->findChild("Two")->sendMessage("UpdateDice"), 1u);
  EXPECT_EQ(toolObject->sendMessage("FadeAppOff"), 1u);
  // Leaving through the Back button's method switches off the group on show, as fading through the
  // manager does.
  EXPECT_FALSE(dice.m_DiceGroups[1]->object().activeSelf());
}

}  // namespace
}  // namespace tools_test
