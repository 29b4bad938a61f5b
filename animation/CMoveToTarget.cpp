/*
 * Moves an object between two points by a distance curve, or through a series of timed markers. In
 * both components Play prepares the length and rewinds the timer, and the fixed step advances it,
 * settles what happens at the end and then writes the position. The two-point version measures its
 * start, direction and distance again on each move, so markers that shift during the animation are
 * followed. The path version samples marker positions into curves when Play runs and reads only
 * those curves afterwards.
 */
#include "animation/CMoveToTarget.h"

#include "core/Util.h"
#include "host/text.h"

// ---- CMoveToTargetAnimation -------------------------------------------------

void CMoveToTargetAnimation::describe(host::TypeBuilder<CMoveToTargetAnimation>& t) {
  using M = CMoveToTargetAnimation;
  t.field("m_ObjectToMove", &M::m_ObjectToMove)
      .field("m_StartPosition", &M::m_StartPosition)
      .field("m_TargetPosition", &M::m_TargetPosition)
      .field("m_DistanceToTarget", &M::m_DistanceToTarget)
      .field("m_XMultiplier", &M::m_XMultiplier)
      .field("m_YMultiplier", &M::m_YMultiplier)
      .field("m_LoopType", &M::m_LoopType)
      .field("m_UseMultiplier", &M::m_UseMultiplier)
      .field("m_RunOnCreate", &M::m_RunOnCreate)
      .field("m_RunOnEnable", &M::m_RunOnEnable)
      .field("m_AllowMessages", &M::m_AllowMessages)
      .field("m_LocalPosition", &M::m_LocalPosition)
      .field("m_Speed", &M::m_Speed)
      .field("m_TimeBeforeStart", &M::m_TimeBeforeStart)
      .field("m_ZOffset", &M::m_ZOffset)
      .field("m_SourceOffset", &M::m_SourceOffset)
      .field("m_TargetOffset", &M::m_TargetOffset)
      .field("m_OnAnimStarted", &M::m_OnAnimStarted)
      .field("m_OnFinishedAnim", &M::m_OnFinishedAnim)
      .op("Play", &M::Play)
      .op("Reset", &M::Reset)
      .op("Clear", &M::Clear)
      .op("GetMaxTime", &M::GetMaxTime)
      .op("MoveObject", &M::MoveObject);
}

host::Vec3 CMoveToTargetAnimation::Read(const host::SceneObject& _object) const {
  // MoveObject writes in the same space, so start, target and moved object all have to be meant in
  // the one that m_LocalPosition selects.
  return m_LocalPosition ? _object.localPosition() : _object.position();
}

void CMoveToTargetAnimation::Measure() {
  // Later sources override earlier ones: the start marker wins over the moving object, which wins
  // over the last stored origin.
  host::Vec3 s = m_OriginalPostition;
  if (const host::SceneObject* moving = m_ObjectToMove.get()) s = Read(*moving);
  if (const host::SceneObject* start = m_StartPosition.get()) s = Read(*start);
  m_OriginalPostition = s;
  // Without a target the previous distance and direction stay in force.
  if (const host::SceneObject* target = m_TargetPosition.get()) {
    const host::Vec3 a = s + m_SourceOffset;
    const host::Vec3 t = Read(*target) + m_TargetOffset;
    const host::Vec3 d = t - a;
    m_ActualDistance = glm::length(d);
    // Start and target at practically the same place give a zero direction, which avoids a
    // division by zero and leaves no movement.
    m_Direction = m_ActualDistance > 1e-5f ? d / m_ActualDistance : host::Vec3(0.0f);
  }
}

void CMoveToTargetAnimation::MoveObject() {
  Measure();
  // The curve gives the share of the full distance covered at this time. With a distance of 200, a
  // curve value of 0.5 moves the object 100 along the direction.
  const float d = m_DistanceToTarget.evaluate(m_TimerThroughAnim) * m_ActualDistance;
  host::Vec3 step = m_Direction * d;
  // The multipliers scale only the x and y parts of the offset from the origin, which bends the
  // straight line into an arc; z is left alone.
  if (m_UseMultiplier) {
    step.x *= m_XMultiplier.evaluate(m_TimerThroughAnim);
    step.y *= m_YMultiplier.evaluate(m_TimerThroughAnim);
  }
  if (host::SceneObject* moving = m_ObjectToMove.get()) {
    if (m_LocalPosition) moving->setLocalPosition(m_OriginalPostition + step);
    else moving->setPosition(m_OriginalPostition + step);
  }
}

void CMoveToTargetAnimation::GetMaxTime() {
  // The length is worked out once; after it is above zero, this returns without reading the curve
  // again.
  if (m_MaxTime > 0.0f) return;
  for (const host::Keyframe& k : m_DistanceToTarget.keys())
    if (k.time >= m_MaxTime) m_MaxTime = k.time;
}

void CMoveToTargetAnimation::Play(std::string _arguments) {
  // Both markers are needed. After Clear has dropped them, Play starts nothing until they are set
  // again.
  if (!m_StartPosition || !m_TargetPosition) {
    m_AnimStarted = false;
    return;
  }
  Measure();
  GetMaxTime();
  m_TimerThroughAnim = 0.0f;
  m_Finished = false;
  m_AnimStartedMessagesPlayed = false;
  m_AnimStarted = true;
  m_PlayBackwards = false;
  m_InternalTimeCountdown = m_TimeBeforeStart;
  // Running backwards starts from m_MaxTime, so GetMaxTime has to have run before this point. The
  // argument is matched in any letter case.
  if (host::toLower(_arguments) == "back") {
    m_TimerThroughAnim = m_MaxTime;
    m_PlayBackwards = true;
  }
  // The object is put at its first position at once, even when m_TimeBeforeStart still delays the
  // motion.
  MoveObject();
}

void CMoveToTargetAnimation::Reset(std::string _arguments) {
  m_TimerThroughAnim = _arguments == "back" ? m_MaxTime : 0.0f;
  m_Finished = true;
  m_AnimStartedMessagesPlayed = false;
  MoveObject();
}

void CMoveToTargetAnimation::Clear() {
  m_Finished = true;
  m_AnimStartedMessagesPlayed = false;
  m_TimerThroughAnim = 0.0f;
  m_StartPosition = {};
  m_TargetPosition = {};
}

void CMoveToTargetAnimation::SetActualPositions(const host::Vec3& _base, const host::Vec3& _start,
                                                const host::Vec3& _end) {
  m_OriginalPostition = _base;
  // Only the difference between the two points matters here. The movement is added to _base, so
  // _start need not be the place where the object stands.
  const host::Vec3 d = _end - _start;
  m_ActualDistance = glm::length(d);
  m_Direction = m_ActualDistance > 1e-5f ? d / m_ActualDistance : host::Vec3(0.0f);
  GetMaxTime();
  m_TimerThroughAnim = 0.0f;
  m_Finished = false;
  m_AnimStartedMessagesPlayed = false;
  m_AnimStarted = true;
  m_PlayBackwards = false;
  m_InternalTimeCountdown = m_TimeBeforeStart;
}

// Clearing m_AnimStarted makes the fixed step return early until Play or SetActualPositions sets
// it again.
void CMoveToTargetAnimation::Finish() {
  if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
  m_Finished = true;
  m_AnimStarted = false;
}

void CMoveToTargetAnimation::onStart() {
  Measure();
  if (m_RunOnCreate) Play("");
}

// Enabling rewinds and stops the animation, so one that was cut off by disabling does not resume;
// it runs again from the start only if m_RunOnEnable is set.
void CMoveToTargetAnimation::onEnable() {
  m_AnimStartedMessagesPlayed = false;
  m_TimerThroughAnim = 0.0f;
  m_AnimStarted = false;
  if (m_RunOnEnable) Play("");
}

void CMoveToTargetAnimation::onFixedStep() {
  if (!m_AnimStarted) return;
  const float step = world().time().fixedStep;
  m_DeltaTime = step;
  // The delay is counted in fixed steps. With a delay of 0.05 and a step of 0.02 the countdown
  // reads 0.03, 0.01 and then -0.01, so motion begins on the third step.
  m_InternalTimeCountdown -= step;
  if (m_InternalTimeCountdown > 0.0f) return;
  // The flag limits the start messages to one sending per run, after the delay has passed.
  if (!m_AnimStartedMessagesPlayed) {
    m_AnimStartedMessagesPlayed = true;
    Util::ProcessMessages(m_OnAnimStarted, this);
  }
  m_InternalTimeCountdown = 0.0f;
  bool finished = false;
  if (!m_PlayBackwards) {
    m_TimerThroughAnim += step * m_Speed;
    if (m_TimerThroughAnim >= m_MaxTime) {
      // None stops at the end, Loop rewinds without any message, and PingPong turns round and
      // reports each turn as a finished run.
      switch (m_LoopType) {
        case _LoopType::None:
          m_TimerThroughAnim = m_MaxTime;
          finished = true;
          break;
        case _LoopType::Loop: m_TimerThroughAnim = 0.0f; break;
        case _LoopType::PingPong:
          m_TimerThroughAnim = m_MaxTime;
          m_PlayBackwards = true;
          if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
          break;
      }
    }
  } else {
    // The backward run mirrors the forward one: its end is time 0, and Loop jumps back to
    // m_MaxTime.
    m_TimerThroughAnim -= step * m_Speed;
    if (m_TimerThroughAnim <= 0.0f) {
      switch (m_LoopType) {
        case _LoopType::None:
          m_TimerThroughAnim = 0.0f;
          finished = true;
          break;
        case _LoopType::Loop: m_TimerThroughAnim = m_MaxTime; break;
        case _LoopType::PingPong:
          m_TimerThroughAnim = 0.0f;
          m_PlayBackwards = false;
          if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
          break;
      }
    }
  }
  if (finished) Finish();
  // This runs after Finish too, because the timer was just clamped and the object still has to be
  // placed at the exact end.
  MoveObject();
}

// ---- CMoveToOverPath ---------------------------------------------------------

void CMoveToOverPath::CKeyData::describe(host::RecordBuilder<CKeyData>& r) {
  r.name("CKeyData").field("m_Time", &CKeyData::m_Time).field("m_Object", &CKeyData::m_Object);
}

void CMoveToOverPath::describe(host::TypeBuilder<CMoveToOverPath>& t) {
  using M = CMoveToOverPath;
  t.field("m_ObjectToMove", &M::m_ObjectToMove)
      .field("m_Loop", &M::m_Loop)
      .field("m_RunOnCreate", &M::m_RunOnCreate)
      .field("m_RunOnEnable", &M::m_RunOnEnable)
      .field("m_Speed", &M::m_Speed)
      .field("m_PathObjects", &M::m_PathObjects)
      .field("m_OnFinishedAnimMessages", &M::m_OnFinishedAnimMessages)
      .op("Play", &M::Play)
      .op("Clear", &M::Clear);
}

void CMoveToOverPath::Play(std::string /*_arguments*/) {
  m_AnimStarted = false;
  m_MaxTime = 0.0f;
  m_TimerThroughAnim = 0.0f;
  for (const CKeyData& k : m_PathObjects) {
    const host::SceneObject* marker = k.m_Object.get();
    // A missing marker adds neither a point nor length to the path.
    if (!marker) continue;
    const host::Vec3 p = marker->position();
    // A key at a time the curve already holds is refused by the curve: the
    // earlier key stays, as a second point at one moment cannot be reached.
    m_XCurve.addKey({k.m_Time, p.x, 0.0f, 0.0f});
    m_YCurve.addKey({k.m_Time, p.y, 0.0f, 0.0f});
    m_ZCurve.addKey({k.m_Time, p.z, 0.0f, 0.0f});
    if (k.m_Time >= m_MaxTime) m_MaxTime = k.m_Time;
  }
  // An empty path never starts, so the fixed step does not sample curves for it.
  if (!m_PathObjects.empty()) m_AnimStarted = true;
}

void CMoveToOverPath::onStart() {
  if (m_RunOnCreate) Play("");
}

void CMoveToOverPath::onEnable() {
  if (m_RunOnEnable) Play("");
}

void CMoveToOverPath::onFixedStep() {
  if (!m_AnimStarted) return;
  m_TimerThroughAnim += world().time().fixedStep * m_Speed;
  if (m_TimerThroughAnim >= m_MaxTime) {
    if (m_Loop) {
      m_TimerThroughAnim = 0.0f;
    } else {
      // The flag is cleared before the messages go out, so a Play called by a handler during this
      // call is not cancelled afterwards.
      m_AnimStarted = false;
      // Clamping makes the samples below use the path's last moment instead of a time beyond it.
      m_TimerThroughAnim = m_MaxTime;
      Util::ProcessMessages(m_OnFinishedAnimMessages, this);
    }
  }
  m_CalculatedPoint = {m_XCurve.evaluate(m_TimerThroughAnim), m_YCurve.evaluate(m_TimerThroughAnim),
                       m_ZCurve.evaluate(m_TimerThroughAnim)};
  if (host::SceneObject* moving = m_ObjectToMove.get()) moving->setPosition(m_CalculatedPoint);
}
