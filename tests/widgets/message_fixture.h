#pragma once
// A world for each message-sending test: the graphics tests' world (a
// started Game with an interface camera on a 1080 x 1920 design screen, the
// touch controller fed by a ScriptedInput, every log category on, a private
// data folder) and a MessageRecorder that logs what the lists send it and
// answers rules.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CGame_Controller.h"
#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CSprite.h"
#include "graphics/graphics_fixture.h"
#include "host/camera.h"
#include "host/input.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/temp_dir.h"

namespace message_test {

// Records each call in `calls` as "Op" or "Op:argument" (an object argument
// by its name), so a test compares whole sequences.
class MessageRecorder : public host::Component {
  HOST_COMPONENT(MessageRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<MessageRecorder>& t) {
    t.op("Text", &MessageRecorder::Text)
        .op("Object", &MessageRecorder::Object)
        .op("Nothing", &MessageRecorder::Nothing)
        .op("Allow", &MessageRecorder::Allow)
        .op("Refuse", &MessageRecorder::Refuse);
  }
  void Text(std::string _arguments) { calls.push_back("Text:" + _arguments); }
  void Object(host::SceneObject* _object) { calls.push_back("Object:" + (_object ? _object->name() : "none")); }
  void Nothing() { calls.push_back("Nothing"); }
  // A rule predicate answering by `allow`.
  void Allow() {
    calls.push_back("Allow");
    if (allow) Game::Instance()->PassedRules(true);
  }
  void Refuse() { calls.push_back("Refuse"); }

  int count(const std::string& _call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == _call ? 1 : 0;
    return n;
  }

  std::vector<std::string> calls;
  bool allow = true;
};

inline MessageData To(host::Component& _target, const char* _method, const char* _arguments = "") {
  MessageData m;
  m.m_Script = &_target;
  m.m_Method = _method;
  m.m_Arguments = _arguments;
  return m;
}

// A one-image atlas description: an image of the given size on one sheet.
inline std::string OneImageAtlas(const std::string& _file, int _w, int _h) {
  const std::string size = std::to_string(_w) + "," + std::to_string(_h);
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">"
         "<Image id=\"0\" size=\"" +
         size + "\" trim=\"" + size + "\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + _file +
         "\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,1,1\"/></Sheet></Sheets></Settings>";
}

// The graphics tests' world (Game, camera, controller and its input, data
// folder), with the recorder started in it.
class MessageTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    recorder = &world.createObject("MessageRecorder").addComponent<MessageRecorder>();
    world.runFrame(0.0f);
  }

  // A component on an object of its own, started.
  template <class T>
  T& make(const char* _name) {
    T& c = world.createObject(_name).addComponent<T>();
    world.runFrame(0.0f);
    return c;
  }

  // A 100 x 100 button sprite centred on world (x, y) whose press clicks the
  // recorder's "Nothing"; past the quarter second a shown button ignores
  // touches. It is not among Game's receivers: the test says who feeds it.
  CSprite& makeButton(const char* _name, float _x, float _y) {
    if (!CAtlasManager::Instance()) makeAtlas(OneImageAtlas("btn.png", 100, 100));
    CSprite& sprite = world.createObject(_name).addComponent<CSprite>();
    sprite.m_Misc.m_Filename = "btn.png";
    sprite.object().setPosition({_x, _y, 0.0f});
    sprite.m_ButtonData.m_ButtonType = CQuadButton::_ButtonType::Single;
    sprite.m_ButtonData.m_OnClick.push_back(To(*recorder, "Nothing"));
    frames(15);
    return sprite;
  }

  // Screen pixels of a world point (the camera sits at the origin).
  static host::Vec2 screenAt(float _x, float _y) { return {540.0f + _x, 960.0f + _y}; }

  // A tap of one frame down and one frame up, then the click state runs out.
  void tap(float _x, float _y) {
    input->press(0, screenAt(_x, _y));
    frames(1);
    input->release(0);
    frames(20);
  }

  MessageRecorder* recorder = nullptr;
};

}  // namespace message_test
