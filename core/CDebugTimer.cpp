/*
 * Measures from one static start time shared by the whole program, so a second StartTimer replaces
 * the first. StopTimer leaves the start alone, so several stops in a row each measure from the
 * same point.
 */
#include "core/CDebugTimer.h"

#include "core/Util.h"

CDebugTimer::Clock::time_point CDebugTimer::m_StartTime{};
CDebugTimer::Clock::time_point CDebugTimer::m_StopTime{};

void CDebugTimer::StartTimer() { m_StartTime = Clock::now(); }

void CDebugTimer::StopTimer(const std::string& _info) {
  m_StopTime = Clock::now();
  Util::Log(nullptr, "[ " + _info + " ] [ Time Difference " + FormatTimeSpan(m_StopTime - m_StartTime) + " ]", nullptr,
            Logging::_LogType::General);
}

std::string CDebugTimer::FormatTimeSpan(std::chrono::nanoseconds _span) {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  // The cast drops any part of a tick: 150 ns becomes 1 tick.
  int64_t ticks = std::chrono::duration_cast<Ticks>(_span).count();
  std::string out;
  if (ticks < 0) {
    out += '-';
    ticks = -ticks;
  }
  constexpr int64_t kPerSecond = 10'000'000;
  const int64_t fraction = ticks % kPerSecond;
  int64_t secondsTotal = ticks / kPerSecond;
  const int64_t days = secondsTotal / 86400;
  secondsTotal %= 86400;
  const auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (days != 0) out += std::to_string(days) + ".";
  out += two(secondsTotal / 3600) + ":" + two(secondsTotal / 60 % 60) + ":" + two(secondsTotal % 60);
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Zeros on the left keep the place value: 1.5 ms is 15000 ticks, padded to 0015000, which
    // prints as 00:00:00.0015000.
    out += "." + std::string(7 - digits.size(), '0') + digits;
  }
  return out;
}
