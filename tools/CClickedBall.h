#pragma once
// The pop-up of a tapped whack-a-ball ball: the ball's number on a disc,
// scaled to the ball, from the pool group "clickedBall". Its animators (in
// the scene) squash the disc and grow the number out of it; it hides itself
// after m_ShowTime seconds so the pool can hand it out again.

#include <cstdint>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CClickedBall : public host::Component {
  HOST_COMPONENT(CClickedBall, host::Component)

 public:
  static void describe(host::TypeBuilder<CClickedBall>& t);

  host::Ref<CSprite> m_Background;
  host::Ref<CSprite> m_Outline;
  host::Ref<CBaseBitmapFont> m_Value;
  float m_ShowTime = 1.2f;
  float m_Timer = 0.0f;  // run-time

  // Local scale (_scale, _scale, 1), the number as text, the colour on the disc.
  void SetValue(float _scale, int32_t _value);
  void SetColour(const host::Color& _colour);

  void onEnable() override { m_Timer = 0.0f; }
  void onFixedStep() override;
};
