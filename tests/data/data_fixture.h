#pragma once
// A world of its own for each data test, with a private data folder (so the
// preference store never touches a real home), a private content folder for
// tables written by the test, a fixed device identifier and language, and a
// Game whose log lets every category through, so Util::Log lines show up in
// a ScopedLogCapture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "host/device.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/scene.h"

// Counts the named messages it receives and keeps their texts.
struct CMessageRecorder : host::Component {
  HOST_COMPONENT(CMessageRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<CMessageRecorder>& t) { t.op("Record", &CMessageRecorder::Record); }
  void Record(std::string _arguments) { m_Received.push_back(_arguments); }
  std::vector<std::string> m_Received;
};

// An empty text would send the sender object instead, so there is always one.
inline MessageData RecordMessage(CMessageRecorder& _recorder, std::string _arguments) {
  MessageData m;
  m.m_Script = &_recorder;
  m.m_Method = "Record";
  m.m_Arguments = std::move(_arguments);
  return m;
}

class DataTest : public ::testing::Test {
 protected:
  DataTest() {
    root_ = std::filesystem::temp_directory_path() / ("randomiser-data-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "content");
    host::setDataDirOverride(root_ / "data");
    host::setContentRoot(root_ / "content");
    host::setDeviceIdOverride("a1b2c3d4e5f60718293a4b5c6d7e8f90");
    host::setDeviceLanguageOverride(host::DeviceLanguage::English);
    host::Preferences::resetShared();
  }
  ~DataTest() override {
    host::Preferences::resetShared();
    host::Preferences::setSaveFaultForTesting({});
    host::setDeviceLanguageOverride(std::nullopt);
    host::setDeviceIdOverride(std::nullopt);
    host::setContentRoot(std::nullopt);
    host::setDataDirOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  Game& makeGame() {
    Game& game = world.createObject("Game").addComponent<Game>();
    game.m_LogSettings.m_LogTypes = 0xffffu;
    game.m_LogSettings.m_OnScreen = false;
    return game;
  }

  void writeContent(const std::string& _path, const std::string& _text) {
    const std::filesystem::path file = root_ / "content" / _path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << _text;
  }

  // The store as a fresh run would read it from disk.
  host::Preferences storedOnDisk() const { return host::Preferences(root_ / "data/preferences.json"); }

  // One frame holding exactly one fixed step.
  void step() { world.runFrame(world.time().fixedStep); }

  std::filesystem::path root_;
  host::World world;
};
