/*
 * Turns a target by adding curve values to the Euler angles read in onStart. Play and Reset only
 * arm a run; onFixedStep counts the delay down, starts the run, advances the time and lets
 * ApplyPose write the angles. A run starts only with m_RunOnCreate set and m_Finished clear, so
 * the two flags are set as a pair. Each pose is worked out from the stored start angles, not from
 * the current ones, so steps do not add up.
 */
#include "animation/CRotateTransformAnimate.h"

#include <cmath>

#include "animation/AnimationSupport.h"
#include "core/Util.h"

namespace {

// fmod keeps the sign of its input, so -30 stays -30 and then becomes 330, while 750 becomes 30.
float WrapDegrees(float _degrees) {
  float d = std::fmod(_degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360 in a float; returning 0 keeps the
  // result below 360.
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace

void CRotateTransformAnimate::describe(host::TypeBuilder<CRotateTransformAnimate>& t) {
  using A = CRotateTransformAnimate;
  t.field("m_Object", &A::m_Object)
      .field("m_Animate", &A::m_Animate)
      .field("m_Loop", &A::m_Loop)
      .field("m_RunOnCreate", &A::m_RunOnCreate)
      .field("m_RunOnEnable", &A::m_RunOnEnable)
      .field("m_ResetOnDisable", &A::m_ResetOnDisable)
      .field("m_UseLocalRotation", &A::m_UseLocalRotation)
      .field("m_X", &A::m_X)
      .field("m_Y", &A::m_Y)
      .field("m_Z", &A::m_Z)
      .field("m_Speed", &A::m_Speed)
      .field("m_Scale", &A::m_Scale)
      .field("m_TimeOffset", &A::m_TimeOffset)
      .field("m_TimeTillStart", &A::m_TimeTillStart)
      .field("m_OffsetAngle", &A::m_OffsetAngle)
      .field("m_MaxTime", &A::m_MaxTime)
      .field("m_TimerThroughAnim", &A::m_TimerThroughAnim)
      .field("m_InternalScale", &A::m_InternalScale)
      .field("m_OriginalScale", &A::m_OriginalScale)
      .field("m_AnimStarted", &A::m_AnimStarted)
      .field("m_InternalTimer", &A::m_InternalTimer)
      .field("m_Finished", &A::m_Finished)
      .field("m_OnFinishedAnim", &A::m_OnFinishedAnim)
      .field("m_StoredAngle", &A::m_StoredAngle)
      .op("Play", &A::Play)
      .op("Reset", &A::Reset)
      .op("ResetToStart", &A::ResetToStart)
      .op("Loop", &A::Loop)
      .op("GetMaxTime", &A::GetMaxTime);
}

host::SceneObject* CRotateTransformAnimate::Target() {
  return animation::ResolveTarget(m_Object, *this, m_ReportedMissingTarget, "m_Object");
}

// ---- operations -----------------------------------------------------------------

void CRotateTransformAnimate::Play(std::string /*_arguments*/) {
  GetMaxTime();
  m_TimerThroughAnim = 0.0f;
  m_AnimStarted = false;
  m_Finished = false;
  m_RunOnCreate = true;
  m_InternalTimer = m_TimeTillStart;
}

// Leaves the delay timer alone: once the delay has run out the run starts at the next step,
// otherwise it waits for the rest.
void CRotateTransformAnimate::Reset(std::string /*_arguments*/) {
  m_Finished = false;
  m_RunOnCreate = true;
}

void CRotateTransformAnimate::ResetToStart() {
  m_TimerThroughAnim = 0.0f;
  m_AnimStarted = false;
  m_InternalTimer = m_TimeTillStart;
  // Armed but finished, so onFixedStep does not start a run; a later Reset clears m_Finished and
  // lets it begin.
  m_Finished = true;
  m_RunOnCreate = true;
  ApplyPose();
}

void CRotateTransformAnimate::Loop(std::string _arguments) {
  if (_arguments == "0") {
    m_Loop = false;
  } else if (_arguments == "1") {
    m_Loop = true;
    Play("");
  }
}

void CRotateTransformAnimate::GetMaxTime() { animation::GrowMaxTime(m_Animate, m_MaxTime); }

// ---- lifecycle ------------------------------------------------------------------

void CRotateTransformAnimate::onStart() {
  if (host::SceneObject* target = Target()) {
    const host::Vec3 e = target->eulerAngles();
    m_OriginalScale = host::Vec3(WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z));
  }
  m_InternalTimer = m_TimeTillStart;
  if (m_RunOnCreate) m_Finished = false;
}

void CRotateTransformAnimate::onEnable() {
  if (m_RunOnEnable) Play("");
  m_StoredAngle = WrapDegrees(object().eulerAngles().z);
}

void CRotateTransformAnimate::onDisable() { object().setEulerAngles(host::Vec3(0.0f, 0.0f, m_StoredAngle)); }

void CRotateTransformAnimate::onFixedStep() {
  const float step = world().time().fixedStep;

  m_InternalTimer -= step;
  if (m_InternalTimer <= 0.0f && m_RunOnCreate) {
    m_InternalTimer = 0.0f;
    if (!m_Finished) {
      GetMaxTime();
      m_RunOnCreate = false;
      m_AnimStarted = true;
      m_TimerThroughAnim = m_TimeOffset;
    }
  }
  if (!m_AnimStarted) return;

  m_TimerThroughAnim += step * m_Speed;
  // The time is set to exactly m_MaxTime here, which makes the equality test below reliable. That
  // test also checks m_Loop, because with a curve of no length the wrapped 0 equals m_MaxTime.
  if (m_TimerThroughAnim >= m_MaxTime) m_TimerThroughAnim = m_Loop ? 0.0f : m_MaxTime;
  if (m_TimerThroughAnim == m_MaxTime && !m_Loop) {
    // Finished before the list goes out, so the list may play it again.
    m_AnimStarted = false;
    m_Finished = true;
    Util::ProcessMessages(m_OnFinishedAnim, this);
  }
  ApplyPose();
}

void CRotateTransformAnimate::ApplyPose() {
  host::SceneObject* target = Target();
  if (!target) return;
  // With a start z of 90, a curve value of 45, m_Scale 2 and m_OffsetAngle 10, z becomes 90 + 90 +
  // 10 = 190.
  const float a = m_Animate.evaluate(m_TimerThroughAnim) * m_Scale;
  m_InternalScale = host::Vec3(m_X ? a : 0.0f, m_Y ? a : 0.0f, m_Z ? a : 0.0f);
  host::Vec3 angles = m_OriginalScale + m_InternalScale;
  angles.z += m_OffsetAngle;
  if (m_UseLocalRotation) target->setLocalEulerAngles(angles);
  else target->setEulerAngles(angles);
}
