// Check boxes, radio groups, toggles and the item header. Lists are sent on
// the fixed step and by named messages; each record here names what it is,
// while the listener phase of a check box passes the bare state, "1" or "0".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "host/log.h"
#include "host/prefs.h"
#include "widgets/CCheckBox.h"
#include "widgets/CItemHeader.h"
#include "widgets/CToggle.h"

namespace {

using ToggleState = CToggle::_State;

class CheckRecorder : public host::Component {
  HOST_COMPONENT(CheckRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<CheckRecorder>& t) { t.op("Heard", &CheckRecorder::Heard); }
  void Heard(std::string _text) { heard.push_back(std::move(_text)); }
  std::vector<std::string> heard;
};

MessageData Say(CheckRecorder& _recorder, const std::string& _text) {
  MessageData m;
  m.m_Script = &_recorder;
  m.m_Method = "Heard";
  m.m_Arguments = _text;
  return m;
}

std::string Stored(const std::string& _key) { return host::Preferences::shared().getString(_key, "<absent>"); }

class CheckBoxTest : public CoreTest {
 protected:
  void SetUp() override {
    makeGame();
    recorder = &world.createObject("Recorder").addComponent<CheckRecorder>();
  }
  void frames(int _n) {
    for (int i = 0; i < _n; ++i) world.runFrame(0.02f);
  }

  CCheckBox& makeBox(const std::string& _name, bool _withTick = true) {
    host::SceneObject& o = world.createObject(_name);
    CCheckBox& box = o.addComponent<CCheckBox>();
    if (_withTick) box.m_Tick = &world.createObject(_name + "Tick", &o);
    box.m_OnCheckedMessages.push_back(Say(*recorder, "checked:" + _name));
    box.m_OnUnCheckedMessages.push_back(Say(*recorder, "unchecked:" + _name));
    box.m_OnToggleMessages.push_back(Say(*recorder, "toggled:" + _name));
    return box;
  }

  CheckRecorder* recorder = nullptr;
};

TEST_F(CheckBoxTest, ToggledInARadioGroupEveryBoxHearsUncheckedOnceThenTheToggledOneCheckedTwice) {
  CRadioButton& group = world.createObject("Group").addComponent<CRadioButton>();
  std::vector<CCheckBox*> boxes;
  for (const char* name : {"A", "B", "C"}) {
    boxes.push_back(&makeBox(name));
    boxes.back()->m_RadioButtonComp = &group;
    group.m_CheckBoxArray.push_back(boxes.back());
  }
  frames(2);
  recorder->heard.clear();

  boxes[1]->object().sendMessage("Toggle", std::string());
  const std::vector<std::string> expected{"0",           "0", "unchecked:A", "0",           "0",
                                          "unchecked:B", "0", "0",           "unchecked:C",  // the group clears all
                                          "1",           "1", "checked:B",                   // and selects B
                                          "1",           "1", "checked:B",  // B applies its state again
                                          "toggled:B"};
  EXPECT_EQ(recorder->heard, expected);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->Checked(), i == 1);
    EXPECT_EQ(boxes[i]->m_Tick->activeSelf(), i == 1);
  }
  // Toggling a grouped box that is checked leaves it checked.
  boxes[1]->Toggle("");
  EXPECT_TRUE(boxes[1]->Checked());

  // Restoring a group box by box selects the one restored as "1", not the last one.
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetToggle(i == 2 ? "1" : "0");
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->Checked(), i == 2);
  boxes[2]->SetToggle("0");
  boxes[0]->SetToggle("1");
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->Checked(), i == 0);
}

TEST_F(CheckBoxTest, SetToggleChecksOnlyForAOneInTheFirstFieldAndSendsNoToggleList) {
  CCheckBox& box = makeBox("Dup");
  frames(1);
  struct Case {
    const char* text;
    bool checked;
  };
  for (const Case c : {Case{"1", true}, Case{"1,0", true}, Case{"true", false}, Case{"1", true}, Case{"yes", false},
                       Case{"0,1", false}, Case{" 1", false}, Case{"", false}}) {
    recorder->heard.clear();
    box.object().sendMessage("SetToggle", std::string(c.text));
    EXPECT_EQ(box.Checked(), c.checked) << c.text;
    EXPECT_EQ(recorder->heard.back(), std::string(c.checked ? "checked:Dup" : "unchecked:Dup")) << c.text;
  }
}

TEST_F(CheckBoxTest, TheFirstFixedStepLoadsOrStoresTheStateAndTellsTheListeners) {
  host::Preferences::shared().setString("loadedOn", "1");
  host::Preferences::shared().setString("damaged", "maybe");
  struct Case {
    const char* key;
    bool configured;
    bool checked;
    const char* stored;
  };
  const Case cases[] = {
      {"fresh", true, true, "1"},  // no stored value: the configured state is stored
      {"freshOff", false, false, "0"},
      {"loadedOn", false, true, "1"},  // a stored state wins
      {"damaged", true, true, "1"},    // neither 1 nor 0: the configured state, stored over the bad text
  };
  host::ScopedLogCapture log;
  for (const Case& c : cases) {
    CCheckBox& box = makeBox(c.key);
    box.m_SavedSettingVar = c.key;
    box.m_InitialValue = c.configured;
    recorder->heard.clear();
    frames(1);
    EXPECT_TRUE(box.m_Initialised);
    EXPECT_EQ(box.Checked(), c.checked) << c.key;
    EXPECT_EQ(Stored(c.key), c.stored) << c.key;
    EXPECT_EQ(recorder->heard.back(), std::string(c.checked ? "checked:" : "unchecked:") + c.key);
    frames(2);
    EXPECT_EQ(recorder->heard.size(), 3u) << "only the first fixed step applies the state";
  }
  EXPECT_TRUE(log.contains("maybe"));

  // Without a tick the state changes but nothing is shown, stored or sent.
  CCheckBox& bare = makeBox("Bare", false);
  bare.m_SavedSettingVar = "bare";
  frames(1);
  recorder->heard.clear();
  bare.IsChecked(true);
  EXPECT_TRUE(bare.Checked());
  EXPECT_TRUE(recorder->heard.empty());
  EXPECT_EQ(Stored("bare"), "0");
}

class ToggleTest : public CheckBoxTest {
 protected:
  CToggle& makeToggle(ToggleState _state, const std::string& _key, bool _points = true) {
    host::SceneObject& o = world.createObject("Toggle");
    o.setActive(false);
    CToggle& toggle = o.addComponent<CToggle>();
    toggle.m_State = _state;
    toggle.m_SavedSettingVar = _key;
    toggle.m_Speed = 2.0f;
    if (_points) {
      toggle.m_OnPoint = &world.createObject("OnPoint", &o);
      toggle.m_OffPoint = &world.createObject("OffPoint", &o);
      toggle.m_OffPoint->setLocalPosition({100.0f, 0.0f, 0.0f});
    }
    toggle.m_Toggle = &world.createObject("Knob", &o);
    toggle.m_OnToggleOnMesages.push_back(Say(*recorder, "on"));
    toggle.m_OnToggleOffMesages.push_back(Say(*recorder, "off"));
    o.setActive(true);
    return toggle;
  }
  size_t count(const std::string& _what) const {
    return static_cast<size_t>(std::count(recorder->heard.begin(), recorder->heard.end(), _what));
  }
};

TEST_F(ToggleTest, ToggleSlidesTheKnobAtItsSpeedSendingTheListAtBothEndsAndIgnoresToggleMidway) {
  CToggle& toggle = makeToggle(ToggleState::On, "sound");
  EXPECT_EQ(Stored("sound"), "1");  // no stored value: the configured state is stored
  frames(12);
  EXPECT_EQ(count("on"), 11u);  // the enable and each of the first ten fixed steps
  recorder->heard.clear();

  toggle.object().sendMessage("Toggle", std::string());
  EXPECT_EQ(toggle.m_State, ToggleState::AnimatingOff);
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"off"});
  EXPECT_EQ(Stored("sound"), "0");
  frames(12);
  EXPECT_NEAR(toggle.m_Toggle->position().x, 48.0f, 0.01f);  // 2 x 0.02 of the way per step
  toggle.Toggle("");                                         // ignored while it slides
  EXPECT_EQ(toggle.m_State, ToggleState::AnimatingOff);
  int steps = 12;
  while (toggle.m_State == ToggleState::AnimatingOff && steps < 40) {
    frames(1);
    ++steps;
  }
  EXPECT_GE(steps, 25);  // 0.5 s
  EXPECT_LE(steps, 26);
  EXPECT_EQ(toggle.m_State, ToggleState::Off);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"off", "off"}));
  EXPECT_FLOAT_EQ(toggle.m_Toggle->position().x, 100.0f);
  EXPECT_FALSE(toggle.m_OnPoint->activeSelf());
  EXPECT_TRUE(toggle.m_OffPoint->activeSelf());
}

TEST_F(ToggleTest, AStoredStateWinsOverTheConfiguredOneAndAToggleWithoutKeyOrPointsStillWorks) {
  host::Preferences::shared().setString("dup", "0");
  CToggle& stored = makeToggle(ToggleState::On, "dup");
  EXPECT_EQ(stored.m_State, ToggleState::Off);
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"off"});
  EXPECT_FLOAT_EQ(stored.m_Toggle->position().x, 100.0f);

  // Without points the state, the lists and the store still work. Without a
  // key the state stays in memory: unkeyed toggles never switch each other.
  recorder->heard.clear();
  host::ScopedLogCapture log;
  CToggle& bare = makeToggle(ToggleState::Off, "", false);
  frames(12);
  bare.Toggle("");
  frames(30);
  EXPECT_EQ(bare.m_State, ToggleState::On);
  EXPECT_FALSE(host::Preferences::shared().hasKey(""));
  EXPECT_TRUE(log.contains("on point"));
  CToggle& other = makeToggle(ToggleState::Off, "");
  EXPECT_EQ(other.m_State, ToggleState::Off);

  // Idle ignores Toggle.
  CToggle& idle = makeToggle(ToggleState::Idle, "");
  idle.Toggle("");
  frames(30);
  EXPECT_EQ(idle.m_State, ToggleState::Idle);
}

TEST(ItemHeader, GetFindsTheFirstNameContainingTheTextIgnoringCase) {
  host::World world;
  CItemHeader& header = world.createObject("Header").addComponent<CItemHeader>();
  header.m_Data = {{"Lottery"}, {"Dice Roller"}, {"Cards"}};
  ASSERT_TRUE(header.Get("ROLL"));
  EXPECT_EQ(header.Get("ROLL")->m_ItemName, "Dice Roller");
  EXPECT_EQ(header.Get("")->m_ItemName, "Lottery");
  EXPECT_EQ(header.Get("wheel"), nullptr);
}

}  // namespace
