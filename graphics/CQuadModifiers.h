#pragma once
// Quad modifiers: components beside a sprite, listed in its m_Modifiers,
// that turn its one image into several laid-out copies (a grid, a circle) or
// resize it between two scene objects. The first modifier of a graphic
// supplies the position, rotation and scale of each quad at rebuild.
//
//   CQuadModifiers      base: settings, the laid-out entries, UpdateCheck
//   CGridModifier       columns x rows, rows growing upwards
//   CCircleArray        copies on a circle, angle 0 straight up, clockwise
//   CResizeUsingAspect  stretches the sprite between two scene objects

#include <cstdint>
#include <vector>

#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSprite;

class CQuadModifiers : public host::Component {
  HOST_COMPONENT(CQuadModifiers, host::Component)

 public:
  static void describe(host::TypeBuilder<CQuadModifiers>& t);

  // One laid-out copy of the image.
  struct CQuadData {
    host::Vec3 m_Position{0.0f};
    float m_Scale = 1.0f;
    float m_Rotation = 0.0f;  // degrees
  };

  _ModifierType m_Type = _ModifierType::PreProcess;
  bool m_ModifierEnabled = true;
  bool m_RefreshOnRun = true;
  // Changes the sprite's size or offset rather than adding quads.
  bool m_TransformModifier = false;
  std::vector<CQuadData> m_QuadData;

  virtual void Process(CSprite* /*_spriteComp*/) {}
  // Whether Process may lay out again: only with m_RefreshOnRun, otherwise
  // the entries saved with the scene stay in use.
  bool UpdateCheck() const { return m_RefreshOnRun; }
  // Both the component and its own switch are on.
  bool IsModifierEnabled() const { return enabled() && m_ModifierEnabled; }
};

class CGridModifier : public CQuadModifiers {
  HOST_COMPONENT(CGridModifier, CQuadModifiers)

 public:
  static void describe(host::TypeBuilder<CGridModifier>& t);

  host::Vec2 m_GridSize{1.0f, 1.0f};  // columns, rows
  host::Vec2 m_Padding{0.0f, 0.0f};   // extra spacing in units of the image size

  void Process(CSprite* _spriteComp) override;
};

class CCircleArray : public CQuadModifiers {
  HOST_COMPONENT(CCircleArray, CQuadModifiers)

 public:
  static void describe(host::TypeBuilder<CCircleArray>& t);

  int32_t m_StartAngle = 0;
  int32_t m_EndAngle = 0;
  int32_t m_Amount = 1;
  float m_Radius = 100.0f;
  bool m_RotateQuads = false;
  bool m_LastQuadIsStartAngle = false;
  float m_AngleDiv = 0.0f;  // run-time: the step between copies, degrees

  void Process(CSprite* _spriteComp) override;
};

class CResizeUsingAspect : public CQuadModifiers {
  HOST_COMPONENT(CResizeUsingAspect, CQuadModifiers)

 public:
  static void describe(host::TypeBuilder<CResizeUsingAspect>& t);

  host::ObjectRef m_BaseObject;
  host::ObjectRef m_ScalePoint;
  host::Vec2 m_OriginalSize{0.0f, 0.0f};

  void Process(CSprite* _spriteComp) override;

 private:
  float m_AppliedShift = 0.0f;  // the offset shift made by the last Process
};
