#pragma once
// CScaleAnim: a scale curve on the own object's local scale (x and y, z from
// m_TransformScale), or on the global scale of a sprite's quad mesh. The
// lighter cousin of CScaleTransformAnimate: no finished flag, no backwards
// mode. Nothing is applied while the curve has no length.

#include <string>

#include "core/ComponentMessenger.h"
#include "graphics/CSprite.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CScaleAnim : public host::Component {
  HOST_COMPONENT(CScaleAnim, host::Component)

 public:
  static void describe(host::TypeBuilder<CScaleAnim>& t);

  // ---- settings (run-time state marked) ----
  host::Ref<CSprite> m_Quad;
  host::Curve m_ScaleAnimate;
  bool m_Loop = false;
  bool m_StartOnEnable = false;
  bool m_StartOnCreate = false;  // the armed flag
  bool m_ModifyVertexBuffer = false;
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  float m_TimeTillStart = 0.0f;
  float m_MaxScaleTime = 0.0f;
  float m_TimerThroughScaleAnim = 0.0f;
  host::Vec3 m_TransformScale{1.0f, 1.0f, 1.0f};
  bool m_AnimStarted = false;
  float m_InternalTimer = 0.0f;
  MessageList m_FinishedScale;

  // ---- operations ----
  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  // A decimal number times m_Scale, applied as a curve value would be.
  void SetScale(std::string _arguments);
  void GetMaxTime();

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  void Apply(float _scale);

  bool m_ReportedMissingQuad = false;
};
