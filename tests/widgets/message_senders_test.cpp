// The message senders: delays on the fixed step, rules, the enable and
// disable lists, toggles, sending by value, and lists that reach back into
// their own sender.

#include <gtest/gtest.h>

#include "message_fixture.h"
#include "widgets/CEnableDisableFromMessage.h"
#include "widgets/CEnableDisableToggle.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CGenericClickMessages.h"
#include "widgets/CSendMessageToggle.h"
#include "widgets/CSendMessageUsingValue.h"
#include "widgets/CSendMessages.h"
#include "widgets/CSendMessagesV2.h"
#include "widgets/CSendMessagesV3.h"

namespace message_test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(MessageTest, ADelayedSendGoesOnceAtTheFirstStepAfterItsDelayThenDisablesItself) {
  host::SceneObject& sender = world.createObject("Sender");
  // The object stays inactive while its component is configured, so the enabling that arms the
  // send happens with every setting in place.
  sender.setActive(false);
  CSendMessages& send = sender.addComponent<CSendMessages>();
  send.m_OnEnable = true;
  send.m_TimedEvent = 0.3f;
  send.m_DisableCompOnProcess = true;
  // Without a text a record passes its target's own object; one without a
  // target is passed over.
  send.m_Messages = {To(*recorder, "Object"), To(*recorder, "Text", "abc"), MessageData{}};

  sender.setActive(true);
  // A step is 0.02 s: 14 steps reach 0.28 s, short of the 0.3 s delay, and two more reach 0.32 s.
  frames(14);
  EXPECT_TRUE(recorder->calls.empty());
  frames(2);
  // Three records are in the list but two calls arrive, in list order, because the record without
  // a target is skipped without stopping the rest.
  EXPECT_EQ(recorder->calls, (Calls{"Object:MessageRecorder", "Text:abc"}));
  EXPECT_FALSE(send.enabled());
  EXPECT_FALSE(send.m_StartProcessing);
  // Another 0.6 s is twice the delay, enough to show a send that had armed itself again.
  frames(30);
  EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(MessageTest, ProcessMessagesPutsTheRulesThenArmsAndARemoteSenderSendsAtOnce) {
  // The flags describe the one rule and the kind of sender; allow is what the recorder answers
  // when asked. The last member, sent, says whether the message goes out at all, while remote
  // decides when.
  struct Case {
    const char* what;
    bool hasRule, ruleEnabled, ruleHasTarget, allow, remote;
    bool sent;
  };
  const Case cases[] = {
      {"no rules", false, true, true, true, false, true},
      {"rule refuses", true, true, true, false, false, false},
      {"rule passes", true, true, true, true, false, true},
      {"disabled rule is skipped", true, false, true, false, false, true},
      {"rule without a target is skipped", true, true, false, false, false, true},
      {"remote, rule refuses", true, true, true, false, true, false},
      {"remote, rule passes", true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSendMessages& send = make<CSendMessages>("Sender");
    send.m_RemoteOnly = c.remote;
    send.m_Messages = {To(*recorder, "Nothing")};
    if (c.hasRule) {
      MessageData rule = To(*recorder, "Allow");
      rule.m_Enabled = c.ruleEnabled;
      // Only the target is removed. The rule stays enabled and the recorder would still refuse, so
      // a send here proves that the rule was never asked.
      if (!c.ruleHasTarget) rule.m_Script = nullptr;
      send.m_Rules = {rule};
    }
    recorder->allow = c.allow;
    recorder->calls.clear();
    frames(3);  // the timer runs below zero while nothing is armed

    // As a button's list would call it: with its sprite's object, not a text.
    send.object().sendMessage("ProcessMessages", host::ObjectRef(&game->object()));
    // Straight after the call the two kinds differ: an ordinary sender that passed its rules is
    // armed but has sent nothing, while a remote one has already sent and is never armed. A
    // refusal leaves both idle.
    EXPECT_EQ(send.m_StartProcessing, c.sent && !c.remote);
    EXPECT_EQ(recorder->count("Nothing"), c.sent && c.remote ? 1 : 0);
    frames(1);  // no delay: the next fixed step sends
    EXPECT_EQ(recorder->count("Nothing"), c.sent ? 1 : 0);
    // Five further steps must add nothing, since one call gives at most one send.
    frames(5);
    EXPECT_EQ(recorder->count("Nothing"), c.sent ? 1 : 0);
    world.destroy(send.object());
    frames(1);
  }
}

// Unlike the delayed send, which passes the target's own object to a record without a text, the
// disable list passes the sender's: "Object:Sender" rather than "Object:MessageRecorder".
TEST_F(MessageTest, TheDisableListPassesTheSendersObjectAndCanDisableTheComponent) {
  CSendMessages& send = make<CSendMessages>("Sender");
  send.m_OnDisable = true;
  send.m_DisableCompOnProcess = true;
  send.m_Messages = {To(*recorder, "Object"), To(*recorder, "Text", "t")};
  frames(2);
  EXPECT_TRUE(recorder->calls.empty());  // nothing armed it

  send.object().setActive(false);
  // The calls are there as soon as setActive returns, with no step between. A sender being
  // disabled cannot wait for a later fixed step.
  EXPECT_EQ(recorder->calls, (Calls{"Object:Sender", "Text:t"}));
  send.object().setActive(true);
  // Reactivating the object does not bring the component back, because m_DisableCompOnProcess
  // cleared the component's own enabled flag.
  EXPECT_FALSE(send.enabled());
}

TEST_F(MessageTest, AListThatRepeatsItsSenderAfterADelayKeepsRepeating) {
  // Disarming after the send would drop the arming the list itself made.
  host::SceneObject& sender = world.createObject("Sender");
  // The object is already active here, yet m_OnStart is set afterwards and still counts, because
  // the start comes with the frames that follow.
  CSendMessages& send = sender.addComponent<CSendMessages>();
  send.m_OnStart = true;
  send.m_TimedEvent = 0.1f;
  send.m_Messages = {To(*recorder, "Nothing"), To(send, "ProcessMessages")};
  frames(51);                                // 1.02 s
  // With 51 steps, a period of 6 gives 8 sends and a period of 5 gives 10. If the list's own
  // arming were lost, the count would stay at 1.
  EXPECT_GE(recorder->count("Nothing"), 8);  // every 5 or 6 steps, as float rounding falls
  EXPECT_LE(recorder->count("Nothing"), 10);
}

// Each of the three senders has a list that records one call and then calls the sender itself,
// with no delay to break the chain. The nested call has to be turned away while the outer list is
// still running, or it would recurse without end.
TEST_F(MessageTest, AListThatCallsItsOwnSenderAtOnceRunsOnceAndIsReported) {
  host::ScopedLogCapture log;
  CSendMessages& remote = make<CSendMessages>("Remote");
  remote.m_RemoteOnly = true;
  remote.m_Messages = {To(*recorder, "Nothing"), To(remote, "ProcessMessages")};
  CSendMessageToggle& toggle = make<CSendMessageToggle>("Toggle");
  toggle.m_OnMessages = {To(*recorder, "Text", "on"), To(toggle, "SetToggle")};
  // The off list also calls back, so a nested toggle that got through would show up as "Text:off"
  // among the calls.
  toggle.m_OffMessages = {To(*recorder, "Text", "off"), To(toggle, "SetToggle")};
  CSendMessageUsingValue& byValue = make<CSendMessageUsingValue>("ByValue");
  // The entry's value is 0, which matches the sender's current value without any SetValue first.
  byValue.m_Messages = {{"", 0, {To(*recorder, "Text", "zero"), To(byValue, "ProcessMessages")}}};

  remote.ProcessMessages("");
  toggle.SetToggle("");
  byValue.ProcessMessages();
  EXPECT_EQ(recorder->calls, (Calls{"Nothing", "Text:on", "Text:zero"}));
  EXPECT_TRUE(log.contains("[ Message list re-triggers its sender ]"));
  EXPECT_FALSE(log.contains("depth"));

  // The guard is released: the next send goes out again.
  remote.ProcessMessages("");
  EXPECT_EQ(recorder->count("Nothing"), 2);
}

TEST_F(MessageTest, V2RepeatsEverySecondWhileLoopingAndRetriesAfterARefusal) {
  // The rules are put when the delay runs out, so a refusal costs that attempt. Only Loop tries
  // again a period later; None gives up, which is why its refused case expects 0 sends.
  struct Case {
    _LoopType loop;
    bool refuseFirst;  // the rule refuses until 1.5 s have passed
    int sentIn5s;
  };
  for (const Case c :
       {Case{_LoopType::Loop, false, 5}, Case{_LoopType::None, false, 1}, Case{_LoopType::PingPong, false, 1},
        Case{_LoopType::Loop, true, 4}, Case{_LoopType::None, true, 0}}) {
    // Packs both settings into one number for the failure text: the loop type times ten, plus 1
    // when the rule refuses first.
    SCOPED_TRACE(static_cast<int>(c.loop) * 10 + c.refuseFirst);
    host::SceneObject& o = world.createObject("V2");
    o.setActive(false);
    CSendMessagesV2& send = o.addComponent<CSendMessagesV2>();
    send.m_OnEnable = true;
    send.m_Loop = c.loop;
    send.m_TimedEvent = 1.0f;
    send.m_Messages = {To(*recorder, "Nothing")};
    send.m_Rules = {To(*recorder, "Allow")};
    recorder->allow = !c.refuseFirst;
    recorder->calls.clear();
    o.setActive(true);
    // These 75 steps are 1.5 s, so the first attempt, at about 1 s, meets the refusal. With 260
    // steps in all, a looping sender makes attempts at about 1, 2, 3, 4 and 5 s: five sends, or
    // four when the first is refused.
    frames(75);
    recorder->allow = true;
    frames(185);  // 5.2 s in all: each period is 50 or 51 steps, as float rounding falls
    // Counts only "Nothing", because the rule's own "Allow" calls are recorded in the same list.
    EXPECT_EQ(recorder->count("Nothing"), c.sentIn5s);
    world.destroy(o);
    frames(1);
  }
}

// This sender differs from CSendMessages in when it asks its rules: ProcessMessages arms it even
// while they refuse, and they are put only at the moment of sending. A remote one has no such
// wait, so it asks and sends within the call.
TEST_F(MessageTest, V2ProcessMessagesArmsWithoutTheRulesAndARemoteOneSendsAtOnce) {
  CSendMessagesV2& send = make<CSendMessagesV2>("V2");
  send.m_Messages = {To(*recorder, "Nothing")};
  send.m_Rules = {To(*recorder, "Allow")};
  recorder->allow = false;
  send.object().sendMessage("ProcessMessages", host::ObjectRef(&game->object()));
  EXPECT_TRUE(send.m_StartProcessing);
  EXPECT_TRUE(recorder->calls.empty());  // the rules wait for the send
  // Asking directly returns the rules' answer and leaves the sender armed, so the step below can
  // still send.
  EXPECT_FALSE(send.CheckRules());
  recorder->allow = true;
  EXPECT_TRUE(send.CheckRules());
  frames(1);
  EXPECT_EQ(recorder->count("Nothing"), 1);
  EXPECT_FALSE(send.m_StartProcessing);

  send.m_RemoteOnly = true;
  recorder->calls.clear();
  send.ProcessMessages("");
  // The order matters as much as the content: the rule is asked before the message goes.
  EXPECT_EQ(recorder->calls, (Calls{"Allow", "Nothing"}));
  // A remote send leaves nothing armed, so later steps add no calls.
  frames(5);
  EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(MessageTest, V3SendsItsEnableListJustAfterEachEnablingAndItsDisableListOnDisabling) {
  host::SceneObject& panel = world.createObject("Panel");
  panel.setActive(false);
  CSendMessagesV3& send = panel.addComponent<CSendMessagesV3>();
  send.m_TimedEvent = 0.1f;  // plus 0.01 s
  send.m_OnEnableMessages = {To(*recorder, "Object"), To(*recorder, "Text", "shown")};
  send.m_OnDisableMessages = {To(*recorder, "Object")};

  panel.setActive(true);
  // The wait is 0.11 s in all: five steps give 0.10 s and stay silent, seven give 0.14 s and have
  // sent.
  frames(5);
  EXPECT_TRUE(recorder->calls.empty());
  frames(2);
  EXPECT_EQ(recorder->calls, (Calls{"Object:MessageRecorder", "Text:shown"}));
  // Staying enabled does not repeat the list; a new enabling is needed.
  frames(10);
  EXPECT_EQ(recorder->calls.size(), 2u);

  recorder->calls.clear();
  panel.setActive(false);
  EXPECT_EQ(recorder->calls, (Calls{"Object:Panel"}));  // the disable list passes its own object

  // With no delay it still waits for the next fixed step.
  send.m_TimedEvent = 0.0f;
  recorder->calls.clear();
  panel.setActive(true);
  EXPECT_TRUE(recorder->calls.empty());
  frames(1);
  EXPECT_EQ(recorder->count("Text:shown"), 1);

  // An enable list that hides its own panel still gets the disable list sent.
  MessageData hide = To(send, "");
  // A record of this type switches its target's object off instead of calling an operation, so its
  // method name can stay empty.
  hide.m_Type = _ObjectFunction::Disable;
  send.m_OnEnableMessages.push_back(hide);
  recorder->calls.clear();
  // Sends the enable list at once, without a delay. Its last record deactivates the panel while
  // the list is being processed, and that disabling adds "Object:Panel" after the two enable
  // calls.
  send.ForceProcessMessages();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(recorder->calls, (Calls{"Object:MessageRecorder", "Text:shown", "Object:Panel"}));

  // An empty enable list arms nothing.
  CSendMessagesV3& idle = make<CSendMessagesV3>("Idle");
  EXPECT_FALSE(idle.m_StartProcessing);
}

TEST_F(MessageTest, V3ProcessMessagesPutsTheRulesThenSendsAtOnce) {
  CSendMessagesV3& send = make<CSendMessagesV3>("Sender");
  send.m_OnEnableMessages = {To(*recorder, "Nothing")};
  send.m_Rules = {To(*recorder, "Allow")};
  // Lets the enabling of the new sender settle before the calls are cleared, so that only those
  // made by ProcessMessages are compared below.
  frames(1);
  recorder->calls.clear();
  recorder->allow = false;
  send.ProcessMessages("");
  EXPECT_EQ(recorder->calls, (Calls{"Allow"}));
  recorder->allow = true;
  // No frame passes between the call and the check, so an accepted send cannot have gone through
  // the timer. The second "Allow" shows that the rules are asked anew on each call.
  send.ProcessMessages("");
  EXPECT_EQ(recorder->calls, (Calls{"Allow", "Allow", "Nothing"}));
}

TEST_F(MessageTest, SetToggleSendsTheNamedListOrFlipsItsState) {
  // The texts are sent one after another to the same toggle, so each result depends on the state
  // the earlier ones left; sent holds one expected call per text.
  struct Case {
    bool autoToggle;
    std::vector<std::string> texts;
    Calls sent;
  };
  const Case cases[] = {
      // Explicit texts leave the state alone: after "ON" the flip still goes from false.
      {true,
       {"", "", "ON", "true", "off", "FALSE", "", "maybe"},
       {"Text:on", "Text:off", "Text:on", "Text:on", "Text:off", "Text:off", "Text:on", "Text:off"}},
      {false, {"", "x", " on", "On"}, {"Text:off", "Text:off", "Text:off", "Text:on"}},
  };
  for (const Case& c : cases) {
    CSendMessageToggle& toggle = make<CSendMessageToggle>("Toggle");
    toggle.m_EnableAutoToggle = c.autoToggle;
    toggle.m_OnMessages = {To(*recorder, "Text", "on")};
    toggle.m_OffMessages = {To(*recorder, "Text", "off")};
    recorder->calls.clear();
    for (const std::string& text : c.texts) toggle.object().sendMessage("SetToggle", text);
    EXPECT_EQ(recorder->calls, c.sent) << c.autoToggle;
    world.destroy(toggle.object());
    frames(1);
  }
}

TEST_F(MessageTest, SendingByValueSendsTheFirstMatchingEntryAndRefusesTextsThatAreNoWholeNumber) {
  CSendMessageUsingValue& send = make<CSendMessageUsingValue>("ByValue");
  // Two entries share the value 2; only the first may be sent, so "two-b" must never appear.
  send.m_Messages = {{"one", 1, {To(*recorder, "Text", "one")}},
                     {"two", 2, {To(*recorder, "Text", "two-a")}},
                     {"two again", 2, {To(*recorder, "Text", "two-b")}}};
  host::SceneObject& o = send.object();

  o.sendMessage("SetAndProcess", std::string("2"));
  o.sendMessage("SetAndProcess", std::string(" -1 "));  // no entry: nothing
  // The spaces around the number are accepted, and the value is stored even though no entry
  // matches it.
  EXPECT_EQ(send.m_CurrentValue, -1);
  // SetValue only stores the number. The list goes out when ProcessMessages then looks up the
  // entry for the stored value.
  o.sendMessage("SetValue", std::string("1"));
  o.sendMessage("ProcessMessages");
  EXPECT_EQ(recorder->calls, (Calls{"Text:two-a", "Text:one"}));

  // A comma is part of the text, never a field separator; nothing is half-read.
  host::ScopedLogCapture log;
  // Each text fails in its own way: a comma, letters, nothing at all, a decimal point, and a
  // number too large for 32 bits. The value must stay at the 1 set above.
  for (const char* bad : {"1,5", "abc", "", "2.0", "99999999999"}) {
    o.sendMessage("SetAndProcess", std::string(bad));
    EXPECT_EQ(send.m_CurrentValue, 1) << bad;
  }
  EXPECT_TRUE(log.contains("[ Failed ]"));
  // A refused text also stops the send. Otherwise the entry for the old value 1 would have gone
  // out again with every bad text.
  EXPECT_EQ(recorder->calls.size(), 2u);

  // Rules first.
  send.m_Rules = {To(*recorder, "Allow")};
  recorder->allow = false;
  recorder->calls.clear();
  send.SetAndProcess("2");
  // The value 2 has an entry, so the refusal alone keeps "Text:two-a" from being sent.
  EXPECT_EQ(recorder->calls, (Calls{"Allow"}));
}

// Scene files set fields by name and messages call operations by name, so a renamed or
// unregistered member would compile and fail only when used. The lists are checked one way: a name
// missing from the type fails, while an extra registered one passes unnoticed.
TEST_F(MessageTest, SettingsAndOperationsAreRegisteredByName) {
  struct Case {
    const host::TypeInfo& type;
    std::vector<const char*> fields;
    std::vector<const char*> operations;
  };
  const Case cases[] = {
      {CSendMessages::staticType(),
       {"m_OnStart", "m_OnEnable", "m_OnDisable", "m_RemoteOnly", "m_DisableCompOnProcess", "m_TimedEvent", "m_Rules",
        "m_Messages", "m_StartProcessing", "m_InternalTimer"},
       {"ProcessMessages", "ForceProcessMessages"}},
      {CSendMessagesV2::staticType(),
       {"m_OnStart", "m_OnEnable", "m_Loop", "m_RemoteOnly", "m_TimedEvent", "m_Rules", "m_Messages",
        "m_MessagesExpanded", "m_RulesExpanded", "m_MessageSize", "m_RulesSize", "m_StartProcessing",
        "m_InternalTimer"},
       {"ProcessMessages", "ForceProcessMessages", "CheckRules"}},
      {CSendMessagesV3::staticType(),
       {"m_TimedEvent", "m_Rules", "m_OnEnableMessages", "m_OnDisableMessages", "m_StartProcessing", "m_InternalTimer"},
       {"ProcessMessages", "ForceProcessMessages"}},
      {CSendMessageToggle::staticType(),
       {"m_InitialBool", "m_EnableAutoToggle", "m_OnMessages", "m_OffMessages"},
       {"SetToggle"}},
      {CSendMessageUsingValue::staticType(),
       {"m_CurrentValue", "m_Rules", "m_Messages"},
       {"SetValue", "SetAndProcess", "ProcessMessages"}},
      {CEnableDisableFromMessage::staticType(), {"m_Objects"}, {"ProcessMessages"}},
      {CEnableDisableToggle::staticType(), {"m_OnMessage", "m_OffMessage"}, {"ProcessMessages"}},
      {CGenericClickList::staticType(),
       {"m_Enable", "m_ProcessGenericClicks", "m_EnableTimer", "m_StoredEnable"},
       {"ProcessGenericClicks", "Add", "Remove", "Clear", "Enable", "DisableTime"}},
      {CGenericClickMessages::staticType(),
       {"m_AllowClick", "m_ClickTimer", "m_Rules", "m_OnClickMessages", "m_OnReleaseMessages", "m_InternalClickTimer"},
       {"AllowClick"}},
  };
  for (const Case& c : cases) {
    // Compares addresses, so the registry must hand back the very type object the class itself
    // returns, not merely one of the same name.
    EXPECT_EQ(host::Registry::global().find(c.type.name), &c.type);
    for (const char* f : c.fields) EXPECT_NE(c.type.findField(f), nullptr) << c.type.name << "." << f;
    for (const char* op : c.operations) EXPECT_NE(c.type.findOperation(op), nullptr) << c.type.name << "." << op;
  }
}

}  // namespace
}  // namespace message_test
