#pragma once
// CBaseComp and CBaseTransformAnimComp: the base of a curve animator with
// three curves (x, y, z) and an update hook that derived animators fill in;
// the hook does nothing here and no animator of the system derives from it.
//
// Its run: Play arms it (from the x curve's end with "back"); each fixed
// step advances the timer by step time x m_Speed (backwards when playing
// back). At the end of the curve: m_Loop None wraps the timer (to 0
// forwards, to the end backwards) and keeps running; Loop and PingPong stop
// there and send the finish list (PingPong does not turn round). The hook
// runs only while the curve has a length.

#include <string>

#include "animation/AnimationEnums.h"
#include "core/ComponentMessenger.h"
#include "host/curve.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CBaseComp : public host::Component {
  HOST_COMPONENT(CBaseComp, host::Component)

 public:
  static void describe(host::TypeBuilder<CBaseComp>& t);

  bool m_OnStart = false;   // the armed flag
  bool m_OnEnable = false;  // Play("") when enabled
  bool m_EnableMessages = true;
  bool m_PlayBackwards = false;
  bool m_DisableAfterFirstUse = false;
  _LoopType m_Loop = _LoopType::None;
};

class CBaseTransformAnimComp : public CBaseComp {
  HOST_COMPONENT(CBaseTransformAnimComp, CBaseComp)

 public:
  static void describe(host::TypeBuilder<CBaseTransformAnimComp>& t);

  struct CAnimCurveData {
    bool m_Loop = false;
    host::Curve m_AnimCurve;

    static void describe(host::RecordBuilder<CAnimCurveData>& _record) {
      _record.name("CAnimCurveData")
          .field("m_Loop", &CAnimCurveData::m_Loop)
          .field("m_AnimCurve", &CAnimCurveData::m_AnimCurve);
    }
  };

  host::ObjectRef m_Object;  // never set: the own object
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  float m_StartOffset = 0.0f;
  CAnimCurveData m_AnimCurveX;
  CAnimCurveData m_AnimCurveY;
  CAnimCurveData m_AnimCurveZ;
  float m_MaxTime = 0.0f;
  float m_TimerThroughAnim = 0.0f;
  bool m_AnimStarted = false;
  bool m_Finished = true;
  MessageList m_OnFinishedAnim;

  // ---- operations ----
  // "back" runs from the x curve's end towards 0.
  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  // "true" or "false", any case; other texts change nothing.
  void EnableMessages(std::string _arguments);
  void GetMaxTime();
  bool isFinished() const { return m_Finished; }

  // The pose at the current timer; nothing in the base.
  virtual void UpdateTransform() {}

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  void Finish();
};
