#pragma once
// Curve-driven movers of scene objects, run on the fixed step.
//
// CMoveToTargetAnimation moves an object from a start marker towards a
// target marker; a curve over time gives the fraction of the way (optionally
// bent per axis by multiplier curves), the target is measured afresh every
// step so a moving target is followed, and the run ends, loops or ping-pongs
// by its loop type. CMoveToOverPath builds x, y and z curves from timed
// markers (eased in and out at each) and moves an object along them.

#include <string>
#include <vector>

#include "animation/AnimationEnums.h"
#include "core/ComponentMessenger.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CMoveToTargetAnimation : public host::Component {
  HOST_COMPONENT(CMoveToTargetAnimation, host::Component)

 public:
  static void describe(host::TypeBuilder<CMoveToTargetAnimation>& t);

  host::ObjectRef m_ObjectToMove;
  host::ObjectRef m_StartPosition;
  host::ObjectRef m_TargetPosition;
  host::Curve m_DistanceToTarget;
  host::Curve m_XMultiplier;
  host::Curve m_YMultiplier;
  _LoopType m_LoopType = _LoopType::None;
  bool m_UseMultiplier = false;
  bool m_RunOnCreate = false;
  bool m_RunOnEnable = false;
  bool m_AllowMessages = true;
  bool m_LocalPosition = false;
  float m_Speed = 1.0f;
  float m_TimeBeforeStart = 0.0f;
  float m_ZOffset = 0.0f;  // not read
  host::Vec3 m_SourceOffset{0.0f};
  host::Vec3 m_TargetOffset{0.0f};
  MessageList m_OnAnimStarted;
  MessageList m_OnFinishedAnim;
  bool m_AnimStarted = false;
  bool m_PlayBackwards = false;
  float m_MaxTime = 0.0f;
  float m_TimerThroughAnim = 0.0f;
  float m_ActualDistance = 0.0f;
  float m_InternalTimeCountdown = 0.0f;
  float m_DeltaTime = 0.0f;
  host::Vec3 m_OriginalPostition{0.0f};
  host::Vec3 m_Direction{0.0f};
  bool m_Finished = true;
  bool m_AnimStartedMessagesPlayed = false;

  bool IsFinished() const { return m_Finished; }

  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  void Clear();
  void GetMaxTime();
  void MoveObject();
  void SetActualPositions(const host::Vec3& _base, const host::Vec3& _start, const host::Vec3& _end);

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;

 private:
  host::Vec3 Read(const host::SceneObject& _object) const;
  void Measure();
  void Finish();
};

class CMoveToOverPath : public host::Component {
  HOST_COMPONENT(CMoveToOverPath, host::Component)

 public:
  static void describe(host::TypeBuilder<CMoveToOverPath>& t);

  struct CKeyData {
    float m_Time = 0.0f;
    host::ObjectRef m_Object;
    static void describe(host::RecordBuilder<CKeyData>& r);
  };

  host::ObjectRef m_ObjectToMove;
  bool m_Loop = false;
  bool m_RunOnCreate = false;
  bool m_RunOnEnable = false;
  float m_Speed = 1.0f;
  std::vector<CKeyData> m_PathObjects;
  MessageList m_OnFinishedAnimMessages;
  bool m_AnimStarted = false;
  float m_MaxTime = 0.0f;
  float m_TimerThroughAnim = 0.0f;
  host::Curve m_XCurve;
  host::Curve m_YCurve;
  host::Curve m_ZCurve;
  host::Vec3 m_CalculatedPoint{0.0f};

  host::Vec3 CalculatedPoint() const { return m_CalculatedPoint; }
  bool IsFinished() const { return m_AnimStarted; }

  void Play(std::string _arguments);
  void AddPoints(const std::vector<CKeyData>& _points) { m_PathObjects = _points; }
  void Clear() { m_PathObjects.clear(); }

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;
};
