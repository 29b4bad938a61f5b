#pragma once
// Enumerations of the animators that other subsystems share. Their numeric
// values are stored in saved scenes: never renumber them.
//
//   _LoopType   how a curve run ends: None, Loop, PingPong (movers and the
//               base transform animator read it)
//   _DIRECTION  axes of animators and widgets: defined once in
//               graphics/GraphicsEnums.h, since the sprite already needs it

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "graphics/GraphicsEnums.h"
#include "host/registry.h"

enum class _LoopType : int32_t { None = 0, Loop = 1, PingPong = 2 };

template <>
struct host::EnumNames<_LoopType> {
  using E = _LoopType;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"None", E::None}, {"Loop", E::Loop}, {"PingPong", E::PingPong}}};
};
