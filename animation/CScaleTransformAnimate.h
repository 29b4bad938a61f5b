#pragma once
// CScaleTransformAnimate: scales a scene object along a curve of factors,
// relative to its local scale when the component started (x and y, or all
// three axes) or absolute.
//
// Same life cycle as CTransformAnimate. Here m_TimeOffset is the start
// delay. Play's commands, split at "," and lower-cased: "animstarted" (run
// at once from 0, and again from 0 when the delay has run out),
// "disablemessages", "backwards" (from the curve's end to 0). With
// m_RunIfAnimating clear, Play during a run is ignored. Looping never sends
// the finish list.
//
// m_OnEnableScale / m_OnDisableScale above -1 set the target's scale on all
// three axes when the component is enabled / disabled.

#include <string>

#include "animation/AnimationNodes.h"
#include "core/ComponentMessenger.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CScaleTransformAnimate : public CRotationNode {
  HOST_COMPONENT(CScaleTransformAnimate, CRotationNode)

 public:
  static void describe(host::TypeBuilder<CScaleTransformAnimate>& t);

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_Object;  // never set: the own object
  host::Curve m_Animate;     // scale factor over time
  bool m_Loop = false;
  bool m_RunOnCreate = false;  // the armed flag
  bool m_RunOnEnable = false;
  bool m_RunIfAnimating = true;
  bool m_IgnoreOriginalScale = false;
  bool m_DisableAfterFirstUse = false;
  bool m_ScaleAllAxis = false;
  bool m_DisableMessages = false;
  bool m_Backwards = false;
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  float m_TimeOffset = 0.0f;  // the start delay, seconds
  float m_OnEnableScale = -1.0f;
  float m_OnDisableScale = -1.0f;
  float m_MaxTime = 0.0f;
  float m_TimerThroughAnim = 0.0f;
  host::Vec3 m_InternalScale{0.0f};  // the last factors computed
  host::Vec3 m_OriginalScale{0.0f};  // the target's local scale at start
  bool m_AnimStarted = false;
  float m_InternalTimer = 0.0f;
  bool m_Finished = true;
  MessageList m_OnFinishedAnim;

  // ---- operations ----
  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  void SetToEnd();
  void GetMaxTime();

  bool AnimStarted() const { return m_AnimStarted; }
  bool IsFinished() const { return m_Finished; }

  // ---- lifecycle ----
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;

 private:
  host::SceneObject* Target();
  void Finish();
  void ApplyPose();

  bool m_ReportedMissingTarget = false;
};
