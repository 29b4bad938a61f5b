#pragma once
// Layout modifiers beside CAnchorPosition: components that place and size
// interface objects from the screen, from other sprites or at random.
//
//   CScatter               copies of a sprite's image at random, without overlap
//   CScaleToFit            a sprite stretched between two scene objects
//   CPercentageTransform   local scale by the screen's height ratio, once
//   CQuadOffsetTransform   an object kept at a rotated offset from a sprite
//   CRadiusOffset          a sprite placed on a circle
//   CForceObjectRefresh    graphics laid out again once, at the first step
//   CPassThru              an empty marker

#include <cstdint>
#include <vector>

#include "graphics/CQuadModifiers.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSprite;
class CBaseGraphic;

// Lays out up to m_Amount copies of its sprite's image at random points of
// an area (from (0, 0) to m_SizeOfArea), each with a random scale and
// rotation. Unless overlap is allowed, a copy keeps at least the radius
// times the other copy's scale from every copy placed before; after 1000
// attempts it stops with fewer copies.
class CScatter : public CQuadModifiers {
  HOST_COMPONENT(CScatter, CQuadModifiers)

 public:
  static void describe(host::TypeBuilder<CScatter>& t);
  static constexpr int kAttempts = 1000;

  int32_t m_Amount = 10;
  float m_Radius = 1.0f;
  host::Vec2 m_MinMaxScale{1.0f, 1.0f};
  host::Vec2 m_SizeOfArea{512.0f, 512.0f};
  bool m_AllowOverlap = false;
  bool m_RandomRotation = true;
  float m_DefaultMaxRadius = 0.0f;

  // Lays the copies out (only when the update check passes) and gives the
  // sprite's quad mesh one quad per copy.
  void Process(CSprite* _spriteComp) override;
  // The layout alone, for a sprite-less use and for tests.
  void Scatter();
};

class CScaleToFit : public host::Component {
  HOST_COMPONENT(CScaleToFit, host::Component)

 public:
  static void describe(host::TypeBuilder<CScaleToFit>& t);

  host::Ref<CSprite> m_QuadToScale;
  host::ObjectRef m_Point1;
  host::ObjectRef m_Point2;
  bool m_Initialised = false;
  int32_t counter = 0;

  void onFixedStep() override;
};

class CPercentageTransform : public host::Component {
  HOST_COMPONENT(CPercentageTransform, host::Component)

 public:
  static void describe(host::TypeBuilder<CPercentageTransform>& t);

  bool m_PoitionPercentage = false;  // not read
  bool m_ScalePercentage = false;
  bool m_DisableOnFirstUse = true;

  void onEnable() override;
};

class CQuadOffsetTransform : public host::Component {
  HOST_COMPONENT(CQuadOffsetTransform, host::Component)

 public:
  static void describe(host::TypeBuilder<CQuadOffsetTransform>& t);

  host::Ref<CSprite> m_SourceQuad;
  host::Ref<CSprite> m_DestinationQuad;
  host::Vec2 m_OffsetDistance{0.0f};
  bool m_MatchRotation = false;
  bool m_ModifyCurrentTransform = false;
  float m_RotationOffset = 0.0f;
  host::Vec3 m_Angle{0.0f};
  host::Vec3 m_Position{0.0f};
  bool m_Initialised = false;

  void Place();
  void onFixedStep() override { Place(); }
};

class CRadiusOffset : public host::Component {
  HOST_COMPONENT(CRadiusOffset, host::Component)

 public:
  static void describe(host::TypeBuilder<CRadiusOffset>& t);

  host::Ref<CSprite> m_Quad;
  host::Vec3 m_RadiusCenter{0.0f};
  host::Vec2 m_Radius{0.0f};
  host::Vec2 m_MinMaxSize{1.0f, 1.0f};
  float m_ActualAngle = 0.0f;
  bool m_AutoUpdate = true;
  host::Vec3 m_Position{0.0f};
  bool m_Initialised = false;

  void UpdateAngle(float _angle);
  void onFixedStep() override;

 private:
  void Place();
};

class CForceObjectRefresh : public host::Component {
  HOST_COMPONENT(CForceObjectRefresh, host::Component)

 public:
  static void describe(host::TypeBuilder<CForceObjectRefresh>& t);

  std::vector<host::Ref<CBaseGraphic>> m_GraphicObjects;
  bool m_Initialised = false;

  void onFixedStep() override;
};

class CPassThru : public host::Component {
  HOST_COMPONENT(CPassThru, host::Component)

 public:
  void onCreate() override;
};
