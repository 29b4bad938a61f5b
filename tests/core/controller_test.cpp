/*
 * Feeds scripted fingers, hand-written touch lists and a mouse to a controller, one world frame at
 * a time, and checks the slots it keeps per finger id. A test queues input, runs a frame, then
 * reads the slots, where m_PrevState shows the phase that the frame has just handled. Input queued
 * before the first frame is handled in that same frame, while tests that need existing slots or
 * callbacks run an empty frame first. Later tests add a Game, which copies the active slots into
 * position arrays after the controller's update, and then exercise a pan mover in a world of its
 * own.
 */
#include "core/CGame_Controller.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/CPanPinchZoomController.h"
#include "core/Game.h"
#include "core/core_fixture.h"
#include "host/log.h"
#include "host/scene.h"

using State = CGame_Controller::_STATE;
using host::Vec2;
using host::Vec3;

namespace {

// Hands the controller exactly the touch list of each frame, for phases a
// well-behaved scripted finger never produces (an end without a beginning,
// ids outside the slots).
class RawTouches : public host::InputSource {
 public:
  // Queues one list per coming frame, first in, first out, so two calls before two frames play
  // back as two separate frames.
  void frame(std::vector<host::PlatformTouch> touches) { frames_.push_back(std::move(touches)); }
  void pump(host::Input& input) override {
    // An empty queue leaves the input as it is, so tests that use only the scripted finger are not
    // disturbed. A queued list replaces the frame's touches instead of adding to them.
    if (frames_.empty()) return;
    input.mutableTouches() = std::move(frames_.front());
    frames_.pop_front();
  }

 private:
  std::deque<std::vector<host::PlatformTouch>> frames_;
};

host::PlatformTouch touch(int32_t finger, host::TouchPhase phase, Vec2 position = {0.0f, 0.0f}, int32_t taps = 1) {
  host::PlatformTouch t;
  t.fingerId = finger;
  t.phase = phase;
  t.position = position;
  t.tapCount = taps;
  return t;
}

// The world owns the controller's object and shares ownership of both input sources, so a test can
// go on scripting them after they are added.
class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() {
    world.addInputSource(input);
    world.addInputSource(raw);
    controller = &world.createObject("Controller").addComponent<CGame_Controller>();
  }

  void frame() { world.runFrame(kFrame); }
  // The lookup is by finger id, not by order of arrival. at() makes an index outside the slots
  // throw instead of reading past the end.
  const CGame_Controller::CTouch& slot(int i) const { return controller->m_BaseTouch.at(static_cast<size_t>(i)); }

  static constexpr float kFrame = 1.0f / 60.0f;
  host::World world;
  std::shared_ptr<host::ScriptedInput> input = std::make_shared<host::ScriptedInput>();
  std::shared_ptr<RawTouches> raw = std::make_shared<RawTouches>();
  // Not owned: it dangles once the world has destroyed the controller's object.
  CGame_Controller* controller = nullptr;
};

TEST_F(ControllerTest, StartMakesTenEmptySlotsAndBecomesTheInstance) {
  frame();
  EXPECT_EQ(CGame_Controller::Instance(), controller);
  ASSERT_EQ(controller->m_BaseTouch.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(slot(i).m_iID, i);
    EXPECT_EQ(slot(i).m_State, State::None);
    EXPECT_EQ(slot(i).m_PrevState, State::None);
  }
  EXPECT_EQ(controller->Touch(), nullptr);
  EXPECT_EQ(controller->TouchData(10), nullptr);
  EXPECT_EQ(controller->TouchData(-1), nullptr);
  // A recognisable value, to show that a refused lookup leaves the output argument untouched.
  Vec2 p{7.0f, 7.0f};
  EXPECT_FALSE(controller->GetPosition(10, p));
  EXPECT_EQ(p, Vec2(7.0f, 7.0f));
}

TEST_F(ControllerTest, InstanceIsTheFirstStartedAndIsForgottenWhenDestroyed) {
  frame();
  host::ScopedLogCapture capture;
  host::SceneObject& second = world.createObject("Second");
  second.addComponent<CGame_Controller>();
  frame();
  EXPECT_EQ(CGame_Controller::Instance(), controller);

  // The second controller is still alive at this point, yet it does not take over: the instance
  // becomes null. After this frame the controller pointer must not be used.
  world.destroy(controller->object());
  frame();
  EXPECT_EQ(CGame_Controller::Instance(), nullptr);
}

// Follows one finger through its whole life. The position is cut to whole pixels while the
// direction keeps the platform's fractions, so the two cannot be derived from each other.
TEST_F(ControllerTest, SlotRunsPressingSwipingReleasedNoneOverFrames) {
  input->press(0, {100.7f, 200.2f});
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Pressing);
  EXPECT_EQ(slot(0).m_vPosition, Vec2(100.0f, 200.0f));  // whole pixels
  EXPECT_EQ(controller->Touch(), &slot(0));
  EXPECT_EQ(controller->TouchCount(), 1);

  // The distance is measured between whole-pixel positions: from (100, 200) to (130, 240) is 30
  // across and 40 down, hence 50. The direction is the unrounded (29.3, 39.8).
  input->move(0, {130.0f, 240.0f});
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Swiping);
  EXPECT_EQ(slot(0).m_vPosition, Vec2(130.0f, 240.0f));
  EXPECT_EQ(slot(0).m_vDirection, Vec2(130.0f, 240.0f) - Vec2(100.7f, 200.2f));  // the platform's own movement
  EXPECT_FLOAT_EQ(slot(0).m_fDistance, 50.0f);                                   // from where the swipe started
  // The press frame adds nothing to the held time; counting begins with the first swiping frame.
  EXPECT_FLOAT_EQ(slot(0).m_fHeldFor, kFrame);

  frame();  // held still: still swiping, still counting
  EXPECT_EQ(slot(0).m_PrevState, State::Swiping);
  EXPECT_FLOAT_EQ(slot(0).m_fHeldFor, 2 * kFrame);

  input->release(0, 2);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Released);
  EXPECT_EQ(slot(0).m_iTapCount, 2);
  EXPECT_TRUE(controller->TouchReleased());
  EXPECT_EQ(controller->Touch(), nullptr);
  EXPECT_EQ(controller->TouchCount(), 0);
  // The distance is already back to zero in the release frame, so a consumer reacting to the
  // release cannot read the swipe length here.
  EXPECT_FLOAT_EQ(slot(0).m_fDistance, 0.0f);

  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::None);
  EXPECT_TRUE(controller->TouchReleased());  // kept until a consumer clears it
}

TEST_F(ControllerTest, TwoFingersHaveSlotsOfTheirOwn) {
  input->press(0, {10.0f, 10.0f});
  input->press(1, {500.0f, 600.0f});
  frame();
  EXPECT_EQ(controller->TouchCount(), 2);
  EXPECT_EQ(controller->HowManyTouches(), 2);
  EXPECT_EQ(slot(1).m_PrevState, State::Pressing);
  EXPECT_EQ(slot(1).m_vPosition, Vec2(500.0f, 600.0f));

  // Finger 1 has not moved, yet its slot goes on to Swiping: that state means held past the press
  // frame. A released slot no longer counts as active, so the first touch becomes slot 1.
  input->release(0);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Released);
  EXPECT_EQ(slot(1).m_PrevState, State::Swiping);
  EXPECT_EQ(controller->TouchCount(), 1);
  EXPECT_EQ(controller->Touch(), &slot(1));
  EXPECT_EQ(controller->GetFirstTouch(), &slot(1));
  EXPECT_TRUE(controller->HaveWeAnyTouches());
}

// Slots are not compacted. Finger 3 stays in slot 3, and the search for the current touch passes
// over the free slots before it.
TEST_F(ControllerTest, FingerOnSlotThreeIsTheTouchWhileSlotZeroIsFree) {
  input->press(3, {40.0f, 50.0f});
  frame();
  EXPECT_EQ(controller->Touch(), &slot(3));
  EXPECT_EQ(slot(0).m_PrevState, State::None);
  Vec2 p;
  ASSERT_TRUE(controller->GetPosition(3, p));
  EXPECT_EQ(p, Vec2(40.0f, 50.0f));
}

TEST_F(ControllerTest, EndOrMoveWithoutASeenBeginningIsIgnored) {
  frame();
  // Two lists for two frames: first a stray move, then a stray end. The release flag must stay
  // false as well, or a consumer would act on a touch that never started.
  raw->frame({touch(2, host::TouchPhase::Moved, {5.0f, 5.0f})});
  raw->frame({touch(2, host::TouchPhase::Ended, {5.0f, 5.0f})});
  frame();
  frame();
  EXPECT_EQ(slot(2).m_PrevState, State::None);
  EXPECT_EQ(slot(2).m_State, State::None);
  EXPECT_FALSE(controller->TouchReleased());
}

TEST_F(ControllerTest, FingerIdsOutsideTheSlotsAreIgnored) {
  frame();
  // The valid finger 4 sits between bad ids, which shows that a bad id is skipped without ending
  // the pass. No slot is marked as failed either.
  raw->frame({touch(10, host::TouchPhase::Began), touch(-1, host::TouchPhase::Began), touch(4, host::TouchPhase::Began),
              touch(1000000, host::TouchPhase::Began)});
  frame();
  EXPECT_EQ(controller->TouchCount(), 1);
  EXPECT_EQ(slot(4).m_PrevState, State::Pressing);
  EXPECT_EQ(controller->TouchError(), nullptr);
}

TEST_F(ControllerTest, PositionsBeyondAnyIntAreClampedNotUndefined) {
  frame();
  raw->frame({touch(0, host::TouchPhase::Began, {3.0e12f, -3.0e12f})});
  frame();
  // Converting a float outside the int range is undefined in C++, hence the clamp before the cut
  // to whole pixels. The largest int, 2147483647, becomes 2147483648 as a float, so the expected
  // value goes through the same conversion.
  EXPECT_EQ(slot(0).m_vPosition.x, static_cast<float>(std::numeric_limits<int>::max()));
  EXPECT_EQ(slot(0).m_vPosition.y, static_cast<float>(std::numeric_limits<int>::min()));
}

// A cancel is reported as a release, so the slot cannot stay down for ever.
TEST_F(ControllerTest, CancelledTouchIsReleasedWithItsTapCount) {
  // Two frames take the slot past Pressing, so the cancel arrives while it is being held.
  input->press(0, {10.0f, 10.0f});
  frame();
  frame();
  input->cancel(0);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Released);
  EXPECT_EQ(slot(0).m_iTapCount, 1);
  EXPECT_TRUE(controller->TouchReleased());
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::None);
  EXPECT_EQ(controller->Touch(), nullptr);
}

TEST_F(ControllerTest, PositionEntriesPastTheActiveCountAreCleared) {
  input->press(0, {10.0f, 10.0f});
  input->press(1, {20.0f, 20.0f});
  frame();
  // What Game writes for the two fingers after the controller's update.
  controller->m_ClickedPosition[0] = {10.0f, 10.0f};
  controller->m_ClickedPosition[1] = {20.0f, 20.0f};
  controller->m_ConvertedPos[0] = {1.0f, 1.0f, 0.0f};
  controller->m_ConvertedPos[1] = {2.0f, 2.0f, 0.0f};

  // The active count falls from 2 to 1, so clearing starts at entry 1 and entry 0 keeps its
  // values. When the last finger lifts, the count is 0 and entry 0 is cleared too.
  input->release(1);
  frame();
  EXPECT_EQ(controller->m_ClickedPosition[0], Vec2(10.0f, 10.0f));  // still down: Game rewrites it
  EXPECT_EQ(controller->m_ConvertedPos[0], Vec3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(controller->m_ClickedPosition[1], Vec2(0.0f));  // the lifted finger's stale entry
  EXPECT_EQ(controller->m_ConvertedPos[1], Vec3(0.0f));

  input->release(0);
  frame();
  EXPECT_EQ(controller->m_ClickedPosition[0], Vec2(0.0f));
  EXPECT_EQ(controller->m_ConvertedPos[0], Vec3(0.0f));
}

// Turning swiping off freezes the position and the held time but not the state, which still runs
// from Pressing through Swiping to Released.
TEST_F(ControllerTest, WithoutSwipeAHeldFingerKeepsItsPressPosition) {
  controller->AllowSwipe(false);
  input->press(0, {10.0f, 10.0f});
  frame();
  input->move(0, {80.0f, 90.0f});
  frame();
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Swiping);
  EXPECT_EQ(slot(0).m_vPosition, Vec2(10.0f, 10.0f));
  EXPECT_FLOAT_EQ(slot(0).m_fHeldFor, 0.0f);
  input->release(0);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Released);
}

TEST_F(ControllerTest, EnableDisablesOnlyForZero) {
  frame();
  host::SceneObject& o = controller->object();
  struct Case {
    const char* text;
    bool enabled;
  };
  // Only the exact text "0" disables. "false", an empty text and "0,1" all enable, as the argument
  // is neither read as a truth word nor split at the comma. A "0" comes before both "false" and
  // the empty text, so those two have to switch input back on.
  for (const Case& c : {Case{"0", false}, Case{"false", true}, Case{"0", false}, Case{"", true}, Case{"0,1", true}}) {
    o.sendMessage("Enable", std::string(c.text));
    EXPECT_EQ(controller->m_InputEnabled, c.enabled) << '"' << c.text << '"';
  }

  o.sendMessage("Enable", std::string("0"));
  input->press(0, {10.0f, 10.0f});
  frame();
  EXPECT_EQ(slot(0).m_State, State::None);  // nothing at all happens
  EXPECT_EQ(controller->Touch(), nullptr);
}

// Dropping all touches sets the slots straight to None with no Released phase. ClearTouch at the
// end differs: its slot reports Released after the next frame.
TEST_F(ControllerTest, ClearAndDisableDropsTheTouchInProgress) {
  input->press(0, {10.0f, 10.0f});
  input->press(1, {20.0f, 20.0f});
  frame();
  controller->ClearAndDisable(0.5f);
  EXPECT_EQ(controller->Touch(), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(slot(i).m_PrevState, State::None);
  // The fingers are still on the glass, but a dropped touch is not picked up
  // again until a new press.
  frame();
  EXPECT_EQ(controller->Touch(), nullptr);
  EXPECT_EQ(controller->TouchCount(), 0);

  input->press(2, {5.0f, 5.0f});
  frame();
  EXPECT_EQ(controller->Touch(), &slot(2));
  controller->ClearTouch(controller->m_BaseTouch[2]);
  frame();
  EXPECT_EQ(slot(2).m_PrevState, State::Released);
}

// The mouse drives slot 0 with the same phases and whole-pixel cut as a finger: (30, 40) to (60,
// 80) is again a distance of 50.
TEST_F(ControllerTest, MousePressesEveryFrameAndReleasesWithTapCountZero) {
  controller->SetupMouseInput();
  input->mouseDown(0, {30.9f, 40.2f});
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Pressing);
  EXPECT_EQ(slot(0).m_vPosition, Vec2(30.0f, 40.0f));

  input->mouseMove({60.0f, 80.0f});
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Swiping);
  EXPECT_EQ(slot(0).m_vPosition, Vec2(60.0f, 80.0f));
  EXPECT_FLOAT_EQ(slot(0).m_fDistance, 50.0f);

  input->mouseUp(0);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::Released);
  EXPECT_EQ(slot(0).m_iTapCount, 0);
  frame();
  EXPECT_EQ(slot(0).m_PrevState, State::None);
}

TEST_F(ControllerTest, FailingCallbackMarksTheSlotAndEndsThePass) {
  frame();
  ASSERT_NE(controller->m_pTouchInput, nullptr);
  // Added after start, so it runs behind the controller's own press callback. The touch arrives as
  // a pointer that is tested before use, and only slot 1 throws.
  const int32_t id = controller->m_pTouchInput->AddPressDelegate([](ControllerTouch*& t, int, int, bool) {
    if (t && t->m_iID == 1) throw std::runtime_error("platform read failed");
  });
  host::ScopedLogCapture capture;
  raw->frame({touch(1, host::TouchPhase::Began), touch(2, host::TouchPhase::Began)});
  frame();
  EXPECT_TRUE(slot(1).m_bError);
  EXPECT_EQ(controller->TouchError(), &slot(1));
  EXPECT_EQ(slot(1).m_PrevState, State::Pressing);  // the controller's own callback ran first
  EXPECT_EQ(slot(2).m_PrevState, State::None);      // the rest of the frame is skipped
  EXPECT_TRUE(capture.contains("platform read failed"));

  // The returned id is the handle for removal, and removing it a second time reports false. With
  // the callback gone, the next press goes through and no slot is reported as failed any more.
  EXPECT_TRUE(controller->m_pTouchInput->RemovePressDelegate(id));
  EXPECT_FALSE(controller->m_pTouchInput->RemovePressDelegate(id));
  raw->frame({touch(3, host::TouchPhase::Began)});
  frame();
  EXPECT_EQ(controller->TouchError(), nullptr);
  EXPECT_EQ(slot(3).m_PrevState, State::Pressing);
}

// With Game in the scene: the controller runs first, Game then records the
// active slots from entry 0, and a lifted finger's entry does not linger.
class ControllerWithGameTest : public CoreTest {};

// The controller is created before makeGame, whose frame starts Game, and Game is then found
// holding it. Fingers 3 and 7 land in entries 0 and 1; when 3 lifts, 7 moves down to entry 0 and
// entry 1 is cleared. An entry index is therefore not a finger id.
TEST_F(ControllerWithGameTest, GameRecordsActiveSlotsFromEntryZeroAndNothingStaleRemains) {
  auto input = std::make_shared<host::ScriptedInput>();
  world.addInputSource(input);
  auto& controller = world.createObject("Controller").addComponent<CGame_Controller>();
  Game& game = makeGame();
  ASSERT_EQ(game.m_Controller.get(), &controller);

  input->press(3, {40.0f, 50.0f});
  input->press(7, {60.0f, 70.0f});
  world.runFrame(0.02f);
  EXPECT_EQ(controller.Touch(), &controller.m_BaseTouch[3]);
  EXPECT_EQ(controller.m_ClickedPosition[0], Vec2(40.0f, 50.0f));
  EXPECT_EQ(controller.m_ClickedPosition[1], Vec2(60.0f, 70.0f));
  EXPECT_NE(controller.m_ConvertedPos[1], Vec3(0.0f));

  input->release(3);
  world.runFrame(0.02f);
  EXPECT_EQ(controller.m_ClickedPosition[0], Vec2(60.0f, 70.0f));
  EXPECT_EQ(controller.m_ClickedPosition[1], Vec2(0.0f));
  EXPECT_EQ(controller.m_ConvertedPos[1], Vec3(0.0f));
}

// ---- the pan mover ----

TEST(PanPinchZoomTest, MovesFromTheStartByTheSpeedWithinTheBounds) {
  host::World world;
  host::SceneObject& a = world.createObject("A");
  host::SceneObject& b = world.createObject("B");
  a.setPosition({-1000.0f, -1000.0f, 5.0f});
  b.setPosition({-1000.0f, -1000.0f, 7.0f});
  auto& mover = world.createObject("Mover").addComponent<CPanPinchZoomController>();
  // The second value is a speed that multiplies the offset. The null entry is counted but skipped
  // when moving.
  mover.m_ObjectsToMove = {{&a, 1.0f, {}}, {&b, 2.0f, {}}, {nullptr, 1.0f, {}}};
  world.runFrame(0.02f);
  EXPECT_EQ(CPanPinchZoomController::Instance(), &mover);
  EXPECT_EQ(mover.m_ObjectCount, 3);

  // Off: nothing is recorded or moved unless forced.
  mover.SetOriginalObjectPositions();
  mover.UpdateObjectPositions({100.0f, 100.0f}, false);
  EXPECT_EQ(a.position(), Vec3(-1000.0f, -1000.0f, 5.0f));

  mover.object().sendMessage("AllowMovement", std::string("1"));
  ASSERT_TRUE(mover.m_AllowMovement);
  mover.SetOriginalObjectPositions();
  // Each offset is scaled and added to the recorded start: A goes to -1000 + 100 and -1000 - 50,
  // while B at speed 2 goes to -1000 + 200 and -1000 - 100. The depth is kept.
  mover.UpdateObjectPositions({100.0f, -50.0f}, false);
  EXPECT_EQ(a.position(), Vec3(-900.0f, -1050.0f, 5.0f));
  EXPECT_EQ(b.position(), Vec3(-800.0f, -1100.0f, 7.0f));

  // The start plus 1000 would be 0 on both axes, so the upper bounds -640 and -400 apply. The next
  // call would reach -21000 and stops at the lower bound -9280.
  mover.UpdateObjectPositions({1000.0f, 1000.0f}, false);  // from the start again, clamped
  EXPECT_EQ(a.position(), Vec3(-640.0f, -400.0f, 5.0f));
  mover.UpdateObjectPositions({-20000.0f, -20000.0f}, false);
  EXPECT_EQ(a.position(), Vec3(-9280.0f, -9280.0f, 5.0f));

  mover.UpdateFromInspectorObjectPosition({10.0f, 10.0f});  // from where it is now
  EXPECT_EQ(a.position(), Vec3(-9270.0f, -9270.0f, 5.0f));

  mover.AllowMovement("yes");  // neither "0" nor "1": unchanged
  EXPECT_TRUE(mover.m_AllowMovement);
  mover.AllowMovement("0");
  EXPECT_FALSE(mover.m_AllowMovement);
  // A zero offset puts A back at its recorded start, which shows that neither the clamped moves
  // nor the inspector move replaced that start.
  mover.UpdateObjectPositions({0.0f, 0.0f}, true);  // forced while off
  EXPECT_EQ(a.position(), Vec3(-1000.0f, -1000.0f, 5.0f));
}

}  // namespace
