/*
 * Sends MessageList records through Util::ProcessMessages and Util::CheckRules to test components
 * and checks what arrives. Each record holds a script, an operation and a type; the send picks one
 * argument, activates the object before the call for Enable or deactivates it afterwards for
 * Disable, and switches a used Single record off. Lists are sent in place, so some receivers here
 * change them in the middle of a send. Rule lists use the same records, but their answer comes
 * back through Game::PassedRules, so a Game has to exist first.
 */
#include <gtest/gtest.h>

#include "core/ComponentMessenger.h"
#include "core/Util.h"
#include "core_fixture.h"
#include "host/log.h"

using host::ObjectRef;
using host::SceneObject;

namespace {

// Receiver that records each kind of call. The sender is a Target too, so a Variable record finds
// the same field at both ends.
struct Target : host::Component {
  HOST_COMPONENT(Target, host::Component)

 public:
  static void describe(host::TypeBuilder<Target>& t) {
    t.field("m_Value", &Target::m_Value)
        .op("Text", &Target::Text)
        .op("Object", &Target::Object)
        .op("Nothing", &Target::Nothing)
        .op("ActiveDuringCall", &Target::ActiveDuringCall)
        .op("Fail", &Target::Fail)
        .op("Grow", &Target::Grow)
        .op("IsAllowed", &Target::IsAllowed)
        .op("Refuse", &Target::Refuse);
  }
  std::vector<std::string> texts;
  std::vector<SceneObject*> objects;
  int nothings = 0;
  std::vector<bool> activeDuringCall;
  std::string m_Value = "source";
  MessageList* growList = nullptr;

  void Text(std::string _arguments) { texts.push_back(_arguments); }
  void Object(SceneObject* _object) { objects.push_back(_object); }
  void Nothing() { ++nothings; }
  void ActiveDuringCall() { activeDuringCall.push_back(object().activeInHierarchy()); }
  // The conversion fails on text with trailing letters, such as 12abc, and that failure has to
  // reach the sending loop.
  void Fail(std::string _arguments) { (void)host::toInt32(_arguments); }
  // Adds enough records to outgrow the storage of a two-record list, so a reference held across
  // the call would dangle.
  void Grow() {
    if (growList)
      for (int i = 0; i < 64; ++i) growList->push_back(MessageData{});
  }
  // A rule answers by reporting to the Game, not by returning a value. An asker with another name,
  // or none, gets no report, which counts as a refusal.
  void IsAllowed(SceneObject* _asking) {
    if (_asking && _asking->name() == "Asker") Game::Instance()->PassedRules(true);
  }
  // Reports nothing, so as a rule it refuses.
  void Refuse() {}
};

// Changes the list being sent, from the receiving operation or from its
// onEnable; a second receiver of the same long-named operation sits after it
// on the same object. Names and texts are longer than 15 characters, so they
// live on the heap and a read after the list let them go is caught by the
// sanitizers.
struct ListChanger : host::Component {
  HOST_COMPONENT(ListChanger, host::Component)

 public:
  static void describe(host::TypeBuilder<ListChanger>& t) {
    t.op("CheckAndSaveSavedSettings", &ListChanger::CheckAndSaveSavedSettings);
  }
  enum class How { Clear, Grow, Rewrite };
  MessageList* list = nullptr;
  How how = How::Clear;
  // Moves the change from the operation to onEnable, which runs while an Enable record is
  // activating the object, before the operation is called.
  bool fromOnEnable = false;
  void onEnable() override {
    if (fromOnEnable) change();
  }
  void CheckAndSaveSavedSettings(std::string) {
    if (!fromOnEnable) change();
  }
  void change() {
    if (!list) return;
    if (how == How::Clear) list->clear();
    if (how == How::Grow)
      for (int i = 0; i < 64; ++i) list->push_back(MessageData{});
    if (how == How::Rewrite)
      for (MessageData& m : *list) {
        m.m_Method = "SomeOtherOperationNameThatIsLong";
        m.m_Arguments = "another text of more than fifteen characters";
      }
  }
};

// Answers to the same operation name as ListChanger and is added after it, so its call comes once
// the list has already been changed.
struct LongNameReceiver : host::Component {
  HOST_COMPONENT(LongNameReceiver, host::Component)

 public:
  static void describe(host::TypeBuilder<LongNameReceiver>& t) {
    t.op("CheckAndSaveSavedSettings", &LongNameReceiver::CheckAndSaveSavedSettings);
  }
  std::vector<std::string> texts;
  void CheckAndSaveSavedSettings(const std::string& _arguments) { texts.push_back(_arguments); }
};

// Fields not set here keep their MessageData defaults; script may be null, which makes a record
// with no target.
MessageData record(host::Component* script, std::string method, std::string arguments = "") {
  MessageData m;
  m.m_Script = script;
  m.m_Method = std::move(method);
  m.m_Arguments = std::move(arguments);
  return m;
}

class MessagesTest : public CoreTest {
 protected:
  void SetUp() override {
    game = &makeGame();
    target = &world.createObject("Target").addComponent<Target>();
    senderObject = &world.createObject("Sender");
    sender = &senderObject->addComponent<Target>();
    sendingObject = &world.createObject("SendingObject");
  }
  Game* game = nullptr;
  Target* target = nullptr;
  SceneObject* senderObject = nullptr;
  Target* sender = nullptr;
  SceneObject* sendingObject = nullptr;
};

TEST_F(MessagesTest, ArgumentPrecedenceTextThenSenderThenSendingObjectThenNothing) {
  MessageList list{record(target, "Text", "3"), record(target, "Object"), record(target, "Nothing")};
  list[1].m_SendingObject = sendingObject;
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->texts, std::vector<std::string>{"3"});  // the text wins over the sender
  ASSERT_EQ(target->objects.size(), 1u);
  EXPECT_EQ(target->objects[0], senderObject);  // the sender's object, not the record's
  EXPECT_EQ(target->nothings, 1);

  MessageList withoutSender{record(target, "Object"), record(target, "Object")};
  withoutSender[0].m_SendingObject = sendingObject;
  // The cast selects the component overload, since a bare nullptr does not say which one is meant.
  Util::ProcessMessages(withoutSender, static_cast<host::Component*>(nullptr));
  // Three, because the first list already delivered one object.
  ASSERT_EQ(target->objects.size(), 3u);
  EXPECT_EQ(target->objects[1], sendingObject);
  EXPECT_EQ(target->objects[2], nullptr);  // called with no argument
}

TEST_F(MessagesTest, SingleRecordsRunOnceAndDisableRecordsDeactivateAfterTheCall) {
  MessageList list{record(target, "Nothing")};
  list[0].m_MessageType = _MessageType::Single;
  Util::ProcessMessages(list, sender);
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->nothings, 1);
  EXPECT_FALSE(list[0].m_Enabled);

  MessageList disable{record(target, "ActiveDuringCall")};
  disable[0].m_Type = _ObjectFunction::Disable;
  Util::ProcessMessages(disable, sender);
  EXPECT_EQ(target->activeDuringCall, std::vector<bool>{true});
  EXPECT_FALSE(target->object().activeSelf());

  // The object is still inactive from the Disable above, so the second true shows that Enable
  // activates before it calls.
  MessageList enable{record(target, "ActiveDuringCall")};
  enable[0].m_Type = _ObjectFunction::Enable;
  Util::ProcessMessages(enable, sender);
  EXPECT_EQ(target->activeDuringCall, (std::vector<bool>{true, true}));
}

TEST_F(MessagesTest, DeleteDestroysTheTargetAndKeepsASingleRecordEnabled) {
  MessageList list{record(target, "Nothing")};
  list[0].m_Type = _ObjectFunction::Delete;
  list[0].m_MessageType = _MessageType::Single;
  // A reference that turns false once the object is gone; destruction takes effect in the next
  // frame, not in the send.
  ObjectRef targetObject(&target->object());
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->nothings, 0);
  EXPECT_TRUE(list[0].m_Enabled);
  world.runFrame(0.0f);
  EXPECT_FALSE(targetObject);

  // With the target gone the record sends nothing and a Single still disables itself.
  list[0].m_Type = _ObjectFunction::None;
  Util::ProcessMessages(list, sender);
  EXPECT_FALSE(list[0].m_Enabled);
}

TEST_F(MessagesTest, TextSendReplacesTheStoredTextForLaterSends) {
  MessageList list{record(target, "Text")};
  Util::ProcessMessages(list, std::string("abc"));
  // The text overload has written abc into the record, and on this send a stored text wins over
  // the sender.
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->texts, (std::vector<std::string>{"abc", "abc"}));
  EXPECT_EQ(list[0].m_Arguments, "abc");
}

TEST_F(MessagesTest, OnBehalfOfAComponentAlwaysPassesItsObject) {
  // With the sender as the first argument, the record's own text is passed over.
  MessageList list{record(target, "Object", "ignored")};
  Util::ProcessMessages(sender, list);
  ASSERT_EQ(target->objects.size(), 1u);
  EXPECT_EQ(target->objects[0], senderObject);
}

TEST_F(MessagesTest, AFailingReceiverIsLoggedAndTheRestOfTheListStillGoes) {
  MessageList list{record(target, "Fail", "12abc"), record(target, "Text", "next")};
  host::ScopedLogCapture log;
  Util::ProcessMessages(list, sender);
  EXPECT_TRUE(log.contains("[ Failed ] Target Target operation Fail: "));
  EXPECT_EQ(target->texts, std::vector<std::string>{"next"});
}

TEST_F(MessagesTest, AListGrownByItsOwnReceiverIsReadByIndexWithoutHarm) {
  MessageList list{record(target, "Grow"), record(target, "Nothing")};
  target->growList = &list;
  Util::ProcessMessages(list, sender);
  // 2 + 64 records. The added ones have no target, so Nothing is counted once whether or not they
  // are reached.
  EXPECT_EQ(list.size(), 66u);
  EXPECT_EQ(target->nothings, 1);
}

// Records are sent in place, not copied: a receiver (or the onEnable of an
// Enable record's target) that clears, grows or rewrites the list must leave
// the send's name and text whole for the next receiver on the object.
TEST_F(MessagesTest, AListChangedDuringASendLeavesTheSendsNameAndTextWhole) {
  const std::string text = "a text longer than fifteen characters";
  for (auto how : {ListChanger::How::Clear, ListChanger::How::Grow, ListChanger::How::Rewrite})
    for (auto type : {_ObjectFunction::None, _ObjectFunction::Enable, _ObjectFunction::Disable})
      for (bool fromOnEnable : {false, true}) {
        // onEnable runs during the send only for Enable, which leaves 3 * (3 + 1) = 12
        // combinations.
        if (fromOnEnable && type != _ObjectFunction::Enable) continue;
        SCOPED_TRACE(::testing::Message() << "change " << static_cast<int>(how) << ", type " << host::enumName(type)
                                          << (fromOnEnable ? ", from onEnable" : ""));
        SceneObject& o = world.createObject("Changing");
        ListChanger& changer = o.addComponent<ListChanger>();
        LongNameReceiver& receiver = o.addComponent<LongNameReceiver>();
        // Deactivated before fromOnEnable is set, so that the send itself brings the object up and
        // triggers onEnable.
        if (type == _ObjectFunction::Enable) o.setActive(false);
        MessageList list{record(&changer, "CheckAndSaveSavedSettings", text)};
        list[0].m_Type = type;
        list[0].m_MessageType = _MessageType::Single;
        changer.list = &list;
        changer.how = how;
        changer.fromOnEnable = fromOnEnable;

        Util::ProcessMessages(list, sender);
        // The changer was called first and has cleared, grown or rewritten the list, yet the
        // receiver gets the text as it was at the start of the send.
        EXPECT_EQ(receiver.texts, std::vector<std::string>{text});
        EXPECT_EQ(o.activeSelf(), type != _ObjectFunction::Disable);
        // The Single bookkeeping lands where the record was, if the list still reaches there.
        if (how == ListChanger::How::Clear) EXPECT_TRUE(list.empty());
        else EXPECT_FALSE(list[0].m_Enabled);
        // The list is local to this pass, so the component must not keep its address.
        changer.list = nullptr;
        world.destroy(o);
        world.runFrame(0.0f);
      }
}

TEST_F(MessagesTest, VariableRecordsCopyAFieldFromTheSenderToTheTarget) {
  MessageList list{record(target, "Nothing")};
  list[0].m_Type = _ObjectFunction::Variable;
  // The input name is read on the sender and the output name is written on the target.
  list[0].m_InputVariables = {"m_Value"};
  list[0].m_OutputVariables = {"m_Value"};
  sender->m_Value = "copied";
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->m_Value, "copied");
  EXPECT_EQ(target->nothings, 0);  // no message for Variable

  // An unknown output field copies nothing: the target keeps "copied" instead of taking "again".
  list[0].m_OutputVariables = {"m_NoSuchField"};
  sender->m_Value = "again";
  Util::ProcessMessages(list, sender);
  EXPECT_EQ(target->m_Value, "copied");
}

TEST_F(MessagesTest, RuleListsPassWhenEmptyOrUnrefusedAndStopAtTheFirstRefusal) {
  MessageList empty;
  EXPECT_TRUE(Util::CheckRules(empty));

  // A rule without a target is passed over; in the last case below the target exists but lacks the
  // operation, and the answer is no.
  MessageList noTarget{record(nullptr, "IsAllowed")};
  EXPECT_TRUE(Util::CheckRules(noTarget));

  SceneObject& asker = world.createObject("Asker");
  MessageList rules{record(target, "IsAllowed")};
  EXPECT_TRUE(Util::CheckRules(rules, &asker));
  // The asking object is stored in the record and stays there after the check.
  EXPECT_EQ(rules[0].m_SendingObject.get(), &asker);
  EXPECT_FALSE(Util::CheckRules(rules, sendingObject));

  // The second rule would pass for this asker, so the false shows that a later pass does not undo
  // the first refusal.
  MessageList refusing{record(target, "Refuse"), record(target, "IsAllowed")};
  EXPECT_FALSE(Util::CheckRules(refusing, &asker));
  refusing[0].m_Enabled = false;  // a disabled rule is skipped
  EXPECT_TRUE(Util::CheckRules(refusing, &asker));

  MessageList missing{record(target, "NoSuchPredicate")};
  EXPECT_FALSE(Util::CheckRules(missing, &asker));
}

TEST_F(MessagesTest, AListThatTriggersItselfEndsAtTheDepthGuard) {
  struct Looper : host::Component {
    HOST_COMPONENT(Looper, host::Component)

   public:
    static void describe(host::TypeBuilder<Looper>& t) { t.op("Again", &Looper::Again); }
    MessageList list;
    int calls = 0;
    void Again() {
      ++calls;
      Util::ProcessMessages(list, this);
    }
  };
  Looper& looper = world.createObject("Looper").addComponent<Looper>();
  looper.list.push_back(record(&looper, "Again"));
  host::ScopedLogCapture log;
  Util::ProcessMessages(looper.list, &looper);
  // Each level makes one call, which starts the next level, so the calls equal the depth limit;
  // the send after that is refused and logged.
  EXPECT_EQ(looper.calls, host::World::kMaxMessageDepth);
  EXPECT_TRUE(log.contains("depth"));
}

}  // namespace
