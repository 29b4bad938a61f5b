#pragma once
// The build stamp of the app's code module as a version number and as the
// date-time it encodes (days since 1 January 2000 and half-seconds since
// midnight), formatted for the title screen's version label.
//
// The formatter follows the .NET date-time format texts in the en-US culture,
// since that is the notation the scenes' format settings are written in:
// the standard one-letter formats d, D, f, F, g, G, M, s, t, T, u, Y and the
// custom specifiers (yyyy, MM, dd, HH, hh, mm, ss, tt, quoted literals, ...).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CSingleton.h"

class BuildDate : public CSingleton<BuildDate> {
  HOST_COMPONENT(BuildDate, CSingleton<BuildDate>)

 public:
  static void describe(host::TypeBuilder<BuildDate>& t) { t.field("format", &BuildDate::format); }

  struct CVersion {
    int32_t m_Major = 0;
    int32_t m_Minor = 0;
    int32_t m_Build = 0;
    int32_t m_Revision = 0;
    friend bool operator==(const CVersion&, const CVersion&) = default;
  };

  std::string format = "g";

  static CVersion Version();
  static std::chrono::sys_seconds Date();
  // Date() formatted, with "AM" and "PM" removed and "/" turned into ".".
  // An empty format is the general pattern "G".
  static std::string ToString(const std::string& _format = "");
  // The same for a given date, so the result can be pinned.
  static std::string ToString(std::chrono::sys_seconds _date, const std::string& _format);
  // The date-time of a version's build and revision.
  static std::chrono::sys_seconds DateOf(const CVersion& _version);

  // A .NET-style date-time format in en-US. Throws std::invalid_argument for
  // an unknown one-letter format or an unterminated quote.
  static std::string FormatDateTime(std::chrono::sys_seconds _date, std::string_view _format);
};
