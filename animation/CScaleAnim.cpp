/*
 * Plays a scale curve on the fixed step. Play arms the run and loads the delay; onFixedStep starts
 * it when the delay is over, advances the time and passes the curve value times m_Scale to Apply.
 * SetScale uses the same Apply, so a run in progress overwrites its result at the next step.
 */
#include "animation/CScaleAnim.h"

#include "animation/AnimationSupport.h"
#include "core/Util.h"
#include "host/text.h"

void CScaleAnim::describe(host::TypeBuilder<CScaleAnim>& t) {
  using A = CScaleAnim;
  t.field("m_Quad", &A::m_Quad)
      .field("m_ScaleAnimate", &A::m_ScaleAnimate)
      .field("m_Loop", &A::m_Loop)
      .field("m_StartOnEnable", &A::m_StartOnEnable)
      .field("m_StartOnCreate", &A::m_StartOnCreate)
      .field("m_ModifyVertexBuffer", &A::m_ModifyVertexBuffer)
      .field("m_Speed", &A::m_Speed)
      .field("m_Scale", &A::m_Scale)
      .field("m_TimeTillStart", &A::m_TimeTillStart)
      .field("m_MaxScaleTime", &A::m_MaxScaleTime)
      .field("m_TimerThroughScaleAnim", &A::m_TimerThroughScaleAnim)
      .field("m_TransformScale", &A::m_TransformScale)
      .field("m_AnimStarted", &A::m_AnimStarted)
      .field("m_InternalTimer", &A::m_InternalTimer)
      .field("m_FinishedScale", &A::m_FinishedScale)
      .op("Play", &A::Play)
      .op("Reset", &A::Reset)
      .op("SetScale", &A::SetScale)
      .op("GetMaxTime", &A::GetMaxTime);
}

// m_AnimStarted is not cleared, so a run already going carries on during the delay and restarts
// from 0 when the delay is over.
void CScaleAnim::Play(std::string /*_arguments*/) {
  m_StartOnCreate = true;
  m_InternalTimer = m_TimeTillStart;
}

void CScaleAnim::Reset(std::string _arguments) { Play(std::move(_arguments)); }

void CScaleAnim::SetScale(std::string _arguments) { Apply(host::toFloat(_arguments) * m_Scale); }

void CScaleAnim::GetMaxTime() { animation::GrowMaxTime(m_ScaleAnimate, m_MaxScaleTime); }

void CScaleAnim::onEnable() {
  if (m_StartOnEnable) Play("");
}

void CScaleAnim::onFixedStep() {
  const float step = world().time().fixedStep;

  m_InternalTimer -= step;
  if (m_InternalTimer <= 0.0f && m_StartOnCreate) {
    m_InternalTimer = 0.0f;
    GetMaxTime();
    m_TimerThroughScaleAnim = 0.0f;
    m_StartOnCreate = false;
    m_AnimStarted = true;
  } else if (!m_AnimStarted) {
    return;
  }

  m_TimerThroughScaleAnim += step * m_Speed;
  if (m_TimerThroughScaleAnim >= m_MaxScaleTime) {
    if (m_Loop) {
      m_TimerThroughScaleAnim = 0.0f;
    } else {
      // Stopped before the list goes out, so the list may play it again.
      m_AnimStarted = false;
      m_TimerThroughScaleAnim = m_MaxScaleTime;
      // Play does not touch the curve time, so the end scale is still applied below when the list
      // arms a new run.
      Util::ProcessMessages(m_FinishedScale, this);
    }
  }
  // A curve of no length still finishes and sends its list when not looping, but leaves the scale
  // as it was.
  if (m_MaxScaleTime <= 0.0f) return;
  Apply(m_ScaleAnimate.evaluate(m_TimerThroughScaleAnim) * m_Scale);
}

void CScaleAnim::Apply(float _scale) {
  if (!m_ModifyVertexBuffer) {
    object().setLocalScale(host::Vec3(_scale, _scale, m_TransformScale.z));
    return;
  }
  CSprite* sprite = m_Quad.get();
  if (!sprite) {
    // Reported once per absence: the flag is cleared as soon as the quad is found again.
    if (!m_ReportedMissingQuad)
      animation::Report(*this, "[ Missing Quad ] m_Quad of " + animation::TextForm(this) +
                                   " is not set or has gone; nothing is scaled");
    m_ReportedMissingQuad = true;
    return;
  }
  m_ReportedMissingQuad = false;
  UIQuadObject& quad = sprite->InternalQuadData();
  quad.GlobalScale(_scale);
  quad.RebuildMesh(false, true);
}
