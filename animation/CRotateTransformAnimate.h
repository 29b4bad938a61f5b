#pragma once
// CRotateTransformAnimate: turns a scene object along a curve of degrees
// added to its starting Euler angles on the chosen axes (z by default),
// local or world. The wheel tool starts one when a swipe is released.
//
// Same life cycle as CTransformAnimate (armed, running, finished), with no
// backwards mode and no message switch: a run that ends without looping
// always sends its finish list; a looping run wraps to exactly 0 and never
// sends. Loop("1") starts a looping run, Loop("0") lets the current pass end.
//
// Enabling stores the own object's world z angle; disabling puts the own
// object back to (0, 0, that angle).

#include <string>

#include "animation/AnimationNodes.h"
#include "core/ComponentMessenger.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CRotateTransformAnimate : public CRotationNode {
  HOST_COMPONENT(CRotateTransformAnimate, CRotationNode)

 public:
  static void describe(host::TypeBuilder<CRotateTransformAnimate>& t);

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_Object;  // never set: the own object
  host::Curve m_Animate;     // degrees over time
  bool m_Loop = false;
  bool m_RunOnCreate = false;  // the armed flag
  bool m_RunOnEnable = false;
  bool m_ResetOnDisable = true;  // read by nothing: disabling always restores
  bool m_UseLocalRotation = false;
  bool m_X = false;
  bool m_Y = false;
  bool m_Z = true;
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  float m_TimeOffset = 0.0f;
  float m_TimeTillStart = 0.0f;
  float m_OffsetAngle = 0.0f;  // always added to z
  float m_MaxTime = 0.0f;
  float m_TimerThroughAnim = 0.0f;
  host::Vec3 m_InternalScale{0.0f};  // current offsets per axis
  host::Vec3 m_OriginalScale{0.0f};  // starting Euler angles, degrees in [0, 360)
  bool m_AnimStarted = false;
  float m_InternalTimer = 0.0f;
  bool m_Finished = true;
  MessageList m_OnFinishedAnim;
  float m_StoredAngle = 0.0f;

  // ---- operations ----
  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  // Shows the start pose and stays put.
  void ResetToStart();
  // "1" loops and plays, "0" stops looping; compared exactly.
  void Loop(std::string _arguments);
  void GetMaxTime();

  bool IsFinished() const { return m_Finished; }

  // ---- lifecycle ----
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;

 private:
  host::SceneObject* Target();
  void ApplyPose();

  bool m_ReportedMissingTarget = false;
};
