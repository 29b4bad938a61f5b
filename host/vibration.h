#pragma once
// The device vibrator. A phone's vibrator takes three calls (vibrate once
// for the device's default length, for a number of milliseconds, or in a
// pattern of alternating off and on durations with a repeat index) and a
// cancel. This machine has none, so the service is a stand-in that records
// each request it is given: scripted runs and tests read the record, the
// scene dump shows it (through the vibration component) and nothing buzzes.
//
// The calls refuse what a device would choke on, without recording it: a
// negative duration, an empty pattern, a pattern with a negative entry and a
// repeat index that is neither -1 (play once) nor an index of the pattern.
// They answer whether the request was taken.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct VibrationRequest {
  enum class Kind { Default, Duration, Pattern, Cancel };
  Kind kind = Kind::Default;
  int64_t milliseconds = 0;      // Duration
  std::vector<int64_t> pattern;  // Pattern: off, on, off, on, ... in milliseconds
  int32_t repeat = -1;           // Pattern: the index to repeat from, -1 for once

  // "vibrate", "vibrate 250", "pattern 0,40,60,40 repeat -1", "cancel".
  std::string describe() const;
};

class Vibrator {
 public:
  bool vibrate();
  bool vibrate(int64_t milliseconds);
  bool vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
  void cancel();

  // Every request taken since the last clear, oldest first; the oldest go
  // once more than kKept are held, while count() keeps counting.
  const std::vector<VibrationRequest>& requests() const { return requests_; }
  uint64_t count() const { return count_; }
  void clear();

  static constexpr size_t kKept = 64;

 private:
  void record(VibrationRequest request);
  std::vector<VibrationRequest> requests_;
  uint64_t count_ = 0;
};

// The process's vibrator.
Vibrator& vibrator();

}  // namespace host
