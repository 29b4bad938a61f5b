#pragma once
// A stopwatch for finding slow steps while developing: StartTimer, then
// StopTimer("what") logs how long "what" took as a General log line.

#include <chrono>
#include <string>

class CDebugTimer {
 public:
  // Monotonic, so a wall-clock change during the measurement cannot distort it.
  using Clock = std::chrono::steady_clock;

  static Clock::time_point m_StartTime;
  static Clock::time_point m_StopTime;

  static void StartTimer();
  static void StopTimer(const std::string& _info);

  // A span as a .NET TimeSpan prints it: [-][d.]hh:mm:ss[.fffffff], the
  // fraction in 100 ns ticks and left out when zero.
  static std::string FormatTimeSpan(std::chrono::nanoseconds _span);
};
