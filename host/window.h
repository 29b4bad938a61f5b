#pragma once
// A desktop window as a render target, and the input source that turns its
// events into what the touch controller and the keys' readers expect. See
// host/renderer.h for how frames are drawn into it.
//
//   WindowOptions  title, first size, resizable, vsync, renderer driver,
//                  mouse-as-touch, hidden
//   Window         an SDL window and renderer bound to one world; the design
//                  screen (World::screen) is letterboxed into it, aspect kept
//   simulate...    SDL events pushed as the platform would push them, so
//                  tests and scripted runs take the whole path real input takes
//
// The input source (added to the world on open, pumped at the start of each
// frame):
//   - Touches: SDL finger events. Finger ids are the lowest numbers free while
//     a finger is down (0, 1, ...), as a phone numbers them; positions are
//     design pixels from the bottom-left, letterbox bars included (they fall
//     outside the design screen). Phases Began, Moved / Stationary, Ended;
//     fingers still down when the window loses focus are Canceled, since
//     their release will never come. A finger changes phase at most once per
//     frame (press and release within one frame are Began, then Ended the
//     next); motion within a frame is merged into its latest position. Tap
//     count: a press within 0.5 s and 32 window points of the previous
//     release counts on from that release's count.
//   - Mouse: buttons left 0, right 1, middle 2, one change per button per
//     frame; position in design pixels from the bottom-left. The mouse events
//     SDL makes up from touches are ignored (those touches are reported as
//     touches), so the controller's touch and mouse sources never see one
//     press twice. The controller reads the mouse itself when its mouse
//     source is set up (CGame_Controller::SetupMouseInput); mouseAsTouch
//     instead makes the left button a finger, for a controller that reads
//     touches only.
//   - Keys: Escape and AC Back give Back; Home, Page Up, Page Down, End, F1,
//     Return (and keypad Enter), Backspace, the arrows. Key repeats are not
//     new presses.
//   - Text: on only while the on-screen keyboard (host/keyboard.h) is open.
//     Typed text goes to Input::typedText and to the keyboard; Backspace
//     deletes, Return submits, Escape cancels (and is then not reported as
//     Back, which would also leave the screen).
//   - Focus gained and lost go to World::setFocus; closing the window (or
//     SDL's quit) calls World::quit.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/input.h"
#include "host/renderer.h"
#include "host/scene.h"

namespace host {

struct WindowOptions {
  std::string title = "Randomiser Toolbox";
  // First size in window points; 0 (either): the design screen scaled to
  // most of the display's usable height, portrait as designed.
  int width = 0;
  int height = 0;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // tests
  std::string driver;   // renderer driver by name: "", "software", "opengl", ...
  bool mouseAsTouch = false;
};

class WindowInput;

class Window : public RenderTarget {
 public:
  // The world must outlive the window. Honours SDL_VIDEODRIVER (tests use
  // "offscreen"). Null on failure, with a message when error is given.
  static std::unique_ptr<Window> open(World& world, const WindowOptions& options = {}, std::string* error = nullptr);
  ~Window() override;

  void idle(int milliseconds) override;

  // Size in window points, the units of mouse and touch events (the drawable
  // may have more pixels on a high-density display).
  int windowWidth() const;
  int windowHeight() const;
  void resize(int width, int height);
  // Where the design screen sits in the window's points.
  Letterbox letterbox() const;
  // The input source the world pumps.
  std::shared_ptr<InputSource> input() const;

  // ---- simulated platform events (window points from the top-left) ----
  enum class FingerAction { Down, Move, Up };
  void simulateFinger(FingerAction action, int64_t finger, Vec2 point);
  // The platform's word that the window's size changed (to any numbers,
  // the window itself keeps its size).
  void simulateSizeChange(int width, int height);
  // button 0 left, 1 right, 2 middle; fromTouch marks the event as one SDL
  // made up from a touch.
  void simulateMouseButton(int button, bool down, Vec2 point, int clicks = 1, bool fromTouch = false);
  void simulateMouseMove(Vec2 point, bool fromTouch = false);
  void simulateKey(Key key, bool down, bool repeat = false);
  void simulateText(std::string_view utf8);
  void simulateFocus(bool focused);
  void simulateClose();

 private:
  Window(World& world, std::shared_ptr<detail::SdlTarget> backend, const WindowOptions& options);
  uint32_t windowId() const;

  World* world_;
  std::shared_ptr<WindowInput> input_;
};

}  // namespace host
