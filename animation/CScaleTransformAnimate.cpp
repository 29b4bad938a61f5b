/*
 * Scales a target by curve factors. Play resets the run and reads its commands, and onFixedStep
 * does the rest: it counts down the delay, starts the run, moves the time forwards or backwards
 * and calls ApplyPose. m_RunOnCreate and m_Finished together decide whether a start is due, while
 * m_AnimStarted says whether time is moving. onStart stores the scale that relative poses are
 * multiplied by.
 */
#include "animation/CScaleTransformAnimate.h"

#include "animation/AnimationSupport.h"
#include "core/Util.h"

void CScaleTransformAnimate::describe(host::TypeBuilder<CScaleTransformAnimate>& t) {
  using A = CScaleTransformAnimate;
  t.field("m_Object", &A::m_Object)
      .field("m_Animate", &A::m_Animate)
      .field("m_Loop", &A::m_Loop)
      .field("m_RunOnCreate", &A::m_RunOnCreate)
      .field("m_RunOnEnable", &A::m_RunOnEnable)
      .field("m_RunIfAnimating", &A::m_RunIfAnimating)
      .field("m_IgnoreOriginalScale", &A::m_IgnoreOriginalScale)
      .field("m_DisableAfterFirstUse", &A::m_DisableAfterFirstUse)
      .field("m_ScaleAllAxis", &A::m_ScaleAllAxis)
      .field("m_DisableMessages", &A::m_DisableMessages)
      .field("m_Backwards", &A::m_Backwards)
      .field("m_Speed", &A::m_Speed)
      .field("m_Scale", &A::m_Scale)
      .field("m_TimeOffset", &A::m_TimeOffset)
      .field("m_OnEnableScale", &A::m_OnEnableScale)
      .field("m_OnDisableScale", &A::m_OnDisableScale)
      .field("m_MaxTime", &A::m_MaxTime)
      .field("m_TimerThroughAnim", &A::m_TimerThroughAnim)
      .field("m_InternalScale", &A::m_InternalScale)
      .field("m_OriginalScale", &A::m_OriginalScale)
      .field("m_AnimStarted", &A::m_AnimStarted)
      .field("m_InternalTimer", &A::m_InternalTimer)
      .field("m_Finished", &A::m_Finished)
      .field("m_OnFinishedAnim", &A::m_OnFinishedAnim)
      .op("Play", &A::Play)
      .op("Reset", &A::Reset)
      .op("SetToEnd", &A::SetToEnd)
      .op("GetMaxTime", &A::GetMaxTime);
}

host::SceneObject* CScaleTransformAnimate::Target() {
  return animation::ResolveTarget(m_Object, *this, m_ReportedMissingTarget, "m_Object");
}

// ---- operations -----------------------------------------------------------------

void CScaleTransformAnimate::Play(std::string _arguments) {
  // Only a moving run blocks Play; one still waiting for its delay is set up again with a fresh
  // delay. A blocked Play leaves direction and message switch unchanged too.
  if (!m_RunIfAnimating && m_AnimStarted) return;
  GetMaxTime();
  m_TimerThroughAnim = 0.0f;
  m_AnimStarted = false;
  m_DisableMessages = false;
  m_Backwards = false;
  m_InternalTimer = m_TimeOffset;
  for (const std::string& command : animation::SplitCommands(_arguments, ',')) {
    if (command == "animstarted") {
      m_AnimStarted = true;
    } else if (command == "disablemessages") {
      m_DisableMessages = true;
    } else if (command == "backwards") {
      m_Backwards = true;
      // Relies on GetMaxTime having been called above, so that the backward run begins at the
      // current end of the curve.
      m_TimerThroughAnim = m_MaxTime;
    }
  }
  m_Finished = false;
  m_RunOnCreate = true;
  const float a = m_Animate.evaluate(m_TimerThroughAnim) * m_Scale;
  // Only the stored factors change here; the target itself is first scaled in a fixed step.
  m_InternalScale = host::Vec3(a, a, 1.0f);
}

// Keeps the direction and message switch of the last Play, and does not reload the delay.
void CScaleTransformAnimate::Reset(std::string /*_arguments*/) {
  m_Finished = false;
  m_RunOnCreate = true;
}

// Moves the time only. A forward run without looping finishes at its next step and a looping one
// wraps to 0; a run still to start sets its own time and loses this.
void CScaleTransformAnimate::SetToEnd() { m_TimerThroughAnim = m_MaxTime; }

void CScaleTransformAnimate::GetMaxTime() { animation::GrowMaxTime(m_Animate, m_MaxTime); }

// ---- lifecycle ------------------------------------------------------------------

void CScaleTransformAnimate::onStart() {
  if (host::SceneObject* target = Target()) m_OriginalScale = target->localScale();
  m_InternalTimer = m_TimeOffset;
  if (m_RunOnCreate) m_Finished = false;
}

void CScaleTransformAnimate::onEnable() {
  // -1 or less leaves the scale alone, while 0 counts as a real scale and flattens the object.
  if (m_OnEnableScale > -1.0f)
    if (host::SceneObject* target = Target()) target->setLocalScale(host::Vec3(m_OnEnableScale));
  if (m_RunOnEnable) Play("");
}

void CScaleTransformAnimate::onDisable() {
  if (m_OnDisableScale > -1.0f)
    if (host::SceneObject* target = Target()) target->setLocalScale(host::Vec3(m_OnDisableScale));
}

void CScaleTransformAnimate::Finish() {
  // Finished before the list goes out, so the list may play it again.
  m_Finished = true;
  // With m_RunIfAnimating clear, a Play sent by the list would be ignored if this flag were still
  // set.
  m_AnimStarted = false;
  if (!m_DisableMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
  if (m_DisableAfterFirstUse) setEnabled(false);
}

void CScaleTransformAnimate::onFixedStep() {
  const float step = world().time().fixedStep;

  // Once run out the delay rests at 0, so a run begun at once by
  // "animstarted" restarts when the delay has run out, and a later Reset
  // starts at the very next step.
  m_InternalTimer -= step;
  if (m_InternalTimer <= 0.0f) {
    m_InternalTimer = 0.0f;
    // A run begun by "animstarted" that ends before the delay does sets m_Finished, which holds
    // back the delayed start.
    if (m_RunOnCreate && !m_Finished) {
      GetMaxTime();
      m_RunOnCreate = false;
      m_AnimStarted = true;
      m_TimerThroughAnim = m_Backwards ? m_MaxTime : 0.0f;
    }
  }
  if (!m_AnimStarted) return;

  const float d = step * m_Speed;
  if (m_Backwards) {
    m_TimerThroughAnim -= d;
    if (m_TimerThroughAnim <= 0.0f) {
      if (m_Loop) {
        // Wraps to the exact end and drops the overshoot, so a looping pass begins at the same
        // curve value each time.
        m_TimerThroughAnim = m_MaxTime;
      } else {
        m_TimerThroughAnim = 0.0f;
        Finish();
      }
    }
  } else {
    m_TimerThroughAnim += d;
    if (m_TimerThroughAnim >= m_MaxTime) m_TimerThroughAnim = m_Loop ? 0.0f : m_MaxTime;
    if (m_TimerThroughAnim == m_MaxTime && !m_Loop) Finish();
  }
  ApplyPose();
}

void CScaleTransformAnimate::ApplyPose() {
  host::SceneObject* target = Target();
  if (!target) return;
  const float a = m_Animate.evaluate(m_TimerThroughAnim) * m_Scale;
  m_InternalScale = host::Vec3(a, a, 1.0f);
  const host::Vec3& o = m_OriginalScale;
  // For an original scale of (2, 3, 4) and a factor of 0.5, all axes give (1, 1.5, 2), ignoring
  // the original gives (0.5, 0.5, 1), and the default gives (1, 1.5, 1). m_ScaleAllAxis wins when
  // both switches are set.
  if (m_ScaleAllAxis) target->setLocalScale(host::Vec3(a * o.x, a * o.y, a * o.z));
  else if (m_IgnoreOriginalScale) target->setLocalScale(host::Vec3(a, a, 1.0f));
  else target->setLocalScale(host::Vec3(a * o.x, a * o.y, 1.0f));
}
