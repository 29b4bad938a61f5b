/*
 * Checks how runFrames paces, measures, counts and ends frames, using a clock that moves only when
 * told to. The loop reads and sleeps on that clock while the Work component advances it during
 * updates, so exact timings can be expected without real waiting. Real-time runs take frame times
 * from the clock; flat-out runs use the fixed frameSeconds and leave the clock alone. Hooks, a
 * frame limit or a stop signal end a run, and the returned count tells how many frames were
 * updated.
 */
#include "host/frame_loop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "host/scene.h"
#include "host/signals.h"

namespace {

using namespace host;

// Time passes only when the loop sleeps or a frame "works".
class TestClock final : public FrameClock {
 public:
  // A start other than zero shows that the loop works with differences, not with absolute time.
  double t = 100.0;
  std::vector<double> sleeps;
  double now() override { return t; }
  void sleepUntil(double seconds) override {
    sleeps.push_back(seconds);
    // The argument is a point in time, not a duration; one already past leaves the clock alone, so
    // time never runs backwards.
    if (seconds > t) t = seconds;
  }
};

// Each update takes the next of its work times off the test clock and
// records the frame time the world gave it.
struct Work : Component {
  HOST_COMPONENT(Work, Component)

 public:
  static void describe(TypeBuilder<Work>&) {}
  TestClock* clock = nullptr;
  std::vector<double> seconds;
  std::vector<float> frameTimes;
  void onUpdate() override {
    // The frame time is recorded before the work is done, so the work of frame i shows up in the
    // frame time of frame i + 1.
    frameTimes.push_back(world().time().frameTime);
    const size_t i = frameTimes.size() - 1;
    // Past the end of the list a frame costs nothing, and the clock pointer is not touched.
    if (i < seconds.size()) clock->t += seconds[i];
  }
};

class FrameLoopTest : public ::testing::Test {
 protected:
  World world;
  TestClock clock;
  // World must be declared above this member, since members are initialised in order and this one
  // creates an object in it.
  Work& work = world.createObject("work").addComponent<Work>();
  FrameLoopOptions options;
  FrameLoopTest() {
    work.clock = &clock;
    options.clock = &clock;
    options.realtime = true;
  }
};

TEST_F(FrameLoopTest, RealTimeFramesArePacedToTheTargetAndMeasured) {
  struct Case {
    const char* what;
    int target;
    std::vector<double> work;       // seconds each frame's update takes
    std::vector<float> frameTimes;  // what the frames after the first see
  };
  // With a period of 1/60, work of 0.05 overruns it, so the next frame sees 0.05. Work of 2.0 is
  // cut to 0.25. At 30 a second, work of 0.01 is topped up by sleeping to 1/30.
  const Case cases[] = {
      {"30 a second, idle frames", 30, {0, 0, 0, 0}, {1 / 30.f, 1 / 30.f, 1 / 30.f}},
      {"work within the period is slept off", 30, {0.01, 0.02, 0.0, 0}, {1 / 30.f, 1 / 30.f, 1 / 30.f}},
      {"a target of -1 paces at 60", -1, {0, 0, 0, 0}, {1 / 60.f, 1 / 60.f, 1 / 60.f}},
      {"a target of 0 paces at 60", 0, {0, 0, 0, 0}, {1 / 60.f, 1 / 60.f, 1 / 60.f}},
      {"a slow frame is measured, not slept for", 60, {0.05, 0.1, 0, 0}, {0.05f, 0.1f, 1 / 60.f}},
      {"a stall is capped at a quarter second", 60, {2.0, 0.3, 0, 0}, {0.25f, 0.25f, 1 / 60.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own world and clock, so game time and recorded frames start from nothing.
    World w;
    TestClock tc;
    Work& wk = w.createObject("work").addComponent<Work>();
    wk.clock = &tc;
    wk.seconds = c.work;
    w.time().targetFrameRate = c.target;
    FrameLoopOptions o;
    o.clock = &tc;
    o.realtime = true;
    o.frames = static_cast<int64_t>(c.work.size());
    const double start = tc.t;
    EXPECT_EQ(runFrames(w, nullptr, o), o.frames);
    ASSERT_EQ(wk.frameTimes.size(), c.work.size());
    const int rate = c.target > 0 ? c.target : 60;
    EXPECT_NEAR(wk.frameTimes[0], 1.0 / rate, 1e-6) << "the first frame waits one period";
    for (size_t i = 0; i < c.frameTimes.size(); ++i) EXPECT_NEAR(wk.frameTimes[i + 1], c.frameTimes[i], 1e-5) << i + 1;
    // Game time is the sum of the frame times, never the stall itself.
    double sum = 0;
    for (float f : wk.frameTimes) sum += f;
    EXPECT_NEAR(w.time().time, sum, 1e-5);
    // Only a lower bound holds here: in the stall case the clock moves about 2.33 seconds while
    // game time grows by about 0.53.
    EXPECT_GE(tc.t - start, sum - 1e-5);
  }
}

TEST_F(FrameLoopTest, AFlatOutRunNeitherSleepsNorMeasures) {
  options.realtime = false;
  options.frameSeconds = 0.05f;
  options.frames = 3;
  // The updates take 6 seconds of clock time in all, yet each frame must still see 0.05.
  work.seconds = {1.0, 2.0, 3.0};
  EXPECT_EQ(runFrames(world, nullptr, options), 3);
  EXPECT_EQ(work.frameTimes, (std::vector<float>{0.05f, 0.05f, 0.05f}));
  EXPECT_TRUE(clock.sleeps.empty());

  world.setFocus(false);
  world.time().runInBackground = false;
  options.frames = 2;
  EXPECT_EQ(runFrames(world, nullptr, options), 2) << "a flat-out run never waits for focus";
}

TEST_F(FrameLoopTest, OutOfFocusARealTimeRunIdlesUntilFocusReturns) {
  world.setFocus(false);
  world.time().runInBackground = false;
  // Focus comes back once half a second has been idled away.
  struct Refocus final : FrameClock {
    TestClock& inner;
    World& world;
    Refocus(TestClock& c, World& w) : inner(c), world(w) {}
    double now() override { return inner.now(); }
    void sleepUntil(double s) override {
      inner.sleepUntil(s);
      if (inner.t >= 100.5 && !world.hasFocus()) world.setFocus(true);
    }
  } refocus(clock, world);
  options.clock = &refocus;
  options.frames = 1;
  EXPECT_EQ(runFrames(world, nullptr, options), 1);
  // From 100 to 100.5 in steps of 0.05 takes ten sleeps; fewer would mean longer steps and a later
  // reaction to focus.
  EXPECT_GE(clock.sleeps.size(), 10u) << "idled in steps of 50 ms";
  ASSERT_EQ(work.frameTimes.size(), 1u);
  EXPECT_NEAR(work.frameTimes[0], 1 / 60.f, 1e-6) << "the idle time is not game time";
}

TEST_F(FrameLoopTest, HooksRunInOrderAndEitherCanEndTheRun) {
  options.realtime = false;
  std::vector<std::string> calls;
  FrameHooks hooks;
  hooks.beforeFrame = [&](float dt) {
    calls.push_back("before " + std::to_string(dt == options.frameSeconds));
    // A full frame adds three entries, so the third beforeFrame adds the seventh and returns
    // false. That frame is neither updated nor counted, which leaves a result of 2.
    return calls.size() < 7;  // the third frame's beforeFrame ends the run
  };
  hooks.afterUpdate = [&](int64_t frame) {
    calls.push_back("update " + std::to_string(frame));
    return true;
  };
  hooks.afterRender = [&] { calls.push_back("render"); };
  EXPECT_EQ(runFrames(world, nullptr, options, hooks), 2);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"before 1", "update 0", "render", "before 1", "update 1", "render", "before 1"}));
  EXPECT_EQ(work.frameTimes.size(), 2u);

  calls.clear();
  // Frame numbers start again at 0 with each run. Frame 0 goes on to render; frame 1 stops the run
  // before rendering, hence a single "render" entry.
  hooks.afterUpdate = [&](int64_t frame) { return frame < 1; };
  // An empty hook is allowed and is simply skipped.
  hooks.beforeFrame = {};
  EXPECT_EQ(runFrames(world, nullptr, options, hooks), 2) << "the frame that ends the run is counted, not drawn";
  EXPECT_EQ(calls, (std::vector<std::string>{"render"}));
}

TEST_F(FrameLoopTest, AStopSignalEndsTheRunAfterTheFrameItArrivedIn) {
  // The handlers must be in place before the raise below, since the default action of SIGTERM
  // would end the test process.
  installStopSignalHandlers();
  options.realtime = false;
  FrameHooks hooks;
  hooks.afterUpdate = [](int64_t frame) {
    // The handler has run by the time raise returns, and the hook still returns true, so only the
    // signal can stop the run. Frames 0, 1 and 2 make 3.
    if (frame == 2) std::raise(SIGTERM);
    return true;
  };
  EXPECT_EQ(runFrames(world, nullptr, options, hooks), 3);
  EXPECT_EQ(pendingStopSignal(), SIGTERM);
  EXPECT_FALSE(world.quitRequested()) << "the app quits itself, as it does after any run";
  EXPECT_EQ(runFrames(world, nullptr, options), 0) << "a pending signal runs no more frames";
  // The pending signal outlasts the run, so without this reset a later runFrames in the same
  // process would run no frames.
  resetStopSignalForTesting();
  EXPECT_EQ(pendingStopSignal(), 0);
}

}  // namespace
