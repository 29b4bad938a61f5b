#pragma once
// A world for each graphics test: a started Game with an interface camera on
// a 1080 x 1920 design screen, the touch controller fed by a ScriptedInput,
// every log category on, and a private data folder. Fixture files sit in
// tests/graphics/fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CSprite.h"
#include "host/camera.h"
#include "host/input.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/temp_dir.h"

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() {
    host::setDataDirOverride(dataDir.path());
    host::Preferences::resetShared();
  }
  ~GraphicsTest() override {
    CSprite::s_CurrentLanguage = nullptr;
    host::setContentRoot(std::nullopt);
    host::Preferences::resetShared();
    host::setDataDirOverride(std::nullopt);
  }

  void SetUp() override {
    input = std::make_shared<host::ScriptedInput>();
    world.addInputSource(input);
    controller = &world.createObject("Controller").addComponent<CGame_Controller>();
    host::SceneObject& cameraObject = world.createObject("UICamera");
    camera = &cameraObject.addComponent<host::Camera>();
    game = &world.createObject("Game").addComponent<Game>();
    game->m_2DCameraArray.push_back(camera);
    game->m_UIData.m_DesignedScreenWidth = 1080;
    game->m_UIData.m_DesignedScreenHeight = 1920;
    game->m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
    game->m_LogSettings.m_LogTypes = 0xFFFFu;
    game->m_Controller = controller;
    world.runFrame(0.0f);
  }

  static std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(RANDOMISER_TESTS_DIR) / "graphics" / "fixtures" / name;
  }

  // One fixed step (0.02 s) per frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(0.02f);
  }

  // A manager whose images come from an atlas description text.
  CAtlasManager& makeAtlas(const std::string& text, const std::string& source = "test_atlas.xml") {
    CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
    CAtlasManager::AtlasData data;
    data.m_Name = source;
    data.m_AtlasData = source;
    data.m_AtlasText = text;
    atlas.m_AtlasData.push_back(data);
    world.runFrame(0.0f);  // starts it: it becomes the instance and loads
    return atlas;
  }

  CSprite& makeSprite(const std::string& name, const std::string& image = "") {
    CSprite& sprite = world.createObject(name).addComponent<CSprite>();
    sprite.m_Misc.m_Filename = image;
    return sprite;
  }

  // A finger pressed and held at a world point (the camera sits at the origin).
  static host::Vec2 screenAt(float worldX, float worldY) { return {540.0f + worldX, 960.0f + worldY}; }

  host::test::TempDir dataDir;
  host::World world;
  std::shared_ptr<host::ScriptedInput> input;
  CGame_Controller* controller = nullptr;
  host::Camera* camera = nullptr;
  Game* game = nullptr;
};

// A one-image atlas description: an image of the given size on one sheet.
inline std::string OneImageAtlas(const std::string& file, int w, int h, const std::string& uv = "0,0,1,1") {
  const std::string size = std::to_string(w) + "," + std::to_string(h);
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">"
         "<Image id=\"0\" size=\"" +
         size + "\" trim=\"" + size + "\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + file +
         "\" pivot=\"0.5,0.5\" border=\"0\" uv=\"" + uv + "\"/></Sheet></Sheets></Settings>";
}
