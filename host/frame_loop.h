#pragma once
// The frame loop: runs frames of a world until a count is reached, the world
// asks to quit, a hook ends the run or a stop signal arrives (host/signals.h),
// rendering and presenting each frame. It is the app's loop and the tests':
// the same code runs in both, so what the tests check is what ships.
//
// Frame time. A flat-out run gives every frame options.frameSeconds. A real
// time run sleeps until one frame period (1 / Time::targetFrameRate; 60 a
// second for a target of 0 or -1, the platform's default) has passed since
// the last frame began, then measures the time since: that is the frame
// time, capped at maxFrameSeconds, so a stall (a debugger, a suspended
// laptop) does not replay seconds of game time at once. A frame that takes
// longer than its period is not slept for.
//
// Focus. A real time run out of focus whose world does not run in the
// background waits in the target's idle (a window handles its events there,
// so focus can return), 50 ms at a time, and runs no frames; a flat-out run
// never waits.
//
// The clock is a parameter so the tests drive the pacing on a clock of
// their own: no real time passes in them.
//
// Each frame:
//   1. hooks.beforeFrame(frame time)  (false ends the run; the script runner)
//   2. World::runFrame(frame time)
//   3. hooks.afterUpdate(frame index) (false ends the run before drawing)
//   4. Renderer::render (when a renderer is given)
//   5. hooks.afterRender()            (screenshots and dumps of the frame)
//   6. the target presents

#include <cstdint>
#include <functional>

namespace host {

class World;
class Renderer;

// Where the loop reads the time and waits: the steady clock, or a test's.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds from any fixed origin; never goes back.
  virtual double now() = 0;
  // Returns once now() >= seconds (at once when it already is).
  virtual void sleepUntil(double seconds) = 0;
};

// std::chrono::steady_clock and std::this_thread::sleep_until.
FrameClock& steadyFrameClock();

struct FrameLoopOptions {
  int64_t frames = -1;                // -1: until the world asks to quit
  bool realtime = false;              // paced to the target frame rate; frame time as measured
  float frameSeconds = 1.0f / 60.0f;  // the frame time of a run that is not real time
  float maxFrameSeconds = 0.25f;      // the most a real time frame advances the game
  int defaultFrameRate = 60;          // a real time run's pace for a target of 0 or -1
  FrameClock* clock = nullptr;        // the steady clock when none
};

struct FrameHooks {
  std::function<bool(float frameSeconds)> beforeFrame;
  std::function<bool(int64_t frame)> afterUpdate;
  std::function<void()> afterRender;
};

// Returns the number of frames run (frames that a hook ended before their
// update are not counted).
int64_t runFrames(World& world, Renderer* renderer, const FrameLoopOptions& options, const FrameHooks& hooks = {});

}  // namespace host
