#pragma once
// A world of its own for each core test, with a private data folder so the
// preference store never touches a real home.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/Game.h"
#include "host/camera.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    dataDir_ =
        std::filesystem::temp_directory_path() / ("randomiser-core-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dataDir_);
    host::setDataDirOverride(dataDir_);
    host::Preferences::resetShared();
  }
  ~CoreTest() override {
    host::Preferences::resetShared();
    host::setDataDirOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // A Game with an interface camera for a 1080 x 1920 design screen, started.
  Game& makeGame() {
    host::SceneObject& cameraObject = world.createObject("UICamera");
    host::Camera& camera = cameraObject.addComponent<host::Camera>();
    host::SceneObject& gameObject = world.createObject("Game");
    Game& game = gameObject.addComponent<Game>();
    game.m_2DCameraArray.push_back(&camera);
    game.m_UIData.m_DesignedScreenWidth = 1080;
    game.m_UIData.m_DesignedScreenHeight = 1920;
    game.m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
    world.runFrame(0.0f);
    return game;
  }

  std::filesystem::path dataDir_;
  host::World world;
};
