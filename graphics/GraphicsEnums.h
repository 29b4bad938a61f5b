#pragma once
// Enumerations shared by the quad graphics and the subsystems above them.
// Their numeric values are stored in saved scenes: never renumber them.
//
//   _ORIGIN        pivot of a quad, and the screen edge a graphic is anchored to
//   _Flip          mirroring of a graphic
//   _Alignment     alignment of a line of text
//   _ModifierType  when a quad modifier runs
//   _DIRECTION     axes of animators and widgets; a sprite reads Billboard.
//                  It lives here, at the lowest layer that reads it, so the
//                  animators and widgets built on graphics share this one.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "host/registry.h"

enum class _ORIGIN : int32_t {
  Top = 0,
  Bottom = 1,
  Left = 2,
  Right = 3,
  Center = 4,
  TopLeft = 5,
  TopRight = 6,
  BottomLeft = 7,
  BottomRight = 8,
  BottomCenter = 9,
  TopCenter = 10,
  RightCenter = 11,
  LeftCenter = 12,
  ScreenPosition = 13,
  RightToLeft = 14,
  LeftToRight = 15,
  WorldSpace = 16,
  Up = 17,
  Down = 18,
  Inherited = 19,
  Parent = 20,
  LeftScreen = 21,
  RightScreen = 22,
  TopScreen = 23,
  BottomScreen = 24,
  None = 99,
};

enum class _Flip : int32_t { None = 0, X = 1, Y = 2, XY = 3 };

enum class _Alignment : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };

enum class _ModifierType : int32_t { PreProcess = 0, Runtime = 1 };

enum class _DIRECTION : int32_t { Horizontal = 0, Vertical = 1, X = 2, Y = 3, Z = 4, Billboard = 5 };

template <>
struct host::EnumNames<_ORIGIN> {
  using E = _ORIGIN;
  static constexpr std::array<std::pair<std::string_view, E>, 26> members{{
      {"Top", E::Top},
      {"Bottom", E::Bottom},
      {"Left", E::Left},
      {"Right", E::Right},
      {"Center", E::Center},
      {"TopLeft", E::TopLeft},
      {"TopRight", E::TopRight},
      {"BottomLeft", E::BottomLeft},
      {"BottomRight", E::BottomRight},
      {"BottomCenter", E::BottomCenter},
      {"TopCenter", E::TopCenter},
      {"RightCenter", E::RightCenter},
      {"LeftCenter", E::LeftCenter},
      {"ScreenPosition", E::ScreenPosition},
      {"RightToLeft", E::RightToLeft},
      {"LeftToRight", E::LeftToRight},
      {"WorldSpace", E::WorldSpace},
      {"Up", E::Up},
      {"Down", E::Down},
      {"Inherited", E::Inherited},
      {"Parent", E::Parent},
      {"LeftScreen", E::LeftScreen},
      {"RightScreen", E::RightScreen},
      {"TopScreen", E::TopScreen},
      {"BottomScreen", E::BottomScreen},
      {"None", E::None},
  }};
};

template <>
struct host::EnumNames<_Flip> {
  using E = _Flip;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{
      {{"None", E::None}, {"X", E::X}, {"Y", E::Y}, {"XY", E::XY}}};
};

template <>
struct host::EnumNames<_Alignment> {
  using E = _Alignment;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"LEFT", E::LEFT}, {"CENTER", E::CENTER}, {"RIGHT", E::RIGHT}}};
};

template <>
struct host::EnumNames<_ModifierType> {
  using E = _ModifierType;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"PreProcess", E::PreProcess}, {"Runtime", E::Runtime}}};
};

template <>
struct host::EnumNames<_DIRECTION> {
  using E = _DIRECTION;
  static constexpr std::array<std::pair<std::string_view, E>, 6> members{{{"Horizontal", E::Horizontal},
                                                                          {"Vertical", E::Vertical},
                                                                          {"X", E::X},
                                                                          {"Y", E::Y},
                                                                          {"Z", E::Z},
                                                                          {"Billboard", E::Billboard}}};
};
