#pragma once
// A world for each animation test: a started Game with an interface camera
// on a 1080 x 1920 design screen, every log category on, a private data
// folder, and a recorder component that message lists can call. The clock is
// the test clock: step() runs one 0.02 s frame, which is one fixed step.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CGame_Controller.h"
#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "graphics/graphics_fixture.h"
#include "host/camera.h"
#include "host/input.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/temp_dir.h"

// What message lists call in these tests: each call's operation and its text.
struct Recorder : host::Component {
  HOST_COMPONENT(Recorder, host::Component)

 public:
  static void describe(host::TypeBuilder<Recorder>& t) {
    t.op("Hit", &Recorder::Hit).op("Pass", &Recorder::Pass).op("Refuse", &Recorder::Refuse);
  }
  std::vector<std::string> calls;
  void Hit(std::string _arguments) { calls.push_back(_arguments); }
  // Rule predicates.
  void Pass() {
    calls.push_back("pass");
    Game::Instance()->PassedRules(true);
  }
  void Refuse() { calls.push_back("refuse"); }
  size_t count() const { return calls.size(); }
};

inline MessageData Call(Recorder& _recorder, const std::string& _method = "Hit", const std::string& _arguments = "") {
  MessageData m;
  m.m_Script = &_recorder;
  m.m_Method = _method;
  m.m_Arguments = _arguments;
  return m;
}

// How many captured log lines contain the fragment.
inline int CountLines(const host::ScopedLogCapture& _log, const std::string& _fragment) {
  int n = 0;
  for (const auto& line : _log.lines()) n += line.text.find(_fragment) != std::string::npos ? 1 : 0;
  return n;
}

// The graphics tests' world (Game, camera, controller, scripted input, a
// private data folder), plus the recorder.
class AnimationTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    recorder = &world.createObject("Recorder").addComponent<Recorder>();
  }

  // A component on a new inactive object, so its settings are in place
  // before it is first enabled; activate() then brings it to life, as a
  // loaded scene does.
  template <class T>
  T& make(const std::string& _name, host::SceneObject* _parent = nullptr) {
    host::SceneObject& o = world.createObject(_name, _parent);
    o.setActive(false);
    return o.addComponent<T>();
  }
  static void activate(host::Component& _component) { _component.object().setActive(true); }

  // One fixed step (0.02 s) per frame.
  void steps(int _n) {
    for (int i = 0; i < _n; ++i) world.runFrame(0.02f);
  }

  Recorder* recorder = nullptr;
};
