/*
 * Drives a world frame by frame, choosing each frame's time step, calling the hooks around update
 * and drawing, and presenting when there is a renderer. Pacing rests on one value, the time the
 * last frame began, which is read from the clock passed in or from a shared steady clock.
 */
#include "host/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/renderer.h"
#include "host/scene.h"
#include "host/signals.h"

namespace host {
namespace {

class SteadyClock final : public FrameClock {
 public:
  double now() override { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count(); }
  void sleepUntil(double seconds) override {
    std::this_thread::sleep_until(origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(seconds)));
  }

 private:
  const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

constexpr double kIdleSeconds = 0.05;

}  // namespace

FrameClock& steadyFrameClock() {
  static SteadyClock clock;
  return clock;
}

int64_t runFrames(World& world, Renderer* renderer, const FrameLoopOptions& options, const FrameHooks& hooks) {
  FrameClock& clock = options.clock ? *options.clock : steadyFrameClock();
  int64_t ran = 0;
  double last = clock.now();
  while ((options.frames < 0 || ran < options.frames) && !world.quitRequested() && pendingStopSignal() == 0) {
    if (options.realtime && !world.hasFocus() && !world.time().runInBackground) {
      // Out of focus and not meant to run in the background: wait until focus returns.
      if (renderer) renderer->target().idle(static_cast<int>(kIdleSeconds * 1000));
      else clock.sleepUntil(clock.now() + kIdleSeconds);
      // Moves the start point along while waiting, so time spent out of focus is not counted in
      // the next frame.
      last = clock.now();
      continue;
    }
    float dt = options.frameSeconds;
    if (options.realtime) {
      const int target = world.time().targetFrameRate;
      // The floor of 1 keeps the division below valid when the default rate is 0 or negative.
      const int rate = target > 0 ? target : std::max(1, options.defaultFrameRate);
      clock.sleepUntil(last + 1.0 / rate);
      const double now = clock.now();
      // After a 2 second stall dt is 0.25, and since last takes the uncapped time, the other 1.75
      // seconds are dropped rather than carried over.
      dt = static_cast<float>(std::min(now - last, static_cast<double>(options.maxFrameSeconds)));
      last = now;
    }
    if (hooks.beforeFrame && !hooks.beforeFrame(dt)) break;
    world.runFrame(dt);
    // Counted before the hook, so a frame that afterUpdate ends is still in the result; the first
    // index is 0.
    const int64_t frame = ran++;
    if (hooks.afterUpdate && !hooks.afterUpdate(frame)) break;
    if (renderer) {
      renderer->render(world);
      if (hooks.afterRender) hooks.afterRender();
      renderer->target().present();
    } else if (hooks.afterRender) {
      hooks.afterRender();
    }
  }
  return ran;
}

}  // namespace host
