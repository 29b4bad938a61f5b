/*
 * Runs a Game with a controller, a camera and scripted fingers through whole frames and checks
 * what reaches other components. A finger fills a controller slot, Game converts its position and
 * sends ProcessGenericClicks to the registered objects, and those can send message lists on to
 * further operations. Timers and drags advance on fixed steps, so a frame of zero length updates
 * input without moving them. Saved counters go through the shared preferences, which the base
 * fixture keeps in a private folder.
 */
#include <gtest/gtest.h>

#include "core/CBaseLifecycle.h"
#include "core/CCameraModifier.h"
#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "core/Util.h"
#include "core_fixture.h"
#include "host/log.h"
#include "host/random.h"

using host::Vec2;
using host::Vec3;

namespace {

// Counts "ProcessGenericClicks" and keeps the converted positions it saw.
struct ClickReceiver : host::Component {
  HOST_COMPONENT(ClickReceiver, host::Component)

 public:
  // Operations are found by the text given here, so a name used in sendMessage or a MessageData
  // must match it.
  static void describe(host::TypeBuilder<ClickReceiver>& t) {
    t.op("ProcessGenericClicks", &ClickReceiver::ProcessGenericClicks).op("Count", &ClickReceiver::Count);
  }
  int clicks = 0;
  int counted = 0;
  std::vector<Vec3> seen;
  void ProcessGenericClicks(bool) {
    ++clicks;
    // Read during the dispatch, so it shows that Game has stored the converted position before it
    // sends the click. It needs a living controller instance.
    seen.push_back(CGame_Controller::Instance()->m_ConvertedPos[0]);
  }
  void Count() { ++counted; }
};

class GameTest : public CoreTest {
 protected:
  // The controller exists before makeGame runs its frame, in which Game starts. The receiver is
  // added afterwards, and the closing frame of zero length lets it start without advancing any
  // timer.
  void SetUp() override {
    input = std::make_shared<host::ScriptedInput>();
    world.addInputSource(input);
    controller = &world.createObject("Controller").addComponent<CGame_Controller>();
    game = &makeGame();
    receiver = &world.createObject("Receiver").addComponent<ClickReceiver>();
    game->m_ProcessGenericClicks.push_back(&receiver->object());
    world.runFrame(0.0f);
  }
  // At the default length each frame carries one fixed step of 0.02 s.
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  std::shared_ptr<host::ScriptedInput> input;
  CGame_Controller* controller = nullptr;
  Game* game = nullptr;
  ClickReceiver* receiver = nullptr;
};

TEST_F(GameTest, AHeldFingerIsDispatchedEveryFrameAndEachReleasedSlotOnce) {
  input->press(0, {540, 960});  // the middle of the screen is the world origin
  frames(3);
  EXPECT_EQ(receiver->clicks, 3);
  EXPECT_NEAR(receiver->seen[0].x, 0.0f, 1e-3f);
  EXPECT_NEAR(receiver->seen[0].y, 0.0f, 1e-3f);

  // The far corner lies half a screen from the origin: 1080 - 540 = 540 and 1920 - 960 = 960.
  input->press(1, {1080, 1920});
  frames(1);
  EXPECT_EQ(controller->m_ClickedPosition[1], Vec2(1080, 1920));
  EXPECT_NEAR(controller->m_ConvertedPos[1].x, 540.0f, 1e-2f);
  EXPECT_NEAR(controller->m_ConvertedPos[1].y, 960.0f, 1e-2f);

  receiver->clicks = 0;
  // Both fingers lift in one frame, which gives two dispatches. Game then clears the release flag
  // that the controller leaves standing, so later frames send nothing.
  input->release(0);
  input->release(1);
  frames(1);
  EXPECT_EQ(receiver->clicks, 2);  // once per released slot
  EXPECT_FALSE(controller->TouchReleased());
  frames(2);
  EXPECT_EQ(receiver->clicks, 2);
}

// The earlier tap at (100, 100) would convert to (-440, -860). Getting (260, 540) instead, from
// 800 - 540 and 1500 - 960, proves that the short tap's own position was recorded before its
// release was handled.
TEST_F(GameTest, AReleaseIsTestedWhereTheFingerWasLastSeenEvenForAOneFrameTap) {
  input->press(0, {100, 100});
  frames(3);
  input->release(0);
  frames(2);
  input->press(0, {800, 1500});  // a tap of one frame somewhere else
  input->release(0);
  frames(1);
  frames(1);  // the release frame
  EXPECT_NEAR(game->PreviousPositionConverted().x, 260.0f, 1e-2f);
  EXPECT_NEAR(game->PreviousPositionConverted().y, 540.0f, 1e-2f);
  EXPECT_EQ(game->PreviousPosition(), Vec3(800, 1500, 0));
}

TEST_F(GameTest, ScreenMetricsFollowTheScaleType) {
  struct Case {
    CUIData::_ScaleType type;
    int width, height;
    float aspect, ortho0, ortho1;
  };
  // Fitting the width gives 1080 / 540 = 2, and fitting the height gives 1920 / 3840 = 0.5. In
  // both cases the camera size is half the designed height, 960.
  const Case cases[] = {
      {CUIData::_ScaleType::ScaleToFitWidth, 540, 960, 2.0f, 960.0f, 960.0f},
      {CUIData::_ScaleType::ScaleToFitHeight, 1080, 3840, 0.5f, 960.0f, 960.0f},
      // Manual: the designed size and the authored aspect; every camera gets the authored size.
      {CUIData::_ScaleType::ManualOverride, 540, 960, 1.5f, 77.0f, 77.0f},
  };
  host::Camera& second = world.createObject("SecondCamera").addComponent<host::Camera>();
  game->m_2DCameraArray.push_back(&second);
  for (const Case& c : cases) {
    world.screen() = {c.width, c.height};
    game->m_UIData.m_ScaleType = c.type;
    // Set again for each case, because the fitting types overwrite the aspect and the size that
    // the manual type has to keep.
    game->m_UIData.m_CalculatedApect = 1.5f;
    game->m_UIData.m_OrthographicSize = 77.0f;
    game->ResetCameraOrientation(1);
    world.runFrame(0.0f);
    EXPECT_FLOAT_EQ(game->m_UIData.m_CalculatedApect, c.aspect);
    EXPECT_FLOAT_EQ(game->m_2DCameraArray[0]->orthographicSize, c.ortho0);
    EXPECT_FLOAT_EQ(second.orthographicSize, c.ortho1);
  }
  // The requested orientation check has been used up by the frames above.
  EXPECT_EQ(game->m_OrientationCheck, 0);
}

// The finger never leaves the drag start point, so no drag can begin and only the double-click
// timer decides when the clicked object is forgotten.
TEST_F(GameTest, ClickStateOutlivesTheLastFingerFrameByTheDoubleClickTime) {
  input->press(0, {100, 100});
  frames(1);
  game->m_ClickSettings.m_OnClickedSprite = receiver;
  game->m_ClickSettings.m_StartDragPoint = {100, 100};
  input->release(0);
  frames(1, 0.0f);  // the release frame; no step
  EXPECT_NEAR(game->m_ClickSettings.m_InternalDoubleClickTimer, 0.2f, 1e-6f);
  frames(9);  // 0.18 s of steps
  EXPECT_TRUE(game->m_ClickSettings.m_OnClickedSprite);
  // Nine steps leave about 0.02 s of the 0.2 s. Two more steps, not one, pass the end whatever the
  // rounding.
  frames(2);
  EXPECT_FALSE(game->m_ClickSettings.m_OnClickedSprite);
  EXPECT_EQ(game->m_ClickSettings.m_InternalDoubleClickTimer, 0.0f);
}

TEST_F(GameTest, ADragStartsAfterHoldingAndMovingAndTheDraggedObjectFollows) {
  // The listener is not registered for clicks with Game, so its two counters move only through the
  // lists: counted for drag starts, clicks for drag releases.
  ClickReceiver& listener = world.createObject("Listener").addComponent<ClickReceiver>();
  MessageData start;
  start.m_Script = &listener;
  start.m_Method = "Count";
  game->m_ClickSettings.m_OnDragStartMessages.push_back(start);
  MessageData release = start;
  release.m_Method = "ProcessGenericClicks";
  game->m_ClickSettings.m_OnDragReleaseMessages.push_back(release);

  input->press(0, {100, 100});
  // A frame of zero length registers the press without adding any hold time.
  frames(1, 0.0f);
  game->m_ClickSettings.m_OnClickedSprite = receiver;
  game->m_ClickSettings.m_StartDragPoint = {100, 100};
  frames(3);  // held 0.06 s, not moved: nothing
  EXPECT_EQ(listener.counted, 0);
  input->move(0, {100, 105});
  frames(3);  // held long enough, moved 5 px < 10 px
  EXPECT_EQ(listener.counted, 0);
  input->move(0, {100, 130});
  frames(3);                       // the slot moves in the first frame's update, after its step
  EXPECT_EQ(listener.counted, 2);  // then every step while nothing is dragged

  host::SceneObject& dragged = world.createObject("Dragged");
  // Once an object is being dragged, the start list falls silent and the object follows the
  // finger, here to 130 - 960 = -830.
  game->m_ClickSettings.ObjectBeingDragged(&dragged);
  frames(1);
  EXPECT_EQ(listener.counted, 2);
  EXPECT_NEAR(dragged.position().y, 130.0f - 960.0f, 1e-2f);

  input->release(0);
  // 15 steps make 0.3 s, enough to outlast the 0.2 s double-click time after which the drag is let
  // go.
  frames(15);
  EXPECT_EQ(listener.clicks, 1);  // the release list, once, at the timer's expiry
  EXPECT_FALSE(game->m_ClickSettings.m_ObjectBeingDragged);
}

TEST_F(GameTest, DisableClickTimerCountsDownAndRejectsTextThatIsNoNumber) {
  game->object().sendMessage("DisableClickTimer", std::string("0.05"));
  EXPECT_FLOAT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.05f);
  // Two steps leave 0.01 s; the third would go below zero and stops at exactly 0.
  frames(2);
  EXPECT_GT(game->m_ClickSettings.m_DisableClickTimer, 0.0f);
  frames(1);
  EXPECT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.0f);

  host::ScopedLogCapture log;
  // The whole text must be a number. The trailing letter makes it fail, which is logged and leaves
  // the timer as it was.
  game->object().sendMessage("DisableClickTimer", std::string("0.5s"));
  EXPECT_TRUE(log.contains("DisableClickTimer"));
  EXPECT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.0f);
}

TEST_F(GameTest, FocusSecondsCountWholeSecondsDropTheRemainderAndPersist) {
  world.time().fixedStep = 0.3f;
  // One step of 0.3 s takes the timer to 1.2 s: one second is counted and the remaining 0.2 s is
  // dropped, not carried over.
  game->m_FocusTimer = 0.9f;
  const uint64_t before = game->m_TotalTimeInFocus;
  world.runFrame(0.3f);
  EXPECT_EQ(game->m_TotalTimeInFocus, before + 1);
  EXPECT_EQ(game->m_FocusTimer, 0.0f);

  world.setFocus(false);
  EXPECT_TRUE(game->IsGamePaused());
  EXPECT_EQ(host::Preferences::shared().getString("focusAppTimer"), std::to_string(before + 1));
  world.runFrame(0.3f);
  EXPECT_EQ(game->m_TotalTimeInFocus, before + 1);  // no counting out of focus

  // Losing focus saves the counter and regaining it reads it back. Text with trailing letters is
  // refused as a whole, so the result is 0 and not 12.
  host::Preferences::shared().setString("focusAppTimer", "12abc");
  host::ScopedLogCapture log;
  world.setFocus(true);
  EXPECT_FALSE(game->IsGamePaused());
  EXPECT_EQ(game->m_TotalTimeInFocus, 0u);
  EXPECT_TRUE(log.contains("focusAppTimer"));
}

TEST_F(GameTest, ThePlayedCounterStartsAtOneAndCounts) {
  game->CheckAndUpdateGamePlayerCounter();
  game->CheckAndUpdateGamePlayerCounter();
  EXPECT_EQ(host::Preferences::shared().getString("gameplayedcounter"), "2");
  // A second store opened on the same file proves that the count was written to disk and is not
  // just held in memory.
  host::Preferences reread(host::Preferences::shared().file());
  EXPECT_EQ(reread.getString("gameplayedcounter"), "2");
}

TEST_F(GameTest, CameraModifierMovesCamerasAlongItsCurvesAndReportsTheEnd) {
  host::Camera& camera = *game->m_2DCameraArray[0];
  CCameraModifier& modifier = world.createObject("Shake").addComponent<CCameraModifier>();
  modifier.m_2DCameras.push_back(&camera);
  CCameraModifier::CModifier x;
  x.m_Type = CCameraModifier::_Type::PositionX;
  // The curve climbs from 0 to 10 in 0.1 s, so two steps of 0.02 s give 4. Four more steps pass
  // the end, where the value holds at 10 and the finish message goes out once.
  x.m_DataCurve = host::Curve::linear(0.0f, 0.0f, 0.1f, 10.0f);
  modifier.m_Modifiers.push_back(x);
  ClickReceiver& done = world.createObject("Done").addComponent<ClickReceiver>();
  MessageData finished;
  finished.m_Script = &done;
  finished.m_Method = "Count";
  modifier.m_OnFinishedAnimMessages.push_back(finished);

  // Lets the new modifier start before it is played.
  frames(1);
  modifier.Play("");
  frames(2);
  EXPECT_NEAR(camera.object().position().x, 4.0f, 1e-3f);
  frames(4);  // past the curve's end, whatever the rounding of the steps
  EXPECT_NEAR(camera.object().position().x, 10.0f, 1e-3f);
  EXPECT_EQ(done.counted, 1);
  EXPECT_FALSE(modifier.m_Running);

  // With no modifiers it is finished on every step while it runs and loops.
  modifier.m_Modifiers.clear();
  modifier.m_Loop = true;
  modifier.Play("");
  frames(3);
  EXPECT_EQ(done.counted, 4);
}

// Has no Game made in advance, so a test can set one up before it starts.
class GameStart : public CoreTest {};

TEST_F(GameStart, WithoutACameraStillSeedsTheGeneratorAndMakesTheLogger) {
  host::SceneObject& object = world.createObject("Game");
  object.setActive(false);  // authored settings are in place before it lives
  Game& game = object.addComponent<Game>();
  // With both frame rate choices off, the target rate becomes 9999.
  game.m_UIData.m_Set60FPS = false;
  game.m_UIData.m_Set30FPS = false;
  object.setActive(true);
  world.runFrame(0.02f);
  EXPECT_EQ(Game::Instance(), &game);
  EXPECT_NE(game.Log(), nullptr);
  EXPECT_NE(Util::m_OriginalRandomState, 0u);
  EXPECT_EQ(world.time().targetFrameRate, 9999);
  EXPECT_TRUE(host::Preferences::shared().hasKey("focusAppTimer"));
  world.destroy(game.object());
  world.runFrame(0.0f);
  EXPECT_EQ(Game::Instance(), nullptr);  // never a dangling instance
}

// The whole spine in one scene: a finger on a receiver sends its message list,
// whose target starts a timed routine that sends another list on a later step.
struct Button : host::Component {
  HOST_COMPONENT(Button, host::Component)

 public:
  static void describe(host::TypeBuilder<Button>& t) { t.op("ProcessGenericClicks", &Button::ProcessGenericClicks); }
  MessageList m_OnClick;
  void ProcessGenericClicks(bool) {
    const CGame_Controller::CTouch* touch = CGame_Controller::Instance()->TouchData(0);
    // The slot is in Pressing for a single frame, so a held finger sends the list once even though
    // Game dispatches on every frame. The finger's position is not looked at.
    if (touch && touch->m_PrevState == CGame_Controller::_STATE::Pressing) Util::ProcessMessages(m_OnClick, this);
  }
};

// Serves as both ends of the chain: one instance rolls and reports after a delay, another records
// what it is told.
struct Tool : host::Component {
  HOST_COMPONENT(Tool, host::Component)

 public:
  static void describe(host::TypeBuilder<Tool>& t) { t.op("Roll", &Tool::Roll).op("Show", &Tool::Show); }
  MessageList m_Done;
  std::vector<int32_t> rolls;
  std::vector<std::string> shown;
  void Roll(std::string _arguments) {
    // The conversion comes first, so a text that is no number ends the operation before any roll
    // is stored or any routine started.
    const int32_t dice = host::toInt32(_arguments);
    // The upper bound is excluded, so 1 to 7 gives the faces 1 to 6.
    for (int32_t i = 0; i < dice; ++i) rolls.push_back(host::Random::range(1, 7));
    startRoutine(Settle());
  }
  host::Routine Settle() {
    co_await host::seconds(0.1);
    // The list goes out after the wait with the number of rolls as its argument, so three rolls
    // reach the label as "3".
    Util::ProcessMessages(m_Done, std::to_string(rolls.size()));
  }
  void Show(std::string _arguments) { shown.push_back(_arguments); }
};

// The roll happens in the first frame of the press. By the check for an empty label about 0.1 s
// has passed and the routine is still waiting; three more frames take it past the delay.
TEST_F(GameTest, AFingerReachesANamedOperationThroughMessageListsAndARoutine) {
  host::Random::seed(7);
  Button& button = world.createObject("RollButton").addComponent<Button>();
  game->m_ProcessGenericClicks.push_back(&button.object());
  Tool& tool = world.createObject("Dice").addComponent<Tool>();
  Tool& label = world.createObject("Label").addComponent<Tool>();
  MessageData roll;
  roll.m_Script = &tool;
  roll.m_Method = "Roll";
  roll.m_Arguments = "3";
  button.m_OnClick.push_back(roll);
  MessageData show;
  show.m_Script = &label;
  show.m_Method = "Show";
  tool.m_Done.push_back(show);

  input->press(0, {540, 200});
  frames(3);
  input->release(0);
  frames(3);
  ASSERT_EQ(tool.rolls.size(), 3u);  // one press, one roll, though held for frames
  for (int32_t r : tool.rolls) {
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 6);
  }
  EXPECT_TRUE(label.shown.empty());
  frames(3);
  EXPECT_EQ(label.shown, std::vector<std::string>{"3"});

  // A malformed argument ends that operation only; the app goes on.
  tool.rolls.clear();
  // The message is held by value in the list, so changing it here alters what the next press
  // sends.
  button.m_OnClick[0].m_Arguments = "three";
  host::ScopedLogCapture log;
  input->press(0, {540, 200});
  frames(2);
  input->release(0);
  frames(2);
  EXPECT_TRUE(tool.rolls.empty());
  EXPECT_TRUE(log.contains("three"));
}

}  // namespace
