#pragma once
// CTransformAnimate: moves a scene object along two curves, x and y offsets
// from a remembered base position (local or world). Banners slide in with
// Play("") and out with Play("back").
//
// Life cycle, shared by every curve animator here:
//   finished (on creation)  --Play / Reset-->  armed
//   armed    --start delay run out at a fixed step-->  running
//   running  --end of both curves, no loop-->  finished (finish list sent)
//   running  --Stop-->  idle at the curves' start
// Play restores the start delay; Reset re-arms without touching it. The
// delay counts down at every fixed step, armed or not.
//
// Play's commands, split at "|" and lower-cased: "disablemessages" (no
// finish list this run), "back" (run from the curves' ends to 0).
// Looping forwards sends the finish list at every pass; looping backwards
// never does.

#include <string>

#include "animation/AnimationNodes.h"
#include "core/ComponentMessenger.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CTransformAnimate : public CTransformNode {
  HOST_COMPONENT(CTransformAnimate, CTransformNode)

 public:
  static void describe(host::TypeBuilder<CTransformAnimate>& t);

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_Object;  // never set: the own object
  host::Curve m_VerticalAnimate;
  host::Curve m_HorizontalAnimate;
  bool m_Loop = false;
  bool m_RunOnCreate = false;  // the armed flag
  bool m_RunOnEnable = false;
  bool m_PlayBackwards = false;  // run-time
  bool m_EnableMessages = true;
  bool m_UseLocalPosition = true;
  bool m_AutoSetPosition = false;
  bool m_PositionScaling = false;
  bool m_ScaleScaling = false;
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  float m_TimeOffset = 0.0f;
  float m_TimeTillStart = 0.0f;
  float m_MaxHorizontalTime = 0.0f;
  float m_MaxVerticalTime = 0.0f;
  float m_TimerThroughHorizontalAnim = 0.0f;
  float m_TimerThroughVerticalAnim = 0.0f;
  host::Vec3 m_Transform{0.0f};  // current offset
  host::Vec3 m_OriginalTransform{0.0f};
  bool m_AnimStarted = false;    // run-time
  float m_InternalTimer = 0.0f;  // run-time: start delay left
  bool m_Finished = true;
  MessageList m_Rules;
  MessageList m_OnFinishedAnim;
  bool m_Initialised = false;

  // ---- operations ----
  void Play(std::string _arguments);
  void ResetAndPlay();
  void Reset(std::string _arguments);
  void Stop(std::string _arguments);
  void ResetToStart();
  // A decimal number; anything else fails the call and changes nothing.
  void SetScale(std::string _arguments);
  void UpdateOriginalPosition();
  void GetMaxTime();

  // ---- properties ----
  host::Vec3 OriginalPosition() const { return m_OriginalTransform; }
  void OriginalPosition(const host::Vec3& _value) { m_OriginalTransform = _value; }
  bool IsFinished() const { return m_Finished; }

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  host::SceneObject* Target();
  void ReadBasePosition(host::SceneObject& _target);
  void UpdateMaxTimes();
  void Finish();
  void ApplyPose();

  bool m_ReportedMissingTarget = false;
  bool m_ReportedScreenSize = false;
};
