/*
 * Turns SDL events into the touches, mouse, keys and text a world reads each frame, and opens the
 * SDL window and renderer they belong to. On each pump, translate converts polled events and
 * queues them, process applies what the frame may take, and report writes out the touches. What is
 * down is tracked twice: downs_, buttonsDown_ and keysDown_ follow events as they are queued,
 * while fingers_ follows what has been applied, and queue_ carries the difference into later
 * frames. Typed text skips that queue. The simulate methods only push SDL events, so they take
 * effect at a later pump or idle.
 */
#include "host/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "host/keyboard.h"
#include "host/log.h"
#include "host/render_backend.h"

namespace host {

namespace {

constexpr uint32_t kDoubleTapMilliseconds = 500;
constexpr float kDoubleTapRadius = 32.0f;  // window points

// Different keycodes may give one Key, and keysDown_ holds one bit per Key. With Return held,
// pressing keypad Enter is therefore no new press. Keycodes not listed give nullopt, which
// translate drops.
std::optional<Key> keyFrom(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_HOME: return Key::Home;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_END: return Key::End;
    case SDLK_F1: return Key::F1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    default: return std::nullopt;
  }
}

// Gives simulateKey a keycode that keyFrom maps back to the same Key. Back goes out as Escape, so
// it also takes the path that closes an open keyboard.
SDL_Keycode keycodeFor(Key k) {
  switch (k) {
    case Key::Back: return SDLK_ESCAPE;
    case Key::Home: return SDLK_HOME;
    case Key::PageUp: return SDLK_PAGEUP;
    case Key::PageDown: return SDLK_PAGEDOWN;
    case Key::End: return SDLK_END;
    case Key::F1: return SDLK_F1;
    case Key::Return: return SDLK_RETURN;
    case Key::Backspace: return SDLK_BACKSPACE;
    case Key::Left: return SDLK_LEFT;
    case Key::Right: return SDLK_RIGHT;
    case Key::Up: return SDLK_UP;
    case Key::Down: return SDLK_DOWN;
    case Key::Space: return SDLK_SPACE;
  }
  return SDLK_UNKNOWN;
}

// Buttons as the controller numbers them: 0 left, 1 right, 2 middle.
int buttonFrom(uint8_t sdl) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Inverse of buttonFrom. An unknown button becomes 0, which buttonFrom turns into -1, so translate
// ignores the event.
uint8_t sdlButtonFor(int button) {
  switch (button) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    case 4: return SDL_BUTTON_X2;
    default: return 0;
  }
}

// Works only while Key's values stay below 32, the width of the mask. releaseEverything casts bit
// numbers back to Key, so the two must agree.
uint32_t keyBit(Key k) { return 1u << static_cast<unsigned>(k); }

}  // namespace

// ---- WindowInput ----------------------------------------------------------------

class WindowInput : public InputSource {
 public:
  WindowInput(World& world, std::shared_ptr<detail::SdlTarget> backend, bool mouseAsTouch)
      : world_(&world), backend_(std::move(backend)), mouseAsTouch_(mouseAsTouch) {}

  void pump(Input& input) override {
    // Done before polling, so a keyboard opened since the last frame has text input on before this
    // frame's events are read. The second call below picks up a change made by the events
    // themselves, such as Return or Escape.
    updateTextInput();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) translate(e, input);
    process(input);
    report(input);
    updateTextInput();
  }

  // Focus and close: also handled while the frame loop idles.
  void windowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
      world_->quit();
      return;
    }
    // SDL_QUIT concerns the whole application and carries no window, so it is handled before this
    // test. Window events for another window are ignored here.
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != windowId()) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: world_->setFocus(true); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Only queues the releases. They reach Input when process next runs, which is in the same
        // pump during a frame, or in the next one when idle got the event.
        releaseEverything();
        world_->setFocus(false);
        break;
      case SDL_WINDOWEVENT_CLOSE: world_->quit(); break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The scene is laid out on the window's own shape; a size of no
        // pixels (a minimised window on some systems) keeps the last layout.
        if (e.window.data1 > 0 && e.window.data2 > 0) world_->screen() = Screen{e.window.data1, e.window.data2};
        break;
      default: break;
    }
  }

  uint32_t windowId() const { return backend_->window ? SDL_GetWindowID(backend_->window) : 0; }

  // Fits the world's current Screen into the window's current size, both read afresh on each call.
  // Without a window, a size of 1 by 1 keeps the dimensions from being zero.
  Letterbox letterbox() const {
    int w = 1, h = 1;
    if (backend_->window) SDL_GetWindowSize(backend_->window, &w, &h);
    return Letterbox::fit(world_->screen().width, world_->screen().height, w, h);
  }

 private:
  // Where a finger comes from: SDL's touch device and finger id, or the mouse
  // standing in for a finger.
  struct Source {
    int64_t device = 0;
    int64_t finger = 0;
    friend bool operator==(const Source&, const Source&) = default;
  };
  // Must differ from the device ids SDL gives to real touches: an equal Source would merge the
  // mouse and a finger into one entry in downs_ and fingers_.
  static constexpr Source kMouseFinger{std::numeric_limits<int64_t>::min(), 0};

  enum class Kind { FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };
  // One input change waiting for process. Positions are already in design pixels, converted with
  // the letterbox that held when the event was translated, so a later resize does not move them.
  // Fields that a kind does not use keep their defaults.
  struct Event {
    Kind kind;
    Source source{};
    Vec2 position{0.0f};
    int button = 0;
    Key key = Key::Back;
    int32_t taps = 1;
  };
  struct Down {  // a source down, as far as the queued events go
    Source source;
    int32_t taps;
  };
  // A touch as the world sees it, from the frame its press is applied until report has sent its
  // final phase. began tells whether Began has been sent, and ending holds the final phase once a
  // release or cancel has been applied.
  struct Finger {
    Source source;
    int32_t id;
    Vec2 position;
    Vec2 lastReported;
    int32_t taps;
    bool began = false;
    std::optional<TouchPhase> ending;
  };

  Vec2 design(float x, float y) const { return letterbox().toDesign({x, y}); }

  // Calls SDL only when the wanted state differs from textOn_, so textOn_ must match SDL's real
  // state from the start; Window::open sees to that.
  void updateTextInput() {
    const bool want = Keyboard::shared().visible();
    if (want == textOn_) return;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
    textOn_ = want;
  }

  Down* findDown(const Source& s) {
    for (Down& d : downs_)
      if (d.source == s) return &d;
    return nullptr;
  }
  void eraseDown(const Source& s) {
    std::erase_if(downs_, [&s](const Down& d) { return d.source == s; });
  }

  // Both limits are inclusive. After a release at 1000 ms with count 1, a press at 1400 ms and 10
  // points away gives 2, while one at 1501 ms gives 1. The unsigned subtraction stays right when
  // SDL's millisecond counter wraps past zero.
  int32_t tapsFor(uint32_t time, Vec2 point) const {
    if (haveRelease_ && time - releaseTime_ <= kDoubleTapMilliseconds &&
        glm::distance(point, releasePoint_) <= kDoubleTapRadius)
      return releaseTaps_ + 1;
    return 1;
  }

  // Filters each event against what is already down, so the queue holds real changes only: no
  // second press without a release, and no motion or release for a finger that is not down.
  // process relies on this pairing.
  void translate(const SDL_Event& e, Input& input) {
    switch (e.type) {
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse; the mouse is reported as itself
        const Source s{e.tfinger.touchId, e.tfinger.fingerId};
        const Vec2 p = windowPoint(e.tfinger.x, e.tfinger.y);
        const Vec2 pos = design(p.x, p.y);
        if (e.type == SDL_FINGERDOWN) {
          if (findDown(s)) break;  // a second down without an up: the finger is already down
          const int32_t taps = tapsFor(e.tfinger.timestamp, p);
          downs_.push_back({s, taps});
          queue_.push_back({Kind::FingerDown, s, pos, 0, Key::Back, taps});
        } else if (e.type == SDL_FINGERMOTION) {
          if (findDown(s)) queue_.push_back({Kind::FingerMove, s, pos});
        } else if (Down* d = findDown(s)) {
          // Takes the point in window points, not design pixels, because kDoubleTapRadius is in
          // window points. It must run before eraseDown, which removes the entry d points to.
          noteRelease(e.tfinger.timestamp, p, d->taps);
          eraseDown(s);
          queue_.push_back({Kind::FingerUp, s, pos});
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // made up from a touch, which is reported as a touch
        const Vec2 pos = design(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        queue_.push_back({Kind::MouseMove, {}, pos});
        // With mouseAsTouch the mouse is reported both ways, as a mouse and as a finger. The
        // finger moves only while the left button is down.
        if (mouseAsTouch_ && findDown(kMouseFinger)) queue_.push_back({Kind::FingerMove, kMouseFinger, pos});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = buttonFrom(e.button.button);
        if (b < 0) break;
        const uint32_t bit = 1u << b;
        const Vec2 pos = design(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A press is dropped if the bit is already set and a release if it is clear. That also
        // drops the real release of a button that releaseEverything let go when focus was lost.
        if (down == ((buttonsDown_ & bit) != 0)) break;  // no change
        buttonsDown_ ^= bit;
        queue_.push_back({down ? Kind::MouseDown : Kind::MouseUp, {}, pos, b});
        if (mouseAsTouch_ && b == 0) {
          if (down) {
            // The mouse finger takes its tap count from SDL's own click count, so tapsFor and
            // noteRelease play no part. A count of 0 is raised to 1.
            const int32_t taps = std::max<int32_t>(1, e.button.clicks);
            downs_.push_back({kMouseFinger, taps});
            queue_.push_back({Kind::FingerDown, kMouseFinger, pos, 0, Key::Back, taps});
          } else if (findDown(kMouseFinger)) {
            eraseDown(kMouseFinger);
            queue_.push_back({Kind::FingerUp, kMouseFinger, pos});
          }
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const std::optional<Key> k = keyFrom(e.key.keysym.sym);
        if (!k) break;
        const bool down = e.type == SDL_KEYDOWN;
        Keyboard& keyboard = Keyboard::shared();
        // The keyboard acts at once, before the repeat test, so a held Backspace keeps deleting
        // while a held Return submits once. Both keys then go on to be queued as ordinary presses.
        if (down && keyboard.visible()) {
          if (*k == Key::Back) {
            // Escape closes the keyboard; reported as Back it would also leave the screen.
            keyboard.cancel();
            // Leaves before the Back bit is set, so the matching key-up finds no change and is
            // dropped as well.
            break;
          }
          if (*k == Key::Backspace) keyboard.backspace();
          if (*k == Key::Return && e.key.repeat == 0) keyboard.submit();
        }
        if (e.key.repeat != 0) break;
        if (down == ((keysDown_ & keyBit(*k)) != 0)) break;
        // The test above proved a change, so flipping the bit sets it on a press and clears it on
        // a release.
        keysDown_ ^= keyBit(*k);
        queue_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, {}, 0, *k});
        break;
      }
      case SDL_TEXTINPUT:
        // Text goes straight to input instead of through queue_, so it arrives in this frame even
        // when a key press beside it has to wait.
        input.addText(e.text.text);
        Keyboard::shared().type(e.text.text);
        break;
      case SDL_QUIT:
      case SDL_WINDOWEVENT: windowEvent(e); break;
      default: break;
    }
  }

  // SDL gives finger positions as fractions of the window.
  Vec2 windowPoint(float nx, float ny) const {
    int w = 1, h = 1;
    if (backend_->window) SDL_GetWindowSize(backend_->window, &w, &h);
    return {nx * static_cast<float>(w), ny * static_cast<float>(h)};
  }

  void noteRelease(uint32_t time, Vec2 point, int32_t taps) {
    haveRelease_ = true;
    releaseTime_ = time;
    releasePoint_ = point;
    releaseTaps_ = taps;
  }

  // Whatever is down when focus goes would never be released.
  void releaseEverything() {
    // A cancel carries no position; process leaves the finger where it last was.
    for (const Down& d : downs_) queue_.push_back({Kind::FingerCancel, d.source});
    downs_.clear();
    // The five buttons are those buttonFrom can return. No event gives a position for these
    // releases, so they use the one process last applied.
    for (int b = 0; b < 5; ++b)
      if (buttonsDown_ & (1u << b)) queue_.push_back({Kind::MouseUp, {}, lastMouse_, b});
    buttonsDown_ = 0;
    for (unsigned k = 0; k < 32; ++k)
      if (keysDown_ & (1u << k)) queue_.push_back({Kind::KeyUp, {}, {}, 0, static_cast<Key>(k)});
    keysDown_ = 0;
  }

  // Null when the source has no finger or its finger is already ending, so an ended touch is
  // neither moved nor ended again.
  Finger* liveFinger(const Source& s) {
    for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
      if (it->source == s && !it->ending) return &*it;
    return nullptr;
  }

  // An ending finger still holds its id until report removes it. If fingers 0 and 1 are down and 0
  // lifts, a new finger in that same frame gets 2, and in the next frame 0. The loop ends because
  // fingers_ is finite.
  int32_t lowestFreeId() const {
    for (int32_t id = 0;; ++id) {
      const bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
      if (!used) return id;
    }
  }

  // Applies the queued events: each finger, button and key changes at most
  // once per frame; an event that would change one again waits for the next
  // frame, and so does everything after it for that same finger, button or key.
  void process(Input& input) {
    // changed_ lists sources that have had their change this frame, blocked_ those with an event
    // held back. Both start empty each frame, so a held event is tried afresh. Press, release,
    // press, release of one finger in one poll thus spreads over four frames: Began, Ended, Began,
    // Ended.
    changed_.clear();
    blocked_.clear();
    uint32_t changedButtons = 0, blockedButtons = 0, changedKeys = 0, blockedKeys = 0;
    auto has = [](const std::vector<Source>& v, const Source& s) {
      return std::find(v.begin(), v.end(), s) != v.end();
    };
    kept_.clear();
    for (const Event& e : queue_) {
      switch (e.kind) {
        case Kind::FingerDown:
          if (has(blocked_, e.source) || has(changed_, e.source)) {
            kept_.push_back(e);
            blocked_.push_back(e.source);
            break;
          }
          fingers_.push_back({e.source, lowestFreeId(), e.position, e.position, e.taps, false, std::nullopt});
          changed_.push_back(e.source);
          break;
        // A move is not a change of phase, so it applies even in the frame of the press. It waits
        // only behind a held event of its own finger, since overtaking it would move the wrong
        // touch.
        case Kind::FingerMove:
          if (has(blocked_, e.source)) kept_.push_back(e);
          else if (Finger* f = liveFinger(e.source)) f->position = e.position;
          break;
        case Kind::FingerUp:
        case Kind::FingerCancel:
          // A release in the same frame as its press is held back, or the touch would be gone
          // before Began could be reported.
          if (has(blocked_, e.source) || has(changed_, e.source)) {
            kept_.push_back(e);
            blocked_.push_back(e.source);
            break;
          }
          if (Finger* f = liveFinger(e.source)) {
            if (e.kind == Kind::FingerUp) f->position = e.position;
            f->ending = e.kind == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
          }
          changed_.push_back(e.source);
          break;
        case Kind::MouseMove:
          input.setMousePresent(true);
          input.setMousePosition(e.position);
          lastMouse_ = e.position;
          break;
        case Kind::MouseDown:
        case Kind::MouseUp: {
          const uint32_t bit = 1u << e.button;
          // Testing the blocked bits as well keeps order: once one event of a button is held,
          // later ones for it must queue behind it.
          if ((changedButtons | blockedButtons) & bit) {
            kept_.push_back(e);
            blockedButtons |= bit;
            break;
          }
          input.setMousePresent(true);
          input.setMousePosition(e.position);
          lastMouse_ = e.position;
          if (e.kind == Kind::MouseDown) input.pressMouse(e.button);
          else input.releaseMouse(e.button);
          changedButtons |= bit;
          break;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
          const uint32_t bit = keyBit(e.key);
          if ((changedKeys | blockedKeys) & bit) {
            kept_.push_back(e);
            blockedKeys |= bit;
            break;
          }
          if (e.kind == Kind::KeyDown) input.pressKey(e.key);
          else input.releaseKey(e.key);
          changedKeys |= bit;
          break;
        }
      }
    }
    // The held events become the start of the next frame's queue, ahead of newly polled ones.
    // Swapping also lets both vectors keep their storage.
    queue_.swap(kept_);
  }

  void report(Input& input) {
    // New fingers are appended but may take a low id: with 1 and 2 down, a new finger 0 stands
    // last. Sorting gives readers the touches in id order.
    std::sort(fingers_.begin(), fingers_.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    auto& touches = input.mutableTouches();
    for (Finger& f : fingers_) {
      PlatformTouch t;
      t.fingerId = f.id;
      t.position = f.position;
      t.tapCount = f.taps;
      if (!f.began) {
        t.phase = TouchPhase::Began;
        f.began = true;
      } else {
        // Measured from the last report, so several moves in one frame add up to one delta. A
        // final phase takes precedence over Moved, and its delta still covers the last motion.
        t.deltaPosition = f.position - f.lastReported;
        if (f.ending) t.phase = *f.ending;
        else t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
      }
      f.lastReported = f.position;
      touches.push_back(t);
    }
    // Removed only after the final phase has been written out, which is also when the id becomes
    // free.
    std::erase_if(fingers_, [](const Finger& f) { return f.began && f.ending; });
  }

  World* world_;
  std::shared_ptr<detail::SdlTarget> backend_;
  bool mouseAsTouch_;
  bool textOn_ = false;
  std::vector<Event> queue_, kept_;
  std::vector<Down> downs_;
  std::vector<Finger> fingers_;
  std::vector<Source> changed_, blocked_;
  uint32_t buttonsDown_ = 0;
  uint32_t keysDown_ = 0;
  Vec2 lastMouse_{0.0f};
  bool haveRelease_ = false;
  uint32_t releaseTime_ = 0;
  Vec2 releasePoint_{0.0f};
  int32_t releaseTaps_ = 0;
};

// ---- Window -------------------------------------------------------------------

std::unique_ptr<Window> Window::open(World& world, const WindowOptions& options, std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return nullptr;
  };
  if (!detail::acquireVideo(nullptr, error)) return nullptr;
  auto backend = std::make_shared<detail::SdlTarget>();
  // From here on backend is the sole owner of what has been set up, so each failing return below
  // destroys it along with what it holds.
  backend->ownsVideo = true;
  int index = -1;
  if (!detail::findRenderDriver(options.driver, index, error)) return nullptr;

  int w = options.width, h = options.height;
  // If either size is missing, both are worked out and the other is ignored. With a usable height
  // of 1000 and a 1080 by 1920 screen, h is 900 and w is 506. A failed display query counts as a
  // height of 1080, giving 972.
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    const int displayHeight = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h : 1080;
    const float aspect =
        static_cast<float>(std::max(world.screen().width, 1)) / static_cast<float>(std::max(world.screen().height, 1));
    h = std::max(240, static_cast<int>(static_cast<float>(displayHeight) * 0.9f));
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
  }
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  backend->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!backend->window) return fail("cannot open a window: " + detail::sdlError());
  // SDL reads this hint while creating a renderer, so it has to be set before the next call.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  backend->renderer = SDL_CreateRenderer(backend->window, index, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!backend->renderer) return fail("cannot draw in the window: " + detail::sdlError());
  SDL_RendererInfo info;
  backend->driver = SDL_GetRendererInfo(backend->renderer, &info) == 0 ? info.name : "unknown";
  // Text input only while the on-screen keyboard is open.
  SDL_StopTextInput();
  return std::unique_ptr<Window>(new Window(world, std::move(backend), options));
}

// The base class is initialised before the members, so it copies backend before the parameter is
// moved into the input source. Both then share one target.
Window::Window(World& world, std::shared_ptr<detail::SdlTarget> backend, const WindowOptions& options)
    : RenderTarget(backend),
      world_(&world),
      input_(std::make_shared<WindowInput>(world, std::move(backend), options.mouseAsTouch)) {
  world.addInputSource(input_);
}

Window::~Window() { world_->removeInputSource(input_); }

std::shared_ptr<InputSource> Window::input() const { return input_; }

uint32_t Window::windowId() const { return input_->windowId(); }

int Window::windowWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(backend()->window, &w, &h);
  return w;
}

int Window::windowHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(backend()->window, &w, &h);
  return h;
}

// Leaves the world's Screen alone; that follows once SDL's size event reaches windowEvent.
void Window::resize(int width, int height) { SDL_SetWindowSize(backend()->window, width, height); }

Letterbox Window::letterbox() const { return input_->letterbox(); }

void Window::idle(int milliseconds) {
  // Only focus and close matter while waiting; everything else stays queued
  // for the next frame.
  SDL_PumpEvents();
  // SDL_GETEVENT with a one-type range takes out just those events and leaves the rest in SDL's
  // queue in their order. Quit events are handled before window events, whichever came first.
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) input_->windowEvent(e);
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) input_->windowEvent(e);
  SDL_Delay(static_cast<uint32_t>(std::max(milliseconds, 0)));
}

// ---- simulated events ---------------------------------------------------------

namespace {
// SDL copies the event and stamps it with the current time, so the caller's local may go out of
// scope and tapsFor can count taps on simulated fingers too.
void pushEvent(SDL_Event& e) {
  if (SDL_PushEvent(&e) < 0) logWarning("window: cannot queue a simulated event: " + detail::sdlError());
}
}  // namespace

void Window::simulateFinger(FingerAction action, int64_t finger, Vec2 point) {
  SDL_Event e;
  SDL_zero(e);
  e.type = action == FingerAction::Down   ? SDL_FINGERDOWN
           : action == FingerAction::Move ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
  // One fixed device, different from SDL_MOUSE_TOUCHID, which translate skips. Simulated fingers
  // are therefore told apart by the finger argument alone.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  // SDL's finger positions are fractions of the window, which windowPoint multiplies out again: x
  // 100 in a window 400 wide is sent as 0.25. The minimum of 1 avoids dividing by zero.
  e.tfinger.x = point.x / static_cast<float>(std::max(windowWidth(), 1));
  e.tfinger.y = point.y / static_cast<float>(std::max(windowHeight(), 1));
  e.tfinger.pressure = action == FingerAction::Up ? 0.0f : 1.0f;
  e.tfinger.windowID = windowId();
  pushEvent(e);
}

void Window::simulateSizeChange(int width, int height) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = windowId();
  e.window.data1 = width;
  e.window.data2 = height;
  pushEvent(e);
}

void Window::simulateMouseButton(int button, bool down, Vec2 point, int clicks, bool fromTouch) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId();
  e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
  e.button.button = sdlButtonFor(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // SDL holds the count in one byte, so it is clamped instead of wrapping; 256 would otherwise
  // become 0.
  e.button.clicks = static_cast<uint8_t>(std::clamp(clicks, 0, 255));
  e.button.x = static_cast<int>(std::lround(point.x));
  e.button.y = static_cast<int>(std::lround(point.y));
  pushEvent(e);
}

void Window::simulateMouseMove(Vec2 point, bool fromTouch) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId();
  e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
  e.motion.x = static_cast<int>(std::lround(point.x));
  e.motion.y = static_cast<int>(std::lround(point.y));
  pushEvent(e);
}

void Window::simulateKey(Key key, bool down, bool repeat) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = keycodeFor(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  pushEvent(e);
}

void Window::simulateText(std::string_view utf8) {
  // SDL carries at most 31 bytes per event; cut only between characters.
  constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    // Steps back while the first byte left out is a UTF-8 continuation byte. With a two-byte
    // character at bytes 30 and 31, n goes from 31 to 30 and the character opens the next event.
    size_t n = std::min(utf8.size(), kMax);
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    // Reached when the text has nothing but continuation bytes up to the cut. Without it n would
    // stay 0 and the outer loop would never end.
    if (n == 0) n = std::min(utf8.size(), kMax);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    std::memcpy(e.text.text, utf8.data(), n);
    pushEvent(e);
    utf8.remove_prefix(n);
  }
}

void Window::simulateFocus(bool focused) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  pushEvent(e);
}

void Window::simulateClose() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  pushEvent(e);
}

}  // namespace host
