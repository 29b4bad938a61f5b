/*
 * Drives a hidden SDL window with made-up events and checks what the world sees of them. The
 * simulate calls only queue an event; running a frame hands it to the world's input, so tests go
 * in steps of simulate, frame, check. Positions go in as window pixels from the top left and come
 * out as design pixels from the bottom left. A finger, button or key changes at most once a frame,
 * and later changes wait for the next one. The shared keyboard, the drawn picture and the window's
 * size are covered as well.
 */
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/camera.h"
#include "host/keyboard.h"
#include "host/mesh.h"
#include "host/scene.h"
#include "temp_dir.h"

using namespace host;

namespace {

using Action = Window::FingerAction;

// A window on SDL's offscreen video driver: no display needed. Events are
// pushed into SDL's queue as the platform would push them.
class WindowTest : public ::testing::Test {
 protected:
  // The same size as the design screen, so there are no bars and one window pixel is one design
  // pixel.
  void SetUp() override { open(100, 200); }
  // The keyboard is shared by the whole process; a session left open would swallow the keys of the
  // next test.
  void TearDown() override { Keyboard::shared().reset(); }

  void open(int w, int h, bool mouseAsTouch = false) {
    // The old window closes before the new one opens on the same world.
    window.reset();
    // The design size is the same whatever the window's size, so a 200 x 200 window gets bars. It
    // is set again here because a window can change it.
    world.screen() = {100, 200};
    WindowOptions options;
    options.width = w;
    options.height = h;
    options.hidden = true;
    options.vsync = false;
    options.driver = "software";
    options.mouseAsTouch = mouseAsTouch;
    std::string error;
    window = Window::open(world, options, &error);
    ASSERT_TRUE(window) << error;
  }

  // Runs one frame of a sixtieth of a second, which delivers the queued events. The result refers
  // to the world's own list and changes with the next frame, so tests keep a copy in a plain auto
  // variable.
  const std::vector<PlatformTouch>& frame() {
    world.runFrame(1.0f / 60.0f);
    return world.input().touches();
  }

  test::ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
  // Otherwise SDL backs a software window's surface with an OpenGL texture,
  // and Mesa, unloaded when the window closes, leaks what it had.
  test::ScopedEnv plainSurface{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
  // Declared before the window, so the window is destroyed first, while its world still lives.
  World world;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, TouchesArriveInDesignPixelsFromTheBottomLeft) {
  window->simulateFinger(Action::Down, 77, {10, 20});
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 0) << "platform finger ids are small numbers, whatever SDL's were";
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  // The y axis is turned over: 200 - 20 = 180.
  EXPECT_EQ(t[0].position, Vec2(10, 180));
  EXPECT_EQ(t[0].tapCount, 1);

  window->simulateFinger(Action::Move, 77, {15, 30});
  window->simulateFinger(Action::Move, 77, {20, 40});  // merged into one move
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[0].position, Vec2(20, 160));
  // Measured from the last frame, not the last event: (20 - 10, 160 - 180). The stop at (15, 30)
  // leaves no trace.
  EXPECT_EQ(t[0].deltaPosition, Vec2(10, -20));

  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(t[0].deltaPosition, Vec2(0, 0));

  window->simulateFinger(Action::Up, 77, {20, 40});
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  // An ended touch is reported for one frame and then gone.
  EXPECT_TRUE(frame().empty());
}

TEST_F(WindowTest, APressAndReleaseInOneFrameAreSeenOverTwo) {
  window->simulateFinger(Action::Down, 5, {50, 100});
  // Finger 5 has already changed in this frame, so its release waits; reported at once, the press
  // would never be seen.
  window->simulateFinger(Action::Up, 5, {50, 100});
  window->simulateFinger(Action::Down, 6, {60, 100});  // another finger is not held up
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);
  t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, TouchPhase::Stationary);
  // Finger 5 is gone after its Ended frame, and only finger 6 is left.
  EXPECT_EQ(frame().size(), 1u);
}

TEST_F(WindowTest, FingersTakeTheLowestFreeIds) {
  // Ids go by the order of the presses, not by SDL's numbers: 500 becomes 0 and 9 becomes 1.
  window->simulateFinger(Action::Down, 500, {10, 10});
  window->simulateFinger(Action::Down, 9, {90, 10});
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].position, Vec2(10, 190));
  EXPECT_EQ(t[1].fingerId, 1);
  EXPECT_EQ(t[1].position, Vec2(90, 190));

  window->simulateFinger(Action::Up, 500, {10, 10});
  // Delivers the release, after which id 0 is free for the next finger.
  frame();
  window->simulateFinger(Action::Down, 31, {50, 50});
  t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].fingerId, 0) << "the freed id is taken again";
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[1].fingerId, 1);
  EXPECT_EQ(t[1].phase, TouchPhase::Stationary);
}

TEST_F(WindowTest, LosingFocusCancelsWhatIsHeld) {
  window->simulateFinger(Action::Down, 1, {10, 10});
  window->simulateMouseButton(0, true, {20, 20});
  window->simulateKey(Key::PageDown, true);
  frame();
  EXPECT_TRUE(world.input().mouseButton(0));
  EXPECT_TRUE(world.input().key(Key::PageDown));

  // Queued like the other events: the touch, the button and the key are all let go in the frame
  // that follows.
  window->simulateFocus(false);
  auto t = frame();
  EXPECT_FALSE(world.hasFocus());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Canceled) << "its release would never come";
  EXPECT_TRUE(world.input().mouseButtonUp(0));
  EXPECT_FALSE(world.input().key(Key::PageDown));
  window->simulateFinger(Action::Up, 1, {10, 10});  // a late release of the cancelled finger is nothing
  EXPECT_TRUE(frame().empty());

  window->simulateFocus(true);
  frame();
  EXPECT_TRUE(world.hasFocus());
}

TEST_F(WindowTest, TheLetterboxIsLeftOutOfPositions) {
  open(200, 200);  // the 100 x 200 design screen sits in the middle, bars left and right
  // The scale is 1, as the height already fills the window, so each bar is (200 - 100) / 2 = 50
  // wide.
  EXPECT_FLOAT_EQ(window->letterbox().offsetX, 50.0f);
  // The design screen's top left corner: (50 - 50, 200 - 0) = (0, 200). The next finger is on the
  // opposite corner, and the third gives 10 - 50 = -40.
  window->simulateFinger(Action::Down, 1, {50, 0});
  window->simulateFinger(Action::Down, 2, {150, 200});
  window->simulateFinger(Action::Down, 3, {10, 100});
  window->simulateMouseMove({100, 100});
  const auto t = frame();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].position, Vec2(0, 200));
  EXPECT_EQ(t[1].position, Vec2(100, 0));
  EXPECT_EQ(t[2].position, Vec2(-40, 100)) << "on the bar: outside the design screen";
  EXPECT_EQ(world.input().mousePosition(), Vec2(50, 100));
}

TEST_F(WindowTest, TheMouseIsReportedAsItselfOneChangeAFrame) {
  window->simulateMouseButton(0, true, {30, 40});
  window->simulateMouseButton(0, false, {30, 40});
  window->simulateMouseButton(1, true, {30, 40});
  frame();
  // A reference, so the checks after each later frame read the new state.
  const Input& in = world.input();
  EXPECT_TRUE(in.mousePresent());
  EXPECT_EQ(in.mousePosition(), Vec2(30, 160));
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_TRUE(in.mouseButton(0)) << "held for this frame, so the controller sees the press";
  EXPECT_TRUE(in.mouseButtonDown(1)) << "the right button is another button";
  EXPECT_TRUE(in.touches().empty()) << "the controller reads the mouse itself";
  frame();
  EXPECT_TRUE(in.mouseButtonUp(0));
  EXPECT_FALSE(in.mouseButton(0));
  EXPECT_TRUE(in.mouseButton(1));

  // SDL's made-up mouse events for touches are not a second press.
  window->simulateMouseButton(0, true, {5, 5}, 1, true);
  // Had the made-up events counted, the mouse would now be at (6, 194) with its button held.
  window->simulateMouseMove({6, 6}, true);
  frame();
  EXPECT_FALSE(in.mouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vec2(30, 160));
}

TEST_F(WindowTest, MouseAsTouchMakesTheLeftButtonAFinger) {
  // Opens the window again, since the choice is made in the options at opening.
  open(100, 200, true);
  window->simulateMouseButton(0, true, {10, 10}, 2);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[0].tapCount, 2) << "SDL's click count";
  window->simulateMouseMove({20, 10});
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[0].position, Vec2(20, 190));
  window->simulateMouseButton(1, true, {20, 10});  // other buttons stay mouse buttons
  // Ends the touch, while the press of button 1 in the same frame still arrives as a mouse button.
  window->simulateMouseButton(0, false, {20, 10});
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(world.input().mouseButton(1));
}

TEST_F(WindowTest, QuickTapsInOnePlaceCountUp) {
  // Press and release take a frame each, and the count is read from the ended touch. at(0) throws
  // if no touch came, where [0] would read past the end.
  auto tap = [&](Vec2 at) {
    window->simulateFinger(Action::Down, 1, at);
    frame();
    window->simulateFinger(Action::Up, 1, at);
    return frame().at(0).tapCount;
  };
  EXPECT_EQ(tap({50, 50}), 1);
  // About two pixels away still counts as the same place, while the last tap is some 146 pixels
  // off and starts again at 1.
  EXPECT_EQ(tap({52, 51}), 2);
  EXPECT_EQ(tap({50, 50}), 3);
  EXPECT_EQ(tap({90, 190}), 1) << "far from the last tap";
}

TEST_F(WindowTest, KeysAreMappedAndRepeatsAreNoNewPresses) {
  const std::vector<Key> keys = {Key::Back, Key::Home,   Key::PageUp,    Key::PageDown, Key::End,
                                 Key::F1,   Key::Return, Key::Backspace, Key::Left,     Key::Right,
                                 Key::Up,   Key::Down,   Key::Space};
  // No keyboard session is open, so Return, Backspace and Back count as ordinary keys here.
  for (Key k : keys) {
    window->simulateKey(k, true);
    frame();
    EXPECT_TRUE(world.input().keyDown(k)) << static_cast<int>(k);
    window->simulateKey(k, true, true);
    // A repeat leaves the key held but is no second press.
    frame();
    EXPECT_FALSE(world.input().keyDown(k)) << "a repeat";
    EXPECT_TRUE(world.input().key(k));
    window->simulateKey(k, false);
    // The release shows in the next frame and this press in the one after, so neither gets lost.
    window->simulateKey(k, true);  // up and down again in one frame: one change a frame
    frame();
    EXPECT_TRUE(world.input().keyUp(k));
    frame();
    EXPECT_TRUE(world.input().keyDown(k));
    window->simulateKey(k, false);
    frame();
  }
}

TEST_F(WindowTest, TheOnScreenKeyboardIsTheWindowsTextInput) {
  auto session = Keyboard::shared().open("ab");
  frame();
  window->simulateText("cé");
  frame();
  EXPECT_EQ(world.input().typedText(), "cé");
  EXPECT_EQ(session->text(), "abcé");
  window->simulateKey(Key::Backspace, true);
  // The press takes the "é", two bytes in UTF-8, and the repeat takes the "c". For text a repeat
  // does count, unlike for keyDown.
  window->simulateKey(Key::Backspace, true, true);  // a held Backspace deletes on
  frame();
  EXPECT_EQ(session->text(), "ab") << "whole characters, not bytes";
  EXPECT_EQ(session->status(), KeyboardStatus::Visible);
  window->simulateKey(Key::Return, true);
  frame();
  EXPECT_EQ(session->status(), KeyboardStatus::Done);
  EXPECT_FALSE(Keyboard::shared().visible());

  auto second = Keyboard::shared().open("x");
  // Cancelling ends the session but leaves its text as it was.
  window->simulateKey(Key::Back, true);
  frame();
  EXPECT_EQ(second->status(), KeyboardStatus::Canceled);
  EXPECT_EQ(second->text(), "x");
  EXPECT_FALSE(world.input().keyDown(Key::Back)) << "Escape closed the keyboard and is not also Back";
}

TEST_F(WindowTest, ClosingTheWindowQuitsTheWorld) {
  // Closing only asks the world to quit; the frame still runs to its end.
  window->simulateClose();
  frame();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(WindowTest, TheWindowShowsTheDesignScreenLetterboxed) {
  open(200, 200);
  SceneObject& cam = world.createObject("Camera");
  cam.setPosition({50, 100, -10});
  auto& camera = cam.addComponent<Camera>();
  camera.orthographicSize = 100;
  camera.background = {0, 0, 1, 1};
  Renderer renderer(*window);
  renderer.render(world);
  std::string error;
  // Read before present(), because SDL may discard the drawn picture once it is shown.
  const auto picture = window->readPixels(&error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(window->driver(), "software");
  // The bars cover x below 50 and from 150 on, so 25 and 175 lie in them and stay black, while 100
  // shows the camera's blue background.
  EXPECT_EQ(picture->pixel(25, 100), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(picture->pixel(100, 100), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(picture->pixel(175, 100), (Rgba8{0, 0, 0, 255}));
  window->present();
}

// ---- the keyboard on its own ------------------------------------------------------------

TEST(Keyboard, OneKeyboardAtATimeAndNothingWhenClosed) {
  Keyboard& k = Keyboard::shared();
  // This test has no fixture to clean up for it, so it starts from a closed keyboard.
  k.reset();
  k.type("lost");  // nothing open: nothing happens
  k.backspace();
  k.submit();
  EXPECT_FALSE(k.visible());

  auto first = k.open("ü");
  auto second = k.open("");
  EXPECT_EQ(first->status(), KeyboardStatus::Canceled) << "opening another closes the first";
  EXPECT_EQ(k.current(), second);
  // Two characters in four bytes: the first backspace takes the "a", the second the whole "€", and
  // the third finds nothing.
  k.type("€a");
  k.backspace();
  k.backspace();
  k.backspace();  // past the start: stays empty
  EXPECT_EQ(second->text(), "");
  k.type("ok");
  // Ends the session with a status of its own, so that losing the focus can be told from
  // cancelling; the typed text is kept.
  k.loseFocus();
  EXPECT_EQ(second->status(), KeyboardStatus::LostFocus);
  EXPECT_EQ(second->text(), "ok");
  // A closed session keeps its text, and nothing typed later reaches it.
  EXPECT_EQ(first->text(), "ü");
}

}  // namespace

// ---- the window's size ----------------------------------------------------------

// The screen takes the window's size when it changes (the scene is laid out
// on the window's shape); a size of no pixels keeps the last one.
TEST_F(WindowTest, AResizedWindowResizesTheScreenButNotToNothing) {
  // The new size reaches the screen in the frame, not at the call.
  auto sizeEvent = [&](int w, int h) {
    window->simulateSizeChange(w, h);
    frame();
  };
  sizeEvent(300, 160);
  EXPECT_EQ(world.screen().width, 300);
  EXPECT_EQ(world.screen().height, 160);
  sizeEvent(0, 0);
  // One side without pixels spoils the whole size: the 90 is not taken on its own.
  sizeEvent(-4, 90);
  EXPECT_EQ(world.screen().width, 300);
  EXPECT_EQ(world.screen().height, 160);
  window->resize(120, 260);
  frame();
  // Compared with what the window reports instead of 120 x 260, since the platform may grant
  // another size.
  EXPECT_EQ(world.screen().width, window->windowWidth());
  EXPECT_EQ(world.screen().height, window->windowHeight());
}
