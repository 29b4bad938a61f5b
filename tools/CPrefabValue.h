#pragma once
// CPrefabValue: one number label, the tile of the single number tool's
// history strip. CRandomNumberPrefab: a number label on a background sprite,
// the tile of the number set's grid. Both are carried by object templates;
// their references are objects inside the template, so in a copy they are
// the copy's own.

#include <cstdint>
#include <string>

#include "animation/CLegacyArrayFade.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CPrefabValue : public host::Component {
  HOST_COMPONENT(CPrefabValue, host::Component)

 public:
  static void describe(host::TypeBuilder<CPrefabValue>& t);

  host::Ref<CBaseBitmapFont> m_Value;

  // The label shows the value in decimal.
  void SetValue(int32_t _value);
};

class CRandomNumberPrefab : public host::Component {
  HOST_COMPONENT(CRandomNumberPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CRandomNumberPrefab>& t);

  host::Ref<CSprite> m_Background;
  host::Ref<CBaseBitmapFont> m_Value;

  void SetValue(int32_t _value);
  // Shows a text as it is ("-" for a tile without a number).
  void SetText(std::string _text);
  // Appends the background, then the label, to the fade's graphics.
  void AddToFadeComp(CLegacyArrayFade& _fadeComp);
};
