#pragma once
// Shared enumerations that more than one subsystem switches on: the kind of
// platform or store build the app is running as (sharing picks its links by
// it, layout enables objects per device).

#include <array>
#include <string_view>
#include <utility>

#include "host/registry.h"

namespace enums {

enum class _DeviceType : int32_t {
  None = 0,
  WebPlayer = 1,
  Windows = 2,
  Android = 3,
  iOS = 4,
  WindowsPhone = 5,
  Editor = 6,
  SlideMe = 7,
  FacebookNotInstalled = 8,
  FacebookSDK = 9,
  Samsung = 10,
  Amazon = 11,
};

}  // namespace enums

template <>
struct host::EnumNames<enums::_DeviceType> {
  using E = enums::_DeviceType;
  static constexpr std::array<std::pair<std::string_view, E>, 12> members{{
      {"None", E::None},
      {"WebPlayer", E::WebPlayer},
      {"Windows", E::Windows},
      {"Android", E::Android},
      {"iOS", E::iOS},
      {"WindowsPhone", E::WindowsPhone},
      {"Editor", E::Editor},
      {"SlideMe", E::SlideMe},
      {"FacebookNotInstalled", E::FacebookNotInstalled},
      {"FacebookSDK", E::FacebookSDK},
      {"Samsung", E::Samsung},
      {"Amazon", E::Amazon},
  }};
};
