// The message senders as scene files author them: lists, object lists and
// records set by name, and the scene check reading their wiring.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/scene_file.h"
#include "message_fixture.h"
#include "widgets/CEnableDisableToggle.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSendMessageUsingValue.h"
#include "widgets/CSendMessages.h"

namespace message_test {
namespace {

using ::testing::HasSubstr;

// Builds the scene with _method spliced into the raw string in one place only, the record on
// Panel. Two calls with different names therefore give scenes that differ in that single method
// name, so any difference in the result comes from it.
std::string Scene(const char* _method) {
  return std::string(R"({"objects": [
    {"name": "Panel", "active": false, "components": [{"type": "CSendMessages", "fields": {
      "m_OnEnable": true, "m_TimedEvent": 0.1,
      "m_Messages": [{"m_Script": "MessageRecorder#MessageRecorder", "m_Method": ")") +
         _method + R"(", "m_Arguments": "a,b|c"}]}}]},
    {"name": "Other"},
    {"name": "Toggle", "components": [{"type": "CEnableDisableToggle", "fields": {
      "m_OnMessage": {"m_Enable": ["Panel"], "m_Disable": ["Other"]}}}]},
    {"name": "ByValue", "components": [{"type": "CSendMessageUsingValue", "fields": {
      "m_Messages": [{"m_Description": "three", "m_Value": 3,
                      "m_Messages": [{"m_Script": "MessageRecorder#MessageRecorder", "m_Method": "Nothing"}]}]}}]},
    {"name": "ClickList", "components": [{"type": "CGenericClickList", "fields": {
      "m_Enable": false, "m_ProcessGenericClicks": ["Other", "Panel"]}}]}]})";
}

TEST_F(MessageTest, ASceneFileSetsTheListsAndRecordsAndTheCheckReadsTheirWiring) {
  const host::LoadedScene loaded = host::loadSceneText(world, Scene("Text"), "inline");
  ASSERT_TRUE(loaded.ok()) << loaded.errors[0].text();
  // Panel is authored inactive, so it needs the lookup that includes inactive objects; the active
  // ones are reached with find.
  host::SceneObject& panel = *world.findIncludingInactive("Panel");
  host::SceneObject& other = *world.find("Other");
  // The names in the file have become references to the loaded objects, in the order written:
  // Other, then Panel.
  EXPECT_EQ(world.find("ClickList")->getComponent<CGenericClickList>()->m_ProcessGenericClicks,
            (std::vector<host::ObjectRef>{&other, &panel}));

  world.find("Toggle")->sendMessage("ProcessMessages", std::string("on"));
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(other.activeSelf());
  // Switching Panel on armed its sender through m_OnEnable. Seven steps of 0.02 s make 0.14 s,
  // past the 0.1 s delay.
  frames(7);
  world.find("ByValue")->sendMessage("SetAndProcess", std::string("3"));
  // The text reaches the operation whole: its comma and bar are no separators.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Text:a,b|c", "Nothing"}));

  // With the method misspelled, just one miss may be reported, so every other reference in the
  // scene must pass the check. Its text has to lead an author to the object, component, list index
  // and wrong name.
  const std::vector<host::SceneError> misses = host::checkSceneText(world, Scene("Txet"), "scenes/senders.json");
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_THAT(misses[0].text(), HasSubstr("Panel#CSendMessages.m_Messages[0]"));
  EXPECT_THAT(misses[0].text(), HasSubstr("Txet"));
}

}  // namespace
}  // namespace message_test
