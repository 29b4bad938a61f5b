/*
 * Moves a timer along a curve and calls UpdateTransform after each advance. Play arms a run at
 * once, from 0 or from the end; m_OnStart, which Reset sets, arms it at the next fixed step from
 * m_StartOffset. Both paths call GetMaxTime first, because the end test compares the timer with
 * m_MaxTime. Finish closes a run and sends the finish list.
 */
#include "animation/CBaseTransformAnimComp.h"

#include <algorithm>

#include "animation/AnimationSupport.h"
#include "core/Util.h"
#include "host/text.h"

void CBaseComp::describe(host::TypeBuilder<CBaseComp>& t) {
  t.field("m_OnStart", &CBaseComp::m_OnStart)
      .field("m_OnEnable", &CBaseComp::m_OnEnable)
      .field("m_EnableMessages", &CBaseComp::m_EnableMessages)
      .field("m_PlayBackwards", &CBaseComp::m_PlayBackwards)
      .field("m_DisableAfterFirstUse", &CBaseComp::m_DisableAfterFirstUse)
      .field("m_Loop", &CBaseComp::m_Loop);
}

void CBaseTransformAnimComp::describe(host::TypeBuilder<CBaseTransformAnimComp>& t) {
  using A = CBaseTransformAnimComp;
  t.field("m_Object", &A::m_Object)
      .field("m_Speed", &A::m_Speed)
      .field("m_Scale", &A::m_Scale)
      .field("m_StartOffset", &A::m_StartOffset)
      .field("m_MaxTime", &A::m_MaxTime)
      .field("m_TimerThroughAnim", &A::m_TimerThroughAnim)
      .field("m_AnimStarted", &A::m_AnimStarted)
      .field("m_Finished", &A::m_Finished)
      .field("m_OnFinishedAnim", &A::m_OnFinishedAnim)
      .field("m_AnimCurveX", &A::m_AnimCurveX)
      .field("m_AnimCurveY", &A::m_AnimCurveY)
      .field("m_AnimCurveZ", &A::m_AnimCurveZ)
      .op("Play", &A::Play)
      .op("Reset", &A::Reset)
      .op("EnableMessages", &A::EnableMessages)
      .op("GetMaxTime", &A::GetMaxTime);
}

void CBaseTransformAnimComp::Play(std::string _arguments) {
  GetMaxTime();
  m_PlayBackwards = false;
  m_TimerThroughAnim = 0.0f;
  // Commands may be separated as the other animators separate theirs.
  std::replace(_arguments.begin(), _arguments.end(), ',', '|');
  for (const std::string& command : animation::SplitCommands(_arguments, '|')) {
    if (command == "back") {
      // Needs the length measured above: with a last key at 2 s the timer starts at 2 and counts
      // down to 0.
      m_TimerThroughAnim = m_MaxTime;
      m_PlayBackwards = true;
    }
  }
  m_AnimStarted = true;
  m_Finished = false;
}

void CBaseTransformAnimComp::Reset(std::string /*_arguments*/) { m_OnStart = true; }

void CBaseTransformAnimComp::EnableMessages(std::string _arguments) {
  const std::string value = host::toLower(_arguments);
  if (value == "true") m_EnableMessages = true;
  else if (value == "false") m_EnableMessages = false;
}

// The x curve alone sets the length; longer y or z curves do not extend a run.
void CBaseTransformAnimComp::GetMaxTime() { animation::GrowMaxTime(m_AnimCurveX.m_AnimCurve, m_MaxTime); }

void CBaseTransformAnimComp::onEnable() {
  if (m_OnEnable) Play("");
}

void CBaseTransformAnimComp::Finish() {
  // Both flags change before the list goes out, so a message that calls Play on this component is
  // not overwritten here.
  m_AnimStarted = false;
  m_Finished = true;
  if (m_EnableMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
  if (m_DisableAfterFirstUse) setEnabled(false);
}

void CBaseTransformAnimComp::onFixedStep() {
  if (m_OnStart) {
    GetMaxTime();
    m_OnStart = false;
    m_TimerThroughAnim = m_StartOffset;
    m_AnimStarted = true;
    m_Finished = false;
  }
  if (!m_AnimStarted) return;

  const float d = world().time().fixedStep * m_Speed;
  if (m_PlayBackwards) {
    m_TimerThroughAnim -= d;
    if (m_TimerThroughAnim <= 0.0f) {
      if (m_Loop == _LoopType::None) {
        m_TimerThroughAnim = m_MaxTime;
      } else {
        m_TimerThroughAnim = 0.0f;
        Finish();
      }
    }
  } else {
    m_TimerThroughAnim += d;
    if (m_TimerThroughAnim >= m_MaxTime) {
      if (m_Loop == _LoopType::None) {
        // The overshoot is dropped: at 0.99 of a length of 1, an advance of 0.02 puts the timer at
        // 0, not 0.01.
        m_TimerThroughAnim = 0.0f;
      } else {
        m_TimerThroughAnim = m_MaxTime;
        Finish();
      }
    }
  }
  // Also reached in the step that finished, so the hook still gets the end value unless a message
  // moved the timer.
  if (m_MaxTime > 0.0f) UpdateTransform();
}
