#pragma once
// A coloured number tile: a background sprite tinted with a colour and a
// label with the number. The lottery's strip of earlier balls is made of
// them, and so is any other history of numbers (whack-a-ball's).

#include <cstdint>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CDrawnBallPrefab : public host::Component {
  HOST_COMPONENT(CDrawnBallPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CDrawnBallPrefab>& t);

  // ---- settings ----
  host::Ref<CSprite> m_Background;
  host::Ref<CBaseBitmapFont> m_Value;

  // ---- operations ----
  // The background takes the colour with alpha 1; the label shows the number in decimal.
  void SetValue(const host::Color& _color, int32_t _value);
};
