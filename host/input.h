#pragma once
// Platform input as the controller reads it each frame: the touch list
// (finger id, phase, position in pixels with y up from the bottom-left,
// movement since the last frame, tap count), the mouse and the keys.
//
// Input arrives through sources: the scripted source below (tests, --script)
// and, with the renderer, the window. A source queues events; at the start of
// each frame the world asks every source to fill that frame's state. One
// finger changes phase at most once per frame, so a press and a release
// queued together are seen as Began in one frame and Ended in the next, as a
// real touch screen reports them.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/math.h"

namespace host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct PlatformTouch {
  int32_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};
  int32_t tapCount = 1;
};

enum class Key { Back, Home, PageUp, PageDown, End, F1, Return, Backspace, Left, Right, Up, Down, Space };

// One frame's input state.
class Input {
 public:
  const std::vector<PlatformTouch>& touches() const { return touches_; }
  bool mousePresent() const { return mousePresent_; }
  bool mouseButton(int button) const;
  bool mouseButtonDown(int button) const;
  bool mouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  bool key(Key k) const { return keysHeld_.count(k) != 0; }
  bool keyDown(Key k) const { return keysDown_.count(k) != 0; }
  bool keyUp(Key k) const { return keysUp_.count(k) != 0; }
  // Text typed this frame (UTF-8), for the on-screen keyboard.
  const std::string& typedText() const { return typed_; }

  // ---- for sources ----
  void beginFrame();
  std::vector<PlatformTouch>& mutableTouches() { return touches_; }
  void setMousePresent(bool present) { mousePresent_ = present; }
  void setMousePosition(Vec2 p) { mousePosition_ = p; }
  void pressMouse(int button);
  void releaseMouse(int button);
  void pressKey(Key k);
  void releaseKey(Key k);
  void addText(const std::string& text) { typed_ += text; }

 private:
  std::vector<PlatformTouch> touches_;
  bool mousePresent_ = false;
  Vec2 mousePosition_{0.0f};
  uint32_t mouseHeld_ = 0, mouseDown_ = 0, mouseUp_ = 0;
  std::set<Key> keysHeld_, keysDown_, keysUp_;
  std::string typed_;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills this frame's state; called once per frame after Input::beginFrame.
  virtual void pump(Input& input) = 0;
};

// Input from code: tests and scripted runs. Positions are screen pixels.
class ScriptedInput : public InputSource {
 public:
  void press(int32_t finger, Vec2 position);
  void move(int32_t finger, Vec2 position);
  void release(int32_t finger, int32_t tapCount = 1);
  void cancel(int32_t finger);
  void mouseDown(int button, Vec2 position);
  void mouseMove(Vec2 position);
  void mouseUp(int button);
  void keyDown(Key k);
  void keyUp(Key k);
  void type(const std::string& text);
  bool idle() const { return events_.empty(); }

  void pump(Input& input) override;

 private:
  enum class Kind { Press, Move, Release, Cancel, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Type };
  struct Event {
    Kind kind;
    int32_t finger = 0;
    Vec2 position{0.0f};
    int32_t value = 0;
    Key key = Key::Back;
    std::string text = {};
  };
  struct Finger {
    Vec2 position{0.0f};
    Vec2 lastReported{0.0f};
    bool began = false;  // Began already reported
    int32_t tapCount = 1;
  };
  std::deque<Event> events_;
  std::map<int32_t, Finger> fingers_;
};

}  // namespace host
