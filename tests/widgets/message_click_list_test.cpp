// Click lists and held-touch messages, driven by real touches: the scripted
// input feeds the touch controller, Game dispatches "ProcessGenericClicks".

#include <gtest/gtest.h>

#include <clocale>

#include "message_fixture.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CGenericClickMessages.h"
#include "widgets/CSendMessages.h"

namespace message_test {
namespace {

using Calls = std::vector<std::string>;

// Puts a click list among Game's click receivers, so a touch goes from Game to the list and from
// there to its entries. Buttons from makeButton are not receivers of Game themselves, so a click
// they record must have come through the list.
class ClickListTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    list = &make<CGenericClickList>("ClickList");
    game->m_ProcessGenericClicks.push_back(&list->object());
  }
  CGenericClickList* list = nullptr;
};

TEST_F(ClickListTest, AWidgetInAClickListReceivesTouchesOnlyWhileTheListIsEnabled) {
  CSprite& button = makeButton("Button", 200.0f, 300.0f);
  list->Add(&button.object());
  tap(200.0f, 300.0f);
  EXPECT_EQ(recorder->count("Nothing"), 1);

  // The clicks are running totals, so a step that repeats the number before it is one where the
  // tap did not get through.
  struct Step {
    const char* enable;
    int clicks;
  };
  // "1,0.25" turns the list off for the tap, and its missing third part leaves off as the stored
  // value too. "1,0.25,1" names on as the third part, so the tap counts at once.
  for (const Step s :
       {Step{"0", 1}, Step{"1", 2}, Step{"FALSE", 2}, Step{"true", 3}, Step{"1,0.25", 3}, Step{"1,0.25,1", 4}}) {
    list->object().sendMessage("Enable", std::string(s.enable));
    tap(200.0f, 300.0f);
    EXPECT_EQ(recorder->count("Nothing"), s.clicks) << s.enable;
  }

  button.object().setActive(false);  // an inactive entry is passed over
  tap(200.0f, 300.0f);
  button.object().setActive(true);
  // A button shown again ignores touches for a quarter second. Waiting 0.3 s here makes sure that
  // the next tap is missed because of Remove and not because of that pause.
  frames(15);
  list->Remove(&button.object());
  tap(200.0f, 300.0f);
  EXPECT_EQ(recorder->count("Nothing"), 4);
}

TEST_F(ClickListTest, AButtonListReachesARemoteSenderThatIgnoresTheSpritesObject) {
  CSendMessages& send = make<CSendMessages>("Sender");
  send.m_RemoteOnly = true;
  send.m_Messages = {To(*recorder, "Text", "sent")};
  CSprite& button = makeButton("Button", -200.0f, 0.0f);
  // makeButton has already added the recorder's "Nothing" to this list, so it comes first in the
  // expected calls.
  button.m_ButtonData.m_OnClick.push_back(To(send, "ProcessMessages"));  // no text: the sprite's object goes
  list->Add(&button.object());
  host::ScopedLogCapture log;
  tap(-200.0f, 0.0f);
  EXPECT_EQ(recorder->calls, (Calls{"Nothing", "Text:sent"}));
  EXPECT_FALSE(log.contains("[ Failed ]"));
}

// Each row gets a new list, so the fields start from their defaults. Enable reads its text as
// flag, time and restored flag, while DisableTime reads a time alone.
TEST_F(ClickListTest, EnableAndDisableTimeReadTheirPartsAndTheTimerRestoresTheStoredValue) {
  struct Case {
    const char* op;
    const char* text;
    bool enable, stored;
    float timer;
  };
  const Case cases[] = {
      {"Enable", "0", false, false, 0.0f},         {"Enable", "TRUE", true, true, 0.0f},
      {"Enable", "maybe", true, true, 0.0f},       {"Enable", "", true, true, 0.0f},
      {"Enable", "0,0.5", false, false, 0.5f},     {"Enable", "1,0.25", false, false, 0.25f},
      {"Enable", "1, 0.25 ,x", true, true, 0.25f}, {"DisableTime", "0.3", false, false, 0.3f},
  };
  for (const Case& c : cases) {
    CGenericClickList& l = make<CGenericClickList>("List");
    l.object().sendMessage(c.op, std::string(c.text));
    EXPECT_EQ(l.m_Enable, c.enable) << c.text;
    EXPECT_EQ(l.m_StoredEnable, c.stored) << c.text;
    EXPECT_FLOAT_EQ(l.m_EnableTimer, c.timer) << c.text;
    // Thirty frames are 0.6 s, longer than the longest timer in the table, 0.5 s.
    frames(30);  // a disabled list's timer runs out and restores what was stored
    EXPECT_EQ(l.m_Enable, c.enable) << c.text;
    // The timer counts down only while the list is disabled: "1, 0.25 ,x" leaves the list enabled,
    // so its 0.25 is still there afterwards.
    EXPECT_EQ(l.m_EnableTimer, c.enable ? c.timer : 0.0f) << c.text;
    world.destroy(l.object());
  }

  // The restore, with a stored value that differs from the flag.
  list->m_Enable = false;
  list->m_StoredEnable = true;
  list->m_EnableTimer = 0.1f;
  // Four frames are 0.08 s, short of the 0.1 s timer; three more make 0.14 s and pass it.
  frames(4);
  EXPECT_FALSE(list->m_Enable);
  frames(3);
  EXPECT_TRUE(list->m_Enable);

  // A time that is no number fails the call and changes nothing, whatever
  // the locale; a comma is a field separator only for Enable.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  host::ScopedLogCapture log;
  for (const auto& [op, text] :
       {std::pair{"Enable", "0,abc"}, std::pair{"DisableTime", "0,25"}, std::pair{"DisableTime", ""}}) {
    list->object().sendMessage(op, std::string(text));
    // "0,abc" has a valid flag before its bad time, so the flag may not be applied until the time
    // has been read.
    EXPECT_TRUE(list->m_Enable) << op << " " << text;
  }
  EXPECT_TRUE(log.contains("[ Failed ]"));
  list->DisableTime("0.25");
  EXPECT_FLOAT_EQ(list->m_EnableTimer, 0.25f);
  // The locale belongs to the whole process and would otherwise reach the tests that follow.
  std::setlocale(LC_ALL, "C");
}

TEST_F(ClickListTest, AddRemoveAndClearKeepOneEntryPerObject) {
  host::SceneObject& a = world.createObject("A");
  host::SceneObject& b = world.createObject("B");
  host::SceneObject& o = list->object();
  host::ScopedLogCapture log;
  o.sendMessage("Add", host::ObjectRef(&a));
  o.sendMessage("Add", host::ObjectRef(&b));
  o.sendMessage("Add", host::ObjectRef(&a));
  EXPECT_EQ(list->m_ProcessGenericClicks, (std::vector<host::ObjectRef>{&a, &b}));
  o.sendMessage("Add");  // no object: reported, nothing added
  EXPECT_TRUE(log.contains("[ Missing object ] Add"));
  o.sendMessage("Remove", host::ObjectRef(&a));
  // The second removal finds no A and must leave B alone.
  o.sendMessage("Remove", host::ObjectRef(&a));
  EXPECT_EQ(list->m_ProcessGenericClicks, (std::vector<host::ObjectRef>{&b}));
  o.sendMessage("Clear");
  EXPECT_TRUE(list->m_ProcessGenericClicks.empty());
}

// Clears the list it is in when it gets a click, as a tapped ball leaves its list.
class MessageClearsList : public host::Component {
  HOST_COMPONENT(MessageClearsList, host::Component)

 public:
  static void describe(host::TypeBuilder<MessageClearsList>& t) {
    t.op("ProcessGenericClicks", &MessageClearsList::ProcessGenericClicks);
  }
  void ProcessGenericClicks(bool) {
    ++clicks;
    // The clear happens while the list is still forwarding the click that led here. Without a list
    // set, the component only counts.
    if (list) list->Clear();
  }
  CGenericClickList* list = nullptr;
  int clicks = 0;
};

TEST_F(ClickListTest, ForwardingSurvivesAReceiverThatEditsTheListAndStopsAtALoop) {
  MessageClearsList& first = world.createObject("First").addComponent<MessageClearsList>();
  MessageClearsList& second = world.createObject("Second").addComponent<MessageClearsList>();
  first.list = list;
  list->m_ProcessGenericClicks = {&first.object(), &second.object()};
  // First empties the list during this call, yet second still gets its click: forwarding has to go
  // through the entries present at the start.
  list->ProcessGenericClicks(false);
  EXPECT_EQ(first.clicks, 1);
  EXPECT_EQ(second.clicks, 1);
  EXPECT_TRUE(list->m_ProcessGenericClicks.empty());

  // Two lists that hold each other.
  CGenericClickList& other = make<CGenericClickList>("Other");
  list->Add(&other.object());
  other.Add(&list->object());
  other.Add(&second.object());
  host::ScopedLogCapture log;
  // The click goes from list to other, whose first entry is list again. That step is refused and
  // logged, and other then goes on to second, whose count rises from 1 to 2.
  list->ProcessGenericClicks(false);
  EXPECT_EQ(second.clicks, 2);
  EXPECT_TRUE(log.contains("[ Message list re-triggers its sender ]"));
  // The loop must be caught at the first return to a sender, not by running into a nesting limit.
  EXPECT_FALSE(log.contains("depth"));
}

TEST_F(MessageTest, HeldTouchMessagesGoAtOnceThenEveryClickTimer) {
  CGenericClickMessages& held = make<CGenericClickMessages>("Held");
  held.m_OnClickMessages = {To(*recorder, "Nothing")};
  held.m_OnReleaseMessages = {To(*recorder, "Text", "released")};

  input->press(0, screenAt(0.0f, 0.0f));
  frames(2);
  EXPECT_EQ(recorder->count("Nothing"), 1);
  frames(58);  // 1.2 s held: 0, 0.5 and 1.0 s
  EXPECT_EQ(recorder->count("Nothing"), 3);
  input->release(0);
  frames(40);
  EXPECT_EQ(recorder->calls, (Calls{"Nothing", "Nothing", "Nothing"}));  // the release list is never sent

  // A press soon after the last send waits; enabling again resets the wait.
  recorder->calls.clear();
  input->press(0, screenAt(0.0f, 0.0f));
  frames(2);
  input->release(0);
  frames(2);
  // This second press comes a few frames after the last send, well inside the half-second wait, so
  // the count stays at 1.
  input->press(0, screenAt(0.0f, 0.0f));
  frames(2);
  EXPECT_EQ(recorder->count("Nothing"), 1);
  held.setEnabled(false);
  // The finger is still down, so once the wait is reset the next frame sends without a new press.
  held.setEnabled(true);
  frames(1);
  EXPECT_EQ(recorder->count("Nothing"), 2);
  input->release(0);
  // Thirty frames are 0.6 s, enough for the wait to end, so the first row below is not held back
  // by it. The same pause ends each row.
  frames(30);

  // AllowClick and the rules gate the sending.
  struct Case {
    const char* allowClick;
    bool ruleAllows;
    int sent;
  };
  for (const Case c : {Case{"0", true, 0}, Case{"maybe", true, 0}, Case{"1", false, 0}, Case{"1", true, 1}}) {
    held.object().sendMessage("AllowClick", std::string(c.allowClick));
    held.m_Rules = {To(*recorder, "Allow")};
    recorder->allow = c.ruleAllows;
    recorder->calls.clear();
    input->press(0, screenAt(0.0f, 0.0f));
    frames(2);
    input->release(0);
    frames(30);
    EXPECT_EQ(recorder->count("Nothing"), c.sent) << c.allowClick << " " << c.ruleAllows;
    // The rules are asked only when AllowClick is on, so "0" and "maybe" leave no "Allow" in the
    // record.
    EXPECT_EQ(recorder->count("Allow"), held.m_AllowClick ? 1 : 0);
  }
}

}  // namespace
}  // namespace message_test
