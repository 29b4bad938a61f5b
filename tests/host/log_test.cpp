/*
 * Checks that log lines reach stderr and the registered hooks, one after another and from several
 * threads. ScopedLogCapture collects lines and keeps them off stderr while it lives, so most tests
 * can examine output without printing it. Hooks are known by the id addLogHook returns and stay
 * until removed with it.
 */
#include "host/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace host {
namespace {

TEST(Log, CaptureSeesLevelAndTextOfEachLine) {
  ScopedLogCapture capture;
  logInfo("plain line");
  logWarning("careful");
  logError("broken, value=3");
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_EQ(lines[0].text, "plain line");
  EXPECT_EQ(lines[1].level, LogLevel::Warning);
  EXPECT_EQ(lines[2].text, "broken, value=3");
  EXPECT_TRUE(capture.contains("value=3"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "broken"));
  EXPECT_FALSE(capture.contains(LogLevel::Info, "broken"));
  EXPECT_FALSE(capture.contains("absent"));
}

TEST(Log, CaptureSilencesStderrAndRestoresIt) {
  ASSERT_TRUE(stderrLogging());
  {
    ScopedLogCapture outer;
    EXPECT_FALSE(stderrLogging());
    {
      ScopedLogCapture inner;
      logInfo("both see this");
      EXPECT_TRUE(inner.contains("both see this"));
    }
    // The end of the inner capture must not switch stderr back on while the outer one is still
    // alive.
    EXPECT_FALSE(stderrLogging());
    EXPECT_TRUE(outer.contains("both see this"));
  }
  EXPECT_TRUE(stderrLogging());
}

TEST(Log, StderrGetsPrefixedLines) {
  // A ScopedLogCapture would silence stderr, so the stream itself is captured here.
  testing::internal::CaptureStderr();
  logInfo("hello");
  logWarning("low fuel");
  logError("out of fuel");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "hello\n[warning] low fuel\n[error] out of fuel\n");
}

TEST(Log, HooksMayAddAndRemoveHooksWhileCalled) {
  ScopedLogCapture capture;
  std::vector<int> added;
  int selfId = 0;
  int calls = 0;
  // The hook holds selfId by reference because its id is known only after addLogHook returns,
  // before the first line is logged.
  selfId = addLogHook([&](LogLevel, std::string_view) {
    ++calls;
    removeLogHook(selfId);
    added.push_back(addLogHook([](LogLevel, std::string_view) {}));
  });
  logInfo("first");
  // By now the hook has removed itself and only the empty one it added remains, so calls stays at
  // 1.
  logInfo("second");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(added.size(), 1u);
  for (int id : added) removeLogHook(id);
  EXPECT_EQ(capture.lines().size(), 2u);
}

TEST(Log, ConcurrentLoggingLosesNoLines) {
  ScopedLogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) logInfo("worker line");
    });
  }
  // Adding and removing hooks at the same time must be safe too.
  for (int i = 0; i < 100; ++i) removeLogHook(addLogHook([](LogLevel, std::string_view) {}));
  // Join before counting, so that all 4 * 200 = 800 lines have been logged.
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.lines().size(), 800u);
}

}  // namespace
}  // namespace host
