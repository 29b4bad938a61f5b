#pragma once
// A world for each tool-shell test: a started Game, a started CGameManager,
// a private data folder for the preference store, and a tool whose settings
// are two whole numbers ("count,flag") kept in fields that stand in for its
// controls.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "host/camera.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/temp_dir.h"
#include "host/text.h"
#include "tools/CBaseApp.h"
#include "tools/CGameManager.h"

namespace tools_test {

class CountTool : public CBaseApp {
  HOST_COMPONENT(CountTool, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CountTool>& t) {
    t.field("m_Count", &CountTool::m_Count).field("m_Flag", &CountTool::m_Flag);
  }

  int32_t m_Count = 3;  // the controls' authored values
  int32_t m_Flag = 1;
  std::vector<std::string> events;

  void FadeAppOff() override {
    CBaseApp::FadeAppOff();
    events.push_back("FadeAppOff");
  }

 protected:
  std::string BuildSettingsText() const override { return std::to_string(m_Count) + "," + std::to_string(m_Flag); }
  void ApplySettingsText(const std::string& _settings) override {
    const std::vector<std::string> fields = host::split(_settings, ',');
    const int32_t count = host::toInt32(host::trim(fields.at(0)));
    const int32_t flag = host::toInt32(host::trim(fields.at(1)));
    m_Count = count;
    m_Flag = flag;
  }
  void OnAppShown() override { events.push_back("Shown"); }
  void OnSettingsLoaded() override { events.push_back("Loaded:" + BuildSettingsText()); }
};

// Counts the show list's calls.
class ShowRecorder : public host::Component {
  HOST_COMPONENT(ShowRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<ShowRecorder>& t) { t.op("Shown", &ShowRecorder::Shown); }
  void Shown() { ++shown; }
  int shown = 0;
};

class ToolsTest : public ::testing::Test {
 protected:
  ToolsTest() {
    host::setDataDirOverride(dataDir.path());
    host::Preferences::resetShared();
  }
  ~ToolsTest() override {
    host::Preferences::resetShared();
    host::setDataDirOverride(std::nullopt);
  }

  void SetUp() override {
    host::Camera& camera = world.createObject("UICamera").addComponent<host::Camera>();
    game = &world.createObject("Game").addComponent<Game>();
    game->m_2DCameraArray.push_back(&camera);
    game->m_UIData.m_DesignedScreenWidth = 1080;
    game->m_UIData.m_DesignedScreenHeight = 1920;
    game->m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
    manager = &world.createObject("GameManager").addComponent<CGameManager>();
    world.runFrame(0.0f);
  }

  // A tool on an inactive object of its own, keeping its settings under _key.
  CountTool& makeTool(const char* _name, const char* _key) {
    host::SceneObject& o = world.createObject(_name);
    o.setActive(false);
    CountTool& tool = o.addComponent<CountTool>();
    tool.m_SavedSettingVar = _key;
    return tool;
  }

  // Shows the tool: activation, with no fixed step yet.
  static void show(CountTool& _tool) { _tool.object().setActive(true); }
  void frame(float _seconds) { world.runFrame(_seconds); }

  static host::Preferences& prefs() { return host::Preferences::shared(); }

  host::test::TempDir dataDir;
  host::World world;
  Game* game = nullptr;
  CGameManager* manager = nullptr;
};

}  // namespace tools_test
