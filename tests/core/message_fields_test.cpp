// Message records as scene files write them: MessageData's registered
// fields, a list that a real component sends, and the scene check on them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "core_fixture.h"
#include "host/scene_file.h"

using ::testing::HasSubstr;

namespace {

// Receiving end of the wired records. Operations and fields are found by the names given in
// describe, so those strings must match the m_Method and m_OutputVariables used in the scene text.
class CMfListener : public host::Component {
  HOST_COMPONENT(CMfListener, host::Component)

 public:
  static void describe(host::TypeBuilder<CMfListener>& t) {
    t.field("m_Level", &CMfListener::m_Level).op("Heard", &CMfListener::Heard).op("Tally", &CMfListener::Tally);
  }
  void Heard(const std::string& _arguments) { heard.push_back(_arguments); }
  void Tally(int32_t _count) { m_Level += _count; }
  int32_t m_Level = 0;
  std::vector<std::string> heard;
};

// Puts the given JSON array in as the Game's m_OnLostFocusMessages. The fixed drag-start record is
// well formed, so it adds nothing to the misses counted in the check below.
std::string scene(const std::string& lostFocus) {
  return R"({"objects": [
    {"name": "Listener", "components": [{"type": "CMfListener"}]},
    {"name": "Game", "components": [{"type": "Game", "fields": {
      "m_OnLostFocusMessages": )" +
         lostFocus + R"(,
      "m_ClickSettings": {"m_OnDragStartMessages": [{"m_Script": "Listener#CMfListener", "m_Method": "Heard"}]}}}]}]})";
}

class MessageFieldsTest : public CoreTest {};

TEST_F(MessageFieldsTest, ASceneFileWiresAListThatGameSends) {
  const host::LoadedScene loaded = host::loadSceneText(world, scene(R"([
      {"m_Script": "Listener#CMfListener", "m_Method": "Heard", "m_Arguments": "bye", "m_MessageType": "Single"},
      {"m_Script": "Listener#CMfListener", "m_Method": "Heard", "m_Type": "Disable", "m_SendingObject": "Game",
       "m_Enabled": false, "m_InputVariables": ["a", "b"], "m_InputVariableSelectedID": 1}])"),
                                                       "inline");
  ASSERT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors[0].text());
  Game& game = *world.find("Game")->getComponent<Game>();
  CMfListener& listener = *world.find("Listener")->getComponent<CMfListener>();
  ASSERT_EQ(game.m_OnLostFocusMessages.size(), 2u);
  // The second record sets an enum by name, an object by name, a flag, a string array and an
  // index, so these kinds of field are checked on it.
  const MessageData& second = game.m_OnLostFocusMessages[1];
  EXPECT_EQ(second.m_Type, _ObjectFunction::Disable);
  EXPECT_EQ(second.m_SendingObject.get(), world.find("Game"));
  EXPECT_FALSE(second.m_Enabled);
  EXPECT_EQ(second.m_InputVariables, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(second.m_InputVariableSelectedID, 1);
  // This list sits inside the m_ClickSettings struct, which shows that nested fields are read too.
  ASSERT_EQ(game.m_ClickSettings.m_OnDragStartMessages.size(), 1u);

  world.runFrame(0.02f);
  world.setFocus(false);
  world.setFocus(true);
  // Focus is lost twice; the second loss finds the Single record already spent.
  world.setFocus(false);
  // The Single record ran once; the disabled one never did.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"bye"}));
  // Had the disabled Disable record run, the listener's object would be inactive.
  EXPECT_TRUE(world.find("Listener")->activeSelf());
}

TEST_F(MessageFieldsTest, TheCheckReadsMessageDataWiring) {
  // The first three records are wrong: an unknown operation, a text for an operation that takes an
  // int, and an unknown field. The fourth passes because a Variable record sends no message, so
  // its m_Method is not looked up; Delete and Enable pass with no method at all.
  const auto misses = host::checkSceneText(world, scene(R"([
      {"m_Script": "Listener#CMfListener", "m_Method": "Hread"},
      {"m_Script": "Listener#CMfListener", "m_Method": "Tally", "m_Arguments": "3"},
      {"m_Script": "Listener#CMfListener", "m_Type": "Variable", "m_OutputVariables": ["m_Levle"]},
      {"m_Script": "Listener#CMfListener", "m_Type": "Variable", "m_OutputVariables": ["m_Level"], "m_Method": "Ignored"},
      {"m_Script": "Listener#CMfListener", "m_Type": "Delete"},
      {"m_Script": "Listener#CMfListener", "m_Type": "Enable"}])"),
                                           "scenes/wired.json");
  // Joined so that the checks don't depend on the order of the misses and a wrong count prints
  // them all.
  std::string all;
  for (const host::SceneError& e : misses) all += e.text() + "\n";
  ASSERT_EQ(misses.size(), 3u) << all;
  EXPECT_THAT(all, HasSubstr("Game#Game.m_OnLostFocusMessages[0]: no component of Listener has the operation \"Hread\" "
                             "(did you mean Heard?)"));
  EXPECT_THAT(all, HasSubstr("m_OnLostFocusMessages[1]: the operation \"Tally\" of Listener#CMfListener takes int"));
  EXPECT_THAT(all, HasSubstr("m_OnLostFocusMessages[2]: Listener#CMfListener has no field \"m_Levle\""));
  EXPECT_THAT(all, HasSubstr("scenes/wired.json:"));
}

}  // namespace
