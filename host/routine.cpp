#include "host/routine.h"

namespace host {

bool Routine::ready() const {
  if (done()) return false;
  const Wait& w = handle_.promise().wait;
  if (const auto* s = std::get_if<WaitSeconds>(&w)) return routineClockNow() >= s->until;
  if (const auto* u = std::get_if<WaitUntil>(&w)) return !u->condition || u->condition();
  return true;  // a frame wait, or none
}

void Routine::resume() {
  if (done()) return;
  // Only the local handle is used after resuming: the body may start other
  // routines, and nothing here may touch this object's storage afterwards.
  auto h = handle_;
  h.promise().wait = std::monostate{};
  h.resume();
  if (h.promise().failure) {
    auto failure = std::exchange(h.promise().failure, nullptr);
    std::rethrow_exception(failure);
  }
}

void Routine::rethrowFailure() {
  if (handle_ && handle_.promise().failure) {
    auto failure = std::exchange(handle_.promise().failure, nullptr);
    std::rethrow_exception(failure);
  }
}

}  // namespace host
