/*
 * Each accepted call becomes a request that goes through record(), the one place that adds to the
 * list and advances the count, so a refused call changes neither.
 */
#include "host/vibration.h"

#include <utility>

namespace host {

std::string VibrationRequest::describe() const {
  switch (kind) {
    case Kind::Default: return "vibrate";
    case Kind::Duration: return "vibrate " + std::to_string(milliseconds);
    case Kind::Cancel: return "cancel";
    // Pattern leaves the switch because its text is built in the loop below.
    case Kind::Pattern: break;
  }
  std::string text = "pattern ";
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(pattern[i]);
  }
  return text + " repeat " + std::to_string(repeat);
}

bool Vibrator::vibrate() {
  record({});
  return true;
}

bool Vibrator::vibrate(int64_t milliseconds) {
  if (milliseconds < 0) return false;
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Duration;
  r.milliseconds = milliseconds;
  record(std::move(r));
  return true;
}

bool Vibrator::vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
  if (pattern.empty()) return false;
  for (int64_t d : pattern)
    if (d < 0) return false;
  // The cast keeps the comparison signed; against an unsigned size, -1 would become huge and be
  // refused. Four entries allow -1 to 3.
  if (repeat < -1 || repeat >= static_cast<int64_t>(pattern.size())) return false;
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Pattern;
  r.pattern = pattern;
  r.repeat = repeat;
  record(std::move(r));
  return true;
}

void Vibrator::cancel() {
  VibrationRequest r;
  r.kind = VibrationRequest::Kind::Cancel;
  record(std::move(r));
}

void Vibrator::clear() {
  requests_.clear();
  // The count restarts too, so it covers requests since the last clear.
  count_ = 0;
}

void Vibrator::record(VibrationRequest request) {
  // Dropping the oldest before appending holds the list at kKept: the 65th request leaves 64 held
  // and a count of 65.
  if (requests_.size() >= kKept) requests_.erase(requests_.begin());
  requests_.push_back(std::move(request));
  ++count_;
}

Vibrator& vibrator() {
  static Vibrator v;
  return v;
}

}  // namespace host
