#pragma once
// The world of the tool tests: a started Game, a started CGameManager and a
// private data folder for the preference store (ToolsTest), with a tool
// whose settings are two whole numbers ("count,flag") kept in fields that
// stand in for its controls, for the tool-shell tests; and ToolSceneTest,
// the same world for the tests of one tool, laid out in code or loaded from
// a scene text, with a recorder for its message lists, an atlas of plain
// images and a fixed seed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/camera.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/temp_dir.h"
#include "host/text.h"
#include "support/fixed_seed.h"
#include "tools/CBaseApp.h"
#include "tools/CGameManager.h"

class CAtlasManager;
class CSlider;
class CSwiper;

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

using host::test::FixedSeed;

// Notes the arguments of every message it receives ("Note"). A scene text
// names it as "Recorder#NoteRecorder".
class NoteRecorder : public host::Component {
  HOST_COMPONENT(NoteRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<NoteRecorder>& t) { t.op("Note", &NoteRecorder::Note); }
  void Note(std::string _arguments) { events.push_back(std::move(_arguments)); }
  std::vector<std::string> events;
};

// One untrimmed image of an atlas sheet, pivot in the middle.
struct AtlasImage {
  std::string file;
  int width = 0;
  int height = 0;
};
// The atlas text of one sheet holding _images, with ids 0, 1, ... in order.
std::string AtlasText(const std::vector<AtlasImage>& _images);

// Scene-text objects of a tool's controls, children of the object "Tool":
// an edit box of whole 32-bit numbers holding _text, with its label, and a
// check box with its tick.
std::string NumberBoxObject(const char* _name, const char* _text);
std::string CheckBoxObject(const char* _name, bool _checked);

// The text a label was last given.
inline std::string TextOf(const CBaseBitmapFont& _label) { return _label.m_Settings.m_UnmodifiedText; }
inline std::string TextOf(const host::Ref<CBaseBitmapFont>& _label) { return TextOf(*_label); }

class ToolSceneTest : public ToolsTest {
 protected:
  // The world started, its log quiet (the labels have no fonts here; their
  // complaints are not the point), and the recorder made.
  void SetUp() override;

  // An atlas manager holding one sheet of _images, under _name; it loads on
  // the next frame.
  CAtlasManager& AddAtlas(const std::string& _name, const std::vector<AtlasImage>& _images);
  // A sprite on an object of its own under _parent, showing _image.
  CSprite& Sprite(const std::string& _name, host::SceneObject* _parent, const std::string& _image = "");
  // A slider on an object "Slider" under _parent, its bar and disc showing
  // "bar.png" and "disc.png", from _min to _max at _value.
  CSlider& Slider(host::SceneObject* _parent, float _min, float _max, float _value);
  // A history strip under _parent: the object "Strip" the entries go in,
  // and the swiper (on an object "Swiper") that scrolls it, returned.
  CSwiper& HistoryStrip(host::SceneObject* _parent);
  // Shows _tool and runs its first fixed step, after which it is Loaded.
  void ShowLoaded(CBaseApp& _tool);
  // Which of _groups (1, 2, ...) has its object active, 0 for none; a
  // failure when more than one is.
  template <class Group>
  static int ShownGroupOf(const std::vector<Group*>& _groups) {
    int shown = 0;
    for (size_t i = 0; i < _groups.size(); ++i)
      if (_groups[i]->object().activeSelf()) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(shown, 0) << "groups " << shown << " and " << n << " are both shown";
        shown = n;
      }
    return shown;
  }
  // A message to the recorder carrying _text.
  MessageData Note(const std::string& _text) const;
  // A message calling _method of _target, without arguments.
  static MessageData To(host::Component* _target, const std::string& _method);

  // Loads a scene text whose tool object is "Tool" (_source names it in
  // errors), keeps that object in toolObject and returns it. Throws
  // std::runtime_error with the first error when the text does not load.
  host::SceneObject& LoadToolScene(const std::string& _text, const char* _source);
  // The component T of the tool object's descendant at _path.
  template <class T>
  T& Part(const char* _path) {
    return *toolObject->findChild(_path)->getComponent<T>();
  }
  // _count fixed steps of 0.02 s, a frame each.
  void Steps(int _count) {
    for (int i = 0; i < _count; ++i) frame(0.02f);
  }

  NoteRecorder* recorder = nullptr;
  // The tool's object: kept by LoadToolScene, or set by a fixture that lays
  // its tool out in code.
  host::SceneObject* toolObject = nullptr;
};

}  // namespace tools_test
