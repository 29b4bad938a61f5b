#pragma once
// The look of one lottery ball: a background by decade, the number on its
// face and the shine in front, all images of the balls sheet. Higher numbers
// lie in front of lower ones, so a heap of balls overlaps the same way on
// every frame and the whole heap is one run of one sheet for the renderer.

#include <cstdint>
#include <string>

#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CBall : public host::Component {
  HOST_COMPONENT(CBall, host::Component)

 public:
  static void describe(host::TypeBuilder<CBall>& t);

  // Depth steps in z order units: one ball, then its number and its shine just in front.
  static constexpr float kDepthPerNumber = -0.1f;
  static constexpr float kNumberDepth = -0.04f;
  static constexpr float kShineDepth = -0.08f;

  // The decade background of a number (0-9 white ... 90-99 black, 100 red);
  // numbers outside 0-100 are taken as the nearest end.
  static const std::string& BackgroundImage(int32_t _value);
  // "balls/<n>.png" for n in 0-100, clamped like the background.
  static std::string NumberImage(int32_t _value);

  // ---- settings (run-time state marked) ----
  host::Ref<CSprite> m_Background;
  host::Ref<CSprite> m_Number;
  host::Ref<CSprite> m_Shine;
  int32_t m_Value = -1;  // run-time: the number shown; -1 before the first

  // ---- operations ----
  // Shows the number (clamped to 0-100) with its decade and depth.
  void UpdateValue(int32_t _value);
  // Named-message form: a decimal number.
  void UpdateValue(std::string _arguments);
};
