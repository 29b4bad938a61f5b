#pragma once
// Timed routines: C++20 coroutines that a component starts and the world
// resumes once per frame, after the frame update.
//
//   host::Routine CFoo::blink() {
//     while (true) {
//       co_await host::seconds(0.5f);
//       toggle();
//     }
//   }
//   ...  startRoutine(blink());
//
// A routine runs at once up to its first co_await. It can wait one frame
// (nextFrame), a number of seconds of game time (seconds) or until a
// condition holds, checked once per frame (until). It ends when its body
// returns, when its component is destroyed or its object is deactivated, or
// when the component stops it. A failure inside a routine is logged with the
// object and ends that routine only.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace host {

struct WaitFrame {};
struct WaitSeconds {
  double until = 0.0;  // the world's time at which the wait ends
};
struct WaitUntil {
  std::function<bool()> condition;
};
using Wait = std::variant<std::monostate, WaitFrame, WaitSeconds, WaitUntil>;

double routineClockNow();  // the current world's game time in seconds

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr failure;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // True when its wait is over; the world then calls resume().
  bool ready() const;
  // Resumes up to the next co_await; rethrows a failure of the body.
  void resume();
  // Rethrows a failure the body had before its first wait.
  void rethrowFailure();

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class W>
struct WaitAwaiter {
  W wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter<WaitFrame> nextFrame() { return {WaitFrame{}}; }
inline detail::WaitAwaiter<WaitSeconds> seconds(double duration) { return {WaitSeconds{routineClockNow() + duration}}; }
// Name the wait before awaiting it when its condition captures something
// that owns memory: GCC 12 destroys the temporaries of
// `co_await until([ptr] {...})` twice, freeing what the lambda holds.
//   auto done = host::until([request] { return request->isDone(); });
//   co_await std::move(done);
inline detail::WaitAwaiter<WaitUntil> until(std::function<bool()> condition) {
  return {WaitUntil{std::move(condition)}};
}

}  // namespace host
