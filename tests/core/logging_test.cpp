/*
 * Drives the static logging state through Util::Log and Logging::Message and reads it back from
 * the captured host log, the stored m_LogText lines and the overlay labels. A line needs a Game,
 * whose m_LogSettings decide whether it is written and whether it also goes on screen;
 * m_TextOffset then picks the first stored line to draw. That state outlives a test, so the
 * fixture resets it before and after. The last tests cover CDebugTimer, which formats a span and
 * logs it by the same route.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CDebugTimer.h"
#include "core/Logging.h"
#include "core/Util.h"
#include "core_fixture.h"
#include "host/log.h"

using LogType = Logging::_LogType;

namespace {

class LoggingTest : public CoreTest {
 protected:
  LoggingTest() { Logging::ResetForTesting(); }
  ~LoggingTest() override { Logging::ResetForTesting(); }

  // A started Game whose log lets every category through, on a screen of
  // the given height (which decides how many on-screen lines fit).
  Game& startGame(int screenHeight = 1920) {
    // The slot count is worked out from this height when the Game is made and then stays fixed, so
    // the order matters.
    world.screen().height = screenHeight;
    Game& game = makeGame();
    // Sets bits 0 to 15; a type of 16 or more is refused whatever the mask.
    game.m_LogSettings.m_LogTypes = 0xFFFFu;
    game.m_UIData.m_ShowFPS = false;
    return game;
  }

  std::vector<host::OverlayLabel> frame() {
    world.runFrame(0.016f);
    return world.overlay().labels();
  }

  host::ScopedLogCapture capture;
};

TEST_F(LoggingTest, OnlyTheCategoriesWhoseBitIsSetPass) {
  Game& game = startGame();
  game.m_LogSettings.m_LogTypes = (1u << 0) | (1u << 10);
  for (int t = 0; t < Logging::kLogTypeCount; ++t)
    Util::Log(nullptr, "line " + std::to_string(t), nullptr, static_cast<LogType>(t));

  EXPECT_EQ(Logging::m_LogText, (std::vector<std::string>{"line 0", "line 10"}));
  std::vector<std::string> written;
  for (const auto& line : capture.lines())
    if (line.text.rfind("line ", 0) == 0) written.push_back(line.text);
  EXPECT_EQ(written, (std::vector<std::string>{"line 0", "line 10"}));
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "line 10"));
}

TEST_F(LoggingTest, TypesOutsideTheEnumerationNeverPass) {
  Game& game = startGame();
  // With all 32 bits set, the refusal of 16 and 31 must come from a range check and not from the
  // mask; -1 must be caught before it serves as a shift count.
  game.m_LogSettings.m_LogTypes = ~0u;
  EXPECT_TRUE(Logging::isLogAllowed(LogType::Misc));
  EXPECT_FALSE(Logging::isLogAllowed(static_cast<LogType>(16)));
  EXPECT_FALSE(Logging::isLogAllowed(static_cast<LogType>(31)));
  EXPECT_FALSE(Logging::isLogAllowed(static_cast<LogType>(-1)));
}

TEST_F(LoggingTest, SwitchesAndContext) {
  // No Game: nothing at all.
  Util::Log(nullptr, "before game", nullptr, LogType::General);
  EXPECT_FALSE(capture.contains("before game"));

  Game& game = startGame();
  host::SceneObject& parent = world.createObject("Panel");
  host::SceneObject& button = world.createObject("Button", &parent);
  Util::Log(nullptr, "pressed", &button, LogType::Warning);
  // The host log line carries the object's path, while the text stored for the screen is the bare
  // message.
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "Panel/Button: pressed"));
  EXPECT_EQ(Logging::m_LogText, std::vector<std::string>{"pressed"});

  game.m_LogSettings.m_OnScreen = false;
  Util::Log(nullptr, "console only", nullptr, LogType::General);
  EXPECT_TRUE(capture.contains(host::LogLevel::Info, "console only"));
  EXPECT_EQ(Logging::m_LogText.size(), 1u);

  game.m_LogSettings.m_Enabled = false;
  Util::Log(nullptr, "switched off", nullptr, LogType::Error);
  EXPECT_FALSE(capture.contains("switched off"));

  game.m_LogSettings = Game::CLoggingData{};
  Util::Log(nullptr, "default set", nullptr, LogType::General);
  EXPECT_FALSE(capture.contains("default set"));
}

TEST_F(LoggingTest, SlotsFitTheScreenAndTheViewFollowsTheNewestLine) {
  Game& game = startGame(100);  // 5 lines fit
  ASSERT_EQ(Logging::m_pLogs.size(), 5u);
  EXPECT_EQ(Logging::m_pLogs[3].m_Rect, (host::Rect{0.0f, 3.0f * (16 + 5), 800.0f, 16.0f}));
  EXPECT_EQ(Logging::m_pStyle.fontSize, game.m_LogSettings.m_GenericFontSize);

  for (int i = 0; i < 7; ++i) Util::Log(nullptr, "L" + std::to_string(i), nullptr, LogType::General);
  // Seven lines in five slots: the view starts at 7 - 5 = 2 and shows L2 to L6.
  EXPECT_EQ(Logging::m_TextOffset, 2);

  const auto labels = frame();
  ASSERT_EQ(labels.size(), 5u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].text, "L" + std::to_string(i + 2));
    EXPECT_EQ(labels[i].rect, Logging::m_pLogs[i].m_Rect);
  }

  Logging::m_Locked = true;
  Util::Log(nullptr, "L7", nullptr, LogType::General);
  EXPECT_EQ(Logging::m_TextOffset, 2);

  game.m_LogSettings.m_OnScreen = false;
  EXPECT_TRUE(frame().empty());
}

TEST_F(LoggingTest, SlotCountRoundsUpAndScreenDivIsFixedOnFirstUse) {
  startGame(110);  // 5.5 lines
  EXPECT_EQ(Logging::m_pLogs.size(), 6u);
  world.screen().height = 2000;
  // Constructing another Logging at height 2000 must not recompute: 110 / 20 = 5.5 stays, rounded
  // up to 6 slots.
  Logging again;
  EXPECT_FLOAT_EQ(Logging::m_ScreenDiv, 5.5f);
  EXPECT_EQ(Logging::m_pLogs.size(), 6u);
}

TEST_F(LoggingTest, Keys) {
  Game& game = startGame(100);
  auto keys = std::make_shared<host::ScriptedInput>();
  world.addInputSource(keys);
  for (int i = 0; i < 9; ++i) Logging::Message("M" + std::to_string(i), nullptr, LogType::General);
  ASSERT_EQ(Logging::m_TextOffset, 4);

  // Page Up and Page Down repeat every frame while held, within the lines.
  keys->keyDown(host::Key::PageUp);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(Logging::m_TextOffset, 0);
  keys->keyUp(host::Key::PageUp);
  keys->keyDown(host::Key::PageDown);
  // Paging down stops at 9, one past the last line; End goes to the last line itself, 9 - 1 = 8,
  // which leaves a single label.
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(Logging::m_TextOffset, 9);
  keys->keyUp(host::Key::PageDown);
  keys->keyDown(host::Key::End);
  const auto labels = frame();
  EXPECT_EQ(Logging::m_TextOffset, 8);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "M8");
  keys->keyUp(host::Key::End);

  // Home toggles the lock once per 0.32 s while held.
  keys->keyDown(host::Key::Home);
  frame();
  EXPECT_TRUE(Logging::m_Locked);
  for (int i = 0; i < 10; ++i) frame();  // 0.16 s
  EXPECT_TRUE(Logging::m_Locked);
  // 25 frames after the first toggle, 0.4 s have passed: more than one 0.32 s wait but less than
  // two, so the lock flips back once.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_FALSE(Logging::m_Locked);
  keys->keyUp(host::Key::Home);

  for (int i = 0; i < 25; ++i) frame();
  keys->keyDown(host::Key::F1);
  // The key is handled before the overlay is drawn, so the same frame is already empty.
  EXPECT_TRUE(frame().empty());
  EXPECT_FALSE(game.m_LogSettings.m_OnScreen);
}

TEST_F(LoggingTest, EndOnAnEmptyLogStaysAtTheStart) {
  startGame(100);
  auto keys = std::make_shared<host::ScriptedInput>();
  world.addInputSource(keys);
  // The last line's index would be 0 - 1 = -1 here; the offset is held at 0, so the first line to
  // arrive is drawn.
  keys->keyDown(host::Key::End);
  frame();
  EXPECT_EQ(Logging::m_TextOffset, 0);
  Logging::Message("first", nullptr, LogType::General);
  const auto labels = frame();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "first");
}

TEST(DebugTimer, SpansPrintLikeATimeSpan) {
  using namespace std::chrono;
  // The fraction has seven digits, in ticks of 100 ns, and is left out when it is zero. 26 hours
  // become one day and 02 hours, and 500 ns become 5 ticks.
  const std::vector<std::pair<nanoseconds, std::string>> cases{
      {nanoseconds(1'234'567'000), "00:00:01.2345670"},
      {nanoseconds(0), "00:00:00"},
      {seconds(59), "00:00:59"},
      {hours(26) + minutes(3) + seconds(4) + nanoseconds(500), "1.02:03:04.0000005"},
      {-milliseconds(1500), "-00:00:01.5000000"},
      {nanoseconds(99), "00:00:00"},  // below one tick
  };
  for (const auto& [span, text] : cases) EXPECT_EQ(CDebugTimer::FormatTimeSpan(span), text);
}

TEST_F(LoggingTest, DebugTimerLogsTheSpan) {
  Game& game = startGame();
  game.m_LogSettings.m_LogTypes = 1u;
  CDebugTimer::StartTimer();
  CDebugTimer::StopTimer("load");
  // The measured time varies, so the text is matched only up to the tens of seconds: a span under
  // 10 s passes.
  EXPECT_TRUE(capture.contains(host::LogLevel::Info, "[ load ] [ Time Difference 00:00:0"));
  ASSERT_EQ(Logging::m_LogText.size(), 1u);
  EXPECT_EQ(Logging::m_LogText[0].back(), ']');
}

}  // namespace
