// The tool contract: Load when shown, registration and settings at the first
// fixed step, Loaded; settings written only while Loaded; stored texts that
// do not read are replaced by the authored values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CAtlasManager.h"
#include "host/log.h"
#include "host/scene_file.h"
#include "tools/CToolEntry.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

TEST_F(ToolsTest, ShowingLoadsAtTheFirstFixedStepOnly) {
  CountTool& tool = makeTool("Dice", "dice");
  ShowRecorder& recorder = world.createObject("Recorder").addComponent<ShowRecorder>();
  MessageData m;
  m.m_Script = &recorder;
  m.m_Method = "Shown";
  tool.m_OnShowMessages.push_back(m);
  frame(0.0f);
  EXPECT_EQ(tool.m_State, CBaseApp::_State::Idle);

  show(tool);
  frame(0.0f);  // no fixed step in a frame of no time
  EXPECT_EQ(tool.m_State, CBaseApp::_State::Load);
  EXPECT_EQ(recorder.shown, 1);
  EXPECT_EQ(manager->m_CurrentApp.get(), nullptr);
  EXPECT_FALSE(prefs().hasKey("dice"));

  frame(0.02f);
  EXPECT_EQ(tool.m_State, CBaseApp::_State::Loaded);
  EXPECT_EQ(manager->m_CurrentApp.get(), &tool);
  // First start: the authored values are stored before they are read back.
  EXPECT_EQ(prefs().getString("dice"), "3,1");
  EXPECT_EQ(tool.events, (std::vector<std::string>{"Shown", "Loaded:3,1"}));

  // Showing again goes through Load once more; the later tool shown becomes current.
  CountTool& other = makeTool("Cards", "cards");
  tool.object().setActive(false);
  show(other);
  frame(0.02f);
  EXPECT_EQ(manager->m_CurrentApp.get(), &other);
  show(tool);
  frame(0.0f);
  EXPECT_EQ(tool.m_State, CBaseApp::_State::Load);
  frame(0.02f);
  EXPECT_EQ(manager->m_CurrentApp.get(), &tool);
  EXPECT_EQ(recorder.shown, 2);
}

TEST_F(ToolsTest, StoredSettingsReachTheControls) {
  prefs().setString("dice", "5,0");
  CountTool& tool = makeTool("Dice", "dice");
  show(tool);
  frame(0.02f);
  EXPECT_EQ(tool.m_Count, 5);
  EXPECT_EQ(tool.m_Flag, 0);
  EXPECT_EQ(prefs().getString("dice"), "5,0");
}

TEST_F(ToolsTest, SettingsAreWrittenOnlyWhileLoaded) {
  prefs().setString("dice", "5,0");
  CountTool& tool = makeTool("Dice", "dice");
  show(tool);
  frame(0.0f);
  // A control setting itself up while the tool loads must not overwrite the store.
  tool.m_Count = 9;
  tool.object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("dice"), "5,0");

  frame(0.02f);
  ASSERT_TRUE(tool.IsLoaded());
  tool.m_Count = 4;
  tool.object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("dice"), "4,0");
  // Written to the file, not only to memory.
  host::Preferences::resetShared();
  EXPECT_EQ(prefs().getString("dice"), "4,0");
}

TEST_F(ToolsTest, AStoredTextThatDoesNotReadIsReplacedByTheAuthoredValues) {
  for (const char* bad : {"", "abc", "5", "5,x", "99999999999,1", "2.5,1"}) {
    SCOPED_TRACE(bad);
    prefs().setString("dice", bad);
    CountTool& tool = makeTool("Dice", "dice");
    tool.m_Count = 6;
    host::ScopedLogCapture log;
    show(tool);
    frame(0.02f);
    EXPECT_EQ(tool.m_State, CBaseApp::_State::Loaded);
    EXPECT_EQ(tool.m_Count, 6);
    EXPECT_EQ(tool.m_Flag, 1);
    EXPECT_TRUE(log.contains(host::LogLevel::Warning, "[ Bad Stored Settings ] key \"dice\""));
    EXPECT_EQ(prefs().getString("dice"), "6,1");
    host::Preferences::resetShared();  // the replacement was saved
    EXPECT_EQ(prefs().getString("dice"), "6,1");
    world.destroy(tool.object());
    frame(0.0f);
  }
}

TEST_F(ToolsTest, AToolLoadsWithoutAManagerOrAKey) {
  world.destroy(manager->object());
  frame(0.0f);
  ASSERT_EQ(CGameManager::Instance(), nullptr);
  CountTool& tool = makeTool("Dice", "");
  host::ScopedLogCapture log;
  show(tool);
  frame(0.02f);
  EXPECT_EQ(tool.m_State, CBaseApp::_State::Loaded);
  EXPECT_TRUE(log.contains("[ No Game Manager ]"));
  // An empty key keeps nothing: no entry under the empty name.
  tool.CheckAndSaveSavedSettings();
  EXPECT_FALSE(prefs().hasKey(""));
}

TEST_F(ToolsTest, FadeOffReachesTheCurrentToolAndTheFrame) {
  auto makeFade = [&](const char* _name) -> CLegacyArrayFade& {
    host::SceneObject& o = world.createObject(_name);
    o.setActive(false);
    CLegacyArrayFade& fade = o.addComponent<CLegacyArrayFade>();
    fade.m_FadeTypeOnEnable = CLegacyArrayFade::_FadeTypeOnEnable::None;
    o.setActive(true);
    return fade;
  };
  CLegacyArrayFade& toolFade = makeFade("ToolFade");
  CLegacyArrayFade& frameFade = makeFade("FrameFade");
  manager->m_CommonFadeComp = &frameFade;
  CountTool& tool = makeTool("Dice", "dice");
  tool.m_AppFadeComp = &toolFade;
  frame(0.0f);

  // Before any tool is shown only the frame fades.
  manager->object().sendMessage("FadeOff");
  EXPECT_EQ(frameFade.m_State, CLegacyArrayFade::_State::FadeOff);
  EXPECT_EQ(toolFade.m_State, CLegacyArrayFade::_State::None);

  show(tool);
  frame(0.02f);
  manager->object().sendMessage("FadeOff");
  EXPECT_EQ(tool.events.back(), "FadeAppOff");
  EXPECT_EQ(toolFade.m_State, CLegacyArrayFade::_State::FadeOff);
}

TEST_F(ToolsTest, SceneFilesSetTheShellByName) {
  const char* scene = R"({ "objects": [
    { "name": "Manager2", "components": [ { "type": "CGameManager", "fields": {
        "m_CommonFadeComp": "Frame#CLegacyArrayFade",
        "m_BallColourValues": [ { "m_MinMaxValues": [1, 9], "m_Colour": "#FF0000" } ] } } ] },
    { "name": "Frame", "components": [ { "type": "CLegacyArrayFade" } ] },
    { "name": "Back", "components": [ { "type": "CGenericClickList" } ] },
    { "name": "Tool", "active": false, "components": [ { "type": "CBaseApp", "fields": {
        "m_AppName": "Dice", "m_AppDescription": "Roll", "m_SavedSettingVar": "dice",
        "m_AppFadeComp": "Frame#CLegacyArrayFade", "m_LoadAdvertTimer": 2.5,
        "m_OnShowMessages": [ { "m_Script": "Manager2#CGameManager", "m_Method": "FadeOff" } ],
        "m_OnHideMessages": [ { "m_Script": "Tool#CBaseApp", "m_Method": "CheckAndSaveSavedSettings" } ] } } ] } ] })";
  host::ScopedLogCapture log;  // the second manager reports itself as a duplicate
  const host::LoadedScene loaded = host::loadSceneText(world, scene, "shell.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();
  frame(0.0f);
  host::SceneObject* tool = world.findIncludingInactive("Tool");
  ASSERT_NE(tool, nullptr);
  const CBaseApp* app = tool->getComponent<CBaseApp>();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->m_AppName, "Dice");
  EXPECT_FLOAT_EQ(app->m_LoadAdvertTimer, 2.5f);
  EXPECT_EQ(app->m_OnShowMessages.size(), 1u);
  const CGameManager* second = world.find("Manager2")->getComponent<CGameManager>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetColourFromNumber(5).g, 0.0f);
  EXPECT_TRUE(host::checkWiring({tool}).empty());
}

// The shell's own steps run whatever the tool adds: its hooks come in
// order, and the sheets of its entry are there before its graphics start
// and go a frame after it is hidden.
class HookTool : public CBaseApp {
  HOST_COMPONENT(HookTool, CBaseApp)

 public:
  static void describe(host::TypeBuilder<HookTool>&) {}
  std::vector<std::string> events;

 protected:
  void OnAppShown() override { events.push_back("Shown"); }
  void OnSettingsLoaded() override { events.push_back("Loaded"); }
  void OnAppFixedStep() override { events.push_back(IsLoaded() ? "Step" : "Step before Loaded"); }
  void OnAppHidden() override { events.push_back("Hidden"); }
};

// Notes whether the dice atlas has its textures when it starts.
class SheetProbe : public host::Component {
  HOST_COMPONENT(SheetProbe, host::Component)

 public:
  static void describe(host::TypeBuilder<SheetProbe>&) {}
  void onEnable() override { resident = CAtlasManager::Instance()->IsAtlasResident("dice"); }
  bool resident = false;
};

TEST_F(ToolsTest, TheShellRunsItsContractAndTheToolsHooksAndHoldsTheToolsSheetsWhileShown) {
  CAtlasManager& atlases = world.createObject("Atlases").addComponent<CAtlasManager>();
  frame(0.0f);
  host::SceneObject& o = world.createObject("Dice");
  o.setActive(false);
  HookTool& tool = o.addComponent<HookTool>();
  CToolEntry& entry = o.addComponent<CToolEntry>();
  CAtlasManager::AtlasData dice;
  dice.m_Name = "dice";
  dice.m_AtlasData = "atlases/tools/dice.xml";  // the baked content's
  entry.m_Sheets.push_back(dice);
  SheetProbe& probe = world.createObject("Face", &o).addComponent<SheetProbe>();

  frame(0.02f);
  EXPECT_FALSE(atlases.IsAtlasResident("dice"));  // not at start-up
  o.setActive(true);
  EXPECT_TRUE(probe.resident);
  EXPECT_TRUE(atlases.DoesImageExist("dice/3_dot.png"));
  frame(0.02f);
  frame(0.02f);
  EXPECT_EQ(manager->m_CurrentApp.get(), &tool);
  o.setActive(false);
  EXPECT_EQ(tool.events, (std::vector<std::string>{"Shown", "Loaded", "Step", "Step", "Hidden"}));
  EXPECT_TRUE(atlases.IsAtlasResident("dice"));  // until the next frame
  frame(0.02f);
  EXPECT_FALSE(atlases.IsAtlasResident("dice"));
  o.setActive(true);
  EXPECT_TRUE(probe.resident);
}

}  // namespace
}  // namespace tools_test
