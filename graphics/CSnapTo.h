#pragma once
// CSnapTo: keeps one sprite (the follower) on another (the leader): at each
// fixed step the follower moves to the centre of the leader's drawn bounds
// plus an offset, at the follower's own depth for Center, raised by half the
// leader's height for TopCenter.

#include "graphics/CSprite.h"
#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSnapTo : public host::Component {
  HOST_COMPONENT(CSnapTo, host::Component)

 public:
  static void describe(host::TypeBuilder<CSnapTo>& t);

  enum class _Type : int32_t { Sprite = 0, Screen = 1 };

  _Type m_Type = _Type::Sprite;  // not read
  host::Vec3 m_Offset{0.0f};
  _ORIGIN m_Origin = _ORIGIN::None;     // not read
  host::Ref<CSprite> m_SpriteToUpdate;  // the follower
  _ORIGIN m_SnapTo = _ORIGIN::None;
  host::Ref<CSprite> m_Sprite;  // the leader
  // ---- run-time ----
  host::Vec3 m_SourcePosition{0.0f};
  host::Vec2 m_SourceSize{0.0f};
  float m_OriginalZOffset = 0.0f;

  void onEnable() override;
  void onFixedStep() override;
};

template <>
struct host::EnumNames<CSnapTo::_Type> {
  using E = CSnapTo::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Sprite", E::Sprite}, {"Screen", E::Screen}}};
};
