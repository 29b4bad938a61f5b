// Edit boxes and the name entry typed into through the on-screen keyboard,
// the way a run without a window types: scripted text and keys reach the
// keyboard through the frame's input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/font_fixture.h"
#include "host/keyboard.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/script.h"
#include "widgets/CEditBox.h"
#include "widgets/CMobileNameEntry.h"

namespace {

using Key = host::Key;
using Type = CEditBox::_Type;

// Records what the finish lists pass on.
class EditRecorder : public host::Component {
  HOST_COMPONENT(EditRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<EditRecorder>& t) {
    // These strings are what a message carries as its method, so they must match the names that
    // makeBox and makeEntry pass to To.
    t.op("Finished", &EditRecorder::Finished)
        .op("Editing", &EditRecorder::Editing)
        .op("Refused", &EditRecorder::Refused);
  }
  void Finished(std::string _text) { finished.push_back(std::move(_text)); }
  void Editing() { ++edits; }
  void Refused() { ++refusals; }

  std::vector<std::string> finished;
  int edits = 0;
  int refusals = 0;
};

// m_Arguments is left unset, so a receiver such as Finished gets the text that the widget itself
// passes on.
MessageData To(host::Component& _target, const char* _method) {
  MessageData m;
  m.m_Script = &_target;
  m.m_Method = _method;
  return m;
}

// The fallback text tells a key that was never stored from one stored as an empty string.
std::string Stored(const std::string& _key) { return host::Preferences::shared().getString(_key, "<absent>"); }

class EditBoxTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // The keyboard is shared by the whole process, so it is reset before and after each test;
    // otherwise one left open would carry over into the next.
    host::Keyboard::shared().reset();
    makeFonts();
    recorder = &world.createObject("Recorder").addComponent<EditRecorder>();
  }
  void TearDown() override { host::Keyboard::shared().reset(); }

  // Builds a box wired to the recorder. The fields are filled in after the component is added but
  // before the first frame, because the first fixed step already uses the text and the key. The
  // label starts as "authored", which no test uses as a value, so a test can see whether the box
  // has written to it.
  CEditBox& makeBox(const std::string& _text, const std::string& _key = "", bool _label = true) {
    CBaseBitmapFont* label = _label ? &makeText("authored", "Label") : nullptr;
    CEditBox& box = world.createObject("Box").addComponent<CEditBox>();
    box.m_Label = label;
    box.m_TextSettings.m_Text = _text;
    box.m_SavedSettingVar = _key;
    box.m_OnFinishMessages.push_back(To(*recorder, "Finished"));
    box.m_OnEditMessages.push_back(To(*recorder, "Editing"));
    box.m_OnRejectMessages.push_back(To(*recorder, "Refused"));
    frames(1);  // the first fixed step loads or stores the value
    return box;
  }

  // What the user does on the keyboard, one frame each.
  void type(const std::string& _text) {
    input->type(_text);
    frames(1);
  }
  void press(Key _key) {
    // Down and up land in the same frame's input, and the frames that follow let both the keyboard
    // and the box react before the test reads them.
    input->keyDown(_key);
    input->keyUp(_key);
    frames(2);
  }

  // Works only for a box made with a label, since m_Label is null otherwise.
  static std::string labelText(const CEditBox& _box) { return _box.m_Label->DefaultText(); }

  EditRecorder* recorder = nullptr;
};

// One box serves all rows, with its type, range and separator rule changed in place. Each row
// edits from a known "7", so a refusal has a definite value to fall back on.
TEST_F(EditBoxTest, AFinishedTextIsCheckedThenStoredAndSentOrTheValueFromBeforeEditingIsKept) {
  CEditBox& box = makeBox("7", "box");
  struct Case {
    Type type;
    float min, max;
    const char* typed;
    bool accepted;
    bool separators = false;
  };
  // With 1 to 99, both "1" and "99" pass while "0" and "100" fail, so the range includes its ends.
  // The rows with -3e9 to 3e9 use a range wider than 32 bits, so that the integer parser and not
  // the range decides: 2147483647 passes and 2147483648 does not.
  const Case cases[] = {
      {Type::NumbersOnly, 1, 99, "0", false},
      {Type::NumbersOnly, 1, 99, "1", true},
      {Type::NumbersOnly, 1, 99, "99", true},
      {Type::NumbersOnly, 1, 99, "100", false},
      {Type::NumbersOnly, 1, 99, "5x", false},    // trailing garbage
      {Type::NumbersOnly, 1, 99, "12.5", false},  // not whole
      {Type::NumbersOnly, 1, 99, "", false},
      {Type::NumbersOnly, 1, 99, " 42 ", true},  // spaces around and a sign are the integer parser's
      {Type::NumbersOnly, 1, 99, "+8", true},
      {Type::NumbersOnly, 1, 99, "1,5", false},
      {Type::NumbersOnly, -3e9f, 3e9f, "2147483647", true},
      {Type::NumbersOnly, -3e9f, 3e9f, "2147483648", false},  // past the 32-bit range
      {Type::NumbersOnly, -3e9f, 3e9f, "-2147483649", false},
      {Type::NumbersOnly, -1, -1, "-1", true},  // the default range lets only -1 through
      {Type::NumbersOnly, -1, -1, "0", false},
      {Type::LettersOnly, -1, -1, "123", true},  // no type but NumbersOnly checks anything
      {Type::Default, -1, -1, "Salt and pepper", true},
      {Type::Default, -1, -1, "a,b", false},  // a separator would add fields downstream
      {Type::Default, -1, -1, "a|b", false},
      {Type::Default, -1, -1, "a,b", true, true},  // unless the box keeps its text on its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    box.m_TextSettings.m_Type = c.type;
    box.m_TextSettings.m_MinMaxValues = {c.min, c.max};
    box.m_AllowSeparators = c.separators;
    // After a row that accepted "99" the box would still hold it; this puts "7" back before the
    // next row.
    box.SetText("7");
    recorder->finished.clear();
    recorder->refusals = 0;

    box.Edit();
    EXPECT_TRUE(box.m_IsFocus);
    EXPECT_EQ(labelText(box), " ");  // cleared while editing
    type(c.typed);
    press(Key::Return);
    // Accepted text is kept exactly as typed: " 42 " comes back with its spaces and "+8" with its
    // sign, not as a rewritten number.
    const std::string kept = c.accepted ? c.typed : "7";
    EXPECT_FALSE(box.m_IsFocus);
    ASSERT_EQ(recorder->finished.size(), 1u);  // a rejected text still finishes, with the kept value
    EXPECT_EQ(recorder->finished[0], kept);
    EXPECT_EQ(box.Text(), kept);
    EXPECT_EQ(labelText(box), kept);
    EXPECT_EQ(Stored("box"), kept);
    EXPECT_EQ(recorder->refusals, c.accepted ? 0 : 1);  // the box's look says when it kept its value
  }
}

// Each case leaves the keyboard in a different way after "13" was typed, and each must end with
// "42" in the box, in the label and in the preferences.
TEST_F(EditBoxTest, ACancelledOrLostKeyboardPutsBackTheValueAndTheLabelAndSendsNothing) {
  CEditBox& box = makeBox("", "box");
  box.SetText("42");
  struct Case {
    const char* what;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"escape", [&] { press(Key::Back); }},
      {"focus lost",
       [&] {
         // The keyboard is told directly, not through the input, so a frame has to run before the
         // box notices.
         host::Keyboard::shared().loseFocus();
         frames(1);
       }},
      {"another keyboard opened",
       [&] {
         (void)host::Keyboard::shared().open("elsewhere");
         // The new keyboard takes the place of the box's own as the current one, which the box
         // must treat as a cancel.
         frames(1);
       }},
      {"edited twice, then escape",
       [&] {
         // This is a second Edit while the first is still open with "13" typed. The value to put
         // back must stay the "42" from before the first one, not the text the box held in
         // between.
         box.Edit();
         type("99");
         press(Key::Back);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->finished.clear();
    recorder->edits = 0;
    box.Edit();
    EXPECT_EQ(box.Text(), "");  // with a label the keyboard opens empty
    type("13");
    c.action();
    EXPECT_FALSE(box.m_IsFocus);
    EXPECT_TRUE(recorder->finished.empty());
    // The number of edit messages differs between cases, as one of them edits twice, so only a
    // lower bound is checked.
    EXPECT_GE(recorder->edits, 1);
    EXPECT_EQ(box.Text(), "42");
    EXPECT_EQ(labelText(box), "42");
    EXPECT_EQ(Stored("box"), "42");
  }
  // The box still edits afterwards.
  box.Edit();
  // Typing starts from an empty keyboard, so the result is "43" and not "4243". The recorder was
  // cleared in the last turn of the loop and cancels send nothing, which leaves this as its single
  // entry.
  type("43");
  press(Key::Return);
  EXPECT_EQ(recorder->finished, std::vector<std::string>{"43"});
}

TEST_F(EditBoxTest, TheKeyboardOpensWithTheValueOnlyWithoutALabelAndClearOnFinishBlanksTheLabel) {
  // Without a label there is nowhere else to show the value, so the keyboard starts with it and "
  // two" is added to "list entry".
  CEditBox& bare = makeBox("list entry", "", false);
  bare.Edit();
  ASSERT_TRUE(host::Keyboard::shared().current());
  EXPECT_EQ(host::Keyboard::shared().current()->text(), "list entry");
  type(" two");
  press(Key::Return);
  EXPECT_EQ(bare.Text(), "list entry two");

  CEditBox& box = makeBox("5");
  box.m_ClearOnFinish = true;
  box.Edit();
  EXPECT_EQ(host::Keyboard::shared().current()->text(), "");
  type("6");
  press(Key::Return);
  EXPECT_EQ(labelText(box), " ");
  // Both boxes report to the same recorder, so the earlier "list entry two" is still in the list
  // and only the last entry belongs to this box.
  EXPECT_EQ(recorder->finished.back(), "6");
  EXPECT_EQ(box.Text(), "6");
}

TEST_F(EditBoxTest, TheFirstFixedStepLoadsAStoredValueOrStoresTheConfiguredOne) {
  // The preference has to exist before makeBox, which runs the frame that reads it. The stored
  // "12" then wins over the configured "99".
  host::Preferences::shared().setString("max", "12");
  CEditBox& loaded = makeBox("99", "max");
  EXPECT_EQ(loaded.Text(), "12");
  EXPECT_EQ(labelText(loaded), "12");

  CEditBox& fresh = makeBox("5", "min");
  EXPECT_EQ(Stored("min"), "5");
  EXPECT_EQ(labelText(fresh), "authored");  // nothing loaded: the label keeps its text
  EXPECT_TRUE(fresh.m_Initialised);
}

TEST_F(EditBoxTest, AScriptedRunTypesIntoAnEditBoxThroughTheKeyboard) {
  CEditBox& box = makeBox("1", "box");
  // Plays a script against a freshly opened keyboard. beforeFrame puts the script's input in
  // place, the world runs the frame that consumes it, and afterFrame closes the step. The limit of
  // 20 frames ends the loop even if the script never does.
  const auto run = [&](const std::string& _script) {
    host::ScriptRunner runner(world, host::parseScript(_script, "test.script"), {});
    box.Edit();
    for (int i = 0; i < 20 && runner.beforeFrame(0.02f); ++i) {
      world.runFrame(0.02f);
      runner.afterFrame();
    }
  };
  // The text goes "4", "42", "4" after the backspace, then "47", which return accepts.
  run("type 4\ntype 2\nkey backspace\ntype 7\nkey return\nwait 2\n");
  EXPECT_EQ(box.Text(), "47");
  EXPECT_EQ(recorder->finished, std::vector<std::string>{"47"});
  // The escape drops the "5", so the value stays "47" and no second finish is recorded.
  run("type 5\nkey escape\nwait 2\n");
  EXPECT_EQ(box.Text(), "47");
  EXPECT_EQ(recorder->finished.size(), 1u);
}

TEST_F(EditBoxTest, AFrameThePlatformReportedItselfIsNotTypedAgainFromTheInput) {
  CEditBox& box = makeBox("");
  box.Edit();
  // A window types into the keyboard and puts the same text into the input.
  host::Keyboard::shared().type("ab");
  // In the first frame the input's "ab" is a copy of what the keyboard already has and must be
  // skipped. The "c" of the next frame comes from the input alone and must be typed, giving "abc"
  // and not "ababc".
  input->type("ab");
  frames(1);
  input->type("c");
  frames(1);
  ASSERT_TRUE(host::Keyboard::shared().current());
  EXPECT_EQ(host::Keyboard::shared().current()->text(), "abc");
}

class NameEntryTest : public EditBoxTest {
 protected:
  // Makes an entry with three finish groups, each with a recorder of its own, so a test can tell
  // which group got the name. The groups leave m_ID unset and are chosen by their place in the
  // list, so recorders[i] belongs to group i.
  CMobileNameEntry& makeEntry() {
    CMobileNameEntry& entry = world.createObject("NameEntry").addComponent<CMobileNameEntry>();
    entry.m_DefaultValue = "Player";
    entry.m_SavedSettingsValue = "playerName";
    for (int i = 0; i < 3; ++i) {
      CMobileNameEntry::CFinishMessageData group;
      group.m_OnFinishEntryMessages.push_back(
          To(*recorders.emplace_back(&world.createObject("Group").addComponent<EditRecorder>()), "Finished"));
      entry.m_FinishEntryMessages.push_back(group);
    }
    frames(1);
    return entry;
  }
  std::vector<EditRecorder*> recorders;
};

TEST_F(NameEntryTest, TheNameGoesToTheChosenGroupAndABadNameOrACancelChangesNothing) {
  CMobileNameEntry& entry = makeEntry();
  EXPECT_EQ(Stored("playerName"), "Player");  // stored at the first fixed step

  // There are three groups, so 5 is brought down to index 2.
  entry.EnterText("5");  // past the last group: the last one
  EXPECT_EQ(entry.StoredId(), 2);
  EXPECT_EQ(host::Keyboard::shared().current()->text(), "Player");
  // The keyboard opened with the current name: the backspace leaves "Playe" and the "a" makes
  // "Playea".
  press(Key::Backspace);
  type("a");
  press(Key::Return);
  EXPECT_EQ(entry.DefaultValue(), "Playea");
  EXPECT_EQ(recorders[2]->finished, std::vector<std::string>{"Playea"});
  EXPECT_EQ(Stored("playerName"), "Playea");

  // An empty argument chooses group 0.
  entry.EnterText("");
  EXPECT_EQ(entry.StoredId(), 0);
  // The keyboard now holds "Playea, Bob", which is refused for its comma. The group is still sent
  // a name, the one kept from before.
  type(", Bob");  // would add a field wherever the name is kept
  press(Key::Return);
  EXPECT_EQ(entry.DefaultValue(), "Playea");
  EXPECT_EQ(recorders[0]->finished, std::vector<std::string>{"Playea"});

  entry.EnterText("1");
  type("Ann");
  // A cancel differs from a refused name: group 1 gets nothing at all.
  press(Key::Back);
  EXPECT_FALSE(entry.m_EnteringName);
  EXPECT_TRUE(recorders[1]->finished.empty());
  EXPECT_EQ(entry.DefaultValue(), "Playea");

  host::ScopedLogCapture log;
  // "two" is no number, so the call fails and is logged under its operation's name before any
  // keyboard opens.
  entry.object().sendMessage("EnterText", std::string("two"));
  EXPECT_TRUE(log.contains("EnterText"));
  EXPECT_FALSE(entry.m_EnteringName);
  EXPECT_FALSE(host::Keyboard::shared().visible());
}

}  // namespace
