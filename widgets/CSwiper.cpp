/*
 * Turns touch positions into m_OffsetPosition and places the target at that offset plus
 * m_TopOffset and an optional half-screen shift. ProcessGenericClicks only marks a drag as
 * Started; onUpdate takes the start point, follows the finger and decides at release between
 * coasting and snapping, and onFixedStep carries either one to its end. The two callbacks share
 * m_DragState, m_Direction and m_Snap, so these must be filled before the state changes hands.
 * UpdatePositions works out the offset and the drag record without moving anything, and
 * ClampPositionAndMove must follow it for the target to move.
 */
#include "widgets/CSwiper.h"

#include <algorithm>
#include <cmath>

#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "core/Util.h"
#include "widgets/CGenericClickList.h"
#include "widgets/WidgetSupport.h"

namespace {
constexpr float kEnableIgnoreSeconds = 0.05f;   // drags ignored after enabling
constexpr float kReenableIgnoreSeconds = 0.1f;  // after EnableSwiping "1"/"2" and AddToPosition
constexpr float kUnitEpsilon = 1e-5f;

// Gives the zero vector for lengths up to kUnitEpsilon, which avoids a division by zero. Callers
// rely on it: a finger at rest yields a zero direction, and so no coasting.
host::Vec3 Normalised(const host::Vec3& _v) {
  const float length = glm::length(_v);
  return length > kUnitEpsilon ? _v / length : host::Vec3(0.0f);
}
}  // namespace

CSwiper::~CSwiper() = default;

// The casts pick the text overload of operations that also have a numeric form, since a plain
// member pointer would be ambiguous. ForceUpdate is bound to its argument-free form.
void CSwiper::describe(host::TypeBuilder<CSwiper>& t) {
  using S = CSwiper;
  t.field("m_Type", &S::m_Type)
      .field("m_DragState", &S::m_DragState)
      .field("m_DragDirection", &S::m_DragDirection)
      .field("m_ObjectToUpdate", &S::m_ObjectToUpdate)
      .field("m_SwipeArea", &S::m_SwipeArea)
      .field("m_GenericClickList", &S::m_GenericClickList)
      .field("m_CurrentPosition", &S::m_CurrentPosition)
      .field("m_Direction", &S::m_Direction)
      .field("m_MinPosition", &S::m_MinPosition)
      .field("m_MaxPosition", &S::m_MaxPosition)
      .field("m_AspectMultiplier", &S::m_AspectMultiplier)
      .field("m_SwipingEnabled", &S::m_SwipingEnabled)
      .field("m_ResetOnEnable", &S::m_ResetOnEnable)
      .field("m_AllowSpringBack", &S::m_AllowSpringBack)
      .field("m_LockX", &S::m_LockX)
      .field("m_LockY", &S::m_LockY)
      .field("m_LockZ", &S::m_LockZ)
      .field("m_InvertX", &S::m_InvertX)
      .field("m_InvertY", &S::m_InvertY)
      .field("m_OffsetScreenHeight", &S::m_OffsetScreenHeight)
      .field("m_InertiaDamping", &S::m_InertiaDamping)
      .field("m_SpringBackSpeed", &S::m_SpringBackSpeed)
      .field("m_Speed", &S::m_Speed)
      .field("m_DirectionMultiplier", &S::m_DirectionMultiplier)
      .field("m_MinDistanceReleaseMessages", &S::m_MinDistanceReleaseMessages)
      .field("m_TrimScrollExtents", &S::m_TrimScrollExtents)
      .field("m_OnStartDragMessages", &S::m_OnStartDragMessages)
      .field("m_OnReleasedMessages", &S::m_OnReleasedMessages)
      .field("m_OnSnapToFinishMessages", &S::m_OnSnapToFinishMessages)
      .field("m_PreviousPosition", &S::m_PreviousPosition)
      .field("m_OffsetStartPosition", &S::m_OffsetStartPosition)
      .field("m_TopOffset", &S::m_TopOffset)
      .field("m_OffsetPosition", &S::m_OffsetPosition)
      .field("m_StartPosition", &S::m_StartPosition)
      .field("m_TotalMovedDistance", &S::m_TotalMovedDistance)
      .field("m_DisableSwiperTimer", &S::m_DisableSwiperTimer)
      .op("ProcessGenericClicks", &S::ProcessGenericClicks)
      .op("EnableSwiping", &S::EnableSwiping)
      .op("ForceUpdate", &S::ForceUpdateAnyArgument)
      .op("SetOffsetPosition", static_cast<void (S::*)(std::string)>(&S::SetOffsetPosition))
      .op("AddToPosition", static_cast<void (S::*)(std::string)>(&S::AddToPosition))
      .op("SetMaxLimits", static_cast<void (S::*)(std::string)>(&S::SetMaxLimits))
      .op("isDragging", &S::isDragging)
      .op("Reset", &S::Reset);
  // Members of nested structs are registered through two member pointers, outer then inner, under
  // a dotted name.
  t.field("m_Snap.m_Value", &S::m_Snap, &CSnap::m_Value);
  t.field("m_Snap.m_Speed", &S::m_Snap, &CSnap::m_Speed);
  t.field("m_Snap.m_SnapCurve", &S::m_Snap, &CSnap::m_SnapCurve);
  t.field("m_Snap.m_InternalTime", &S::m_Snap, &CSnap::m_InternalTime);
  t.field("m_Snap.m_Distance", &S::m_Snap, &CSnap::m_Distance);
  t.field("m_Snap.m_OriginalPosition", &S::m_Snap, &CSnap::m_OriginalPosition);
  t.field("m_DragInfo.m_Time", &S::m_DragInfo, &CDragInfo::m_Time);
  t.field("m_DragInfo.m_Angle", &S::m_DragInfo, &CDragInfo::m_Angle);
  t.field("m_DragInfo.m_Length", &S::m_DragInfo, &CDragInfo::m_Length);
  t.field("m_DragInfo.m_Distance", &S::m_DragInfo, &CDragInfo::m_Distance);
  t.field("m_CalculatedSwipeArea.m_Center", &S::m_CalculatedSwipeArea, &CBounds::m_Center);
  t.field("m_CalculatedSwipeArea.m_Extents", &S::m_CalculatedSwipeArea, &CBounds::m_Extents);
}

// ---- starting a drag ----------------------------------------------------------

bool CSwiper::GenericClickListAllows() const {
  // Without a list there is nothing to ask, so drags are allowed.
  const CGenericClickList* list = m_GenericClickList.get();
  return !list || list->m_Enable;
}

// Only marks the drag as Started; the start point is taken by the next onUpdate that gets past the
// timer. A touch already held for longer fails the Pressing test, so it cannot start a drag late.
void CSwiper::ProcessGenericClicks(bool /*_doubleClicked*/) {
  if (!m_SwipingEnabled || !GenericClickListAllows()) return;
  CGame_Controller* controller = CGame_Controller::Instance();
  if (!controller) return;
  const CGame_Controller::CTouch* touch = controller->Touch();
  if (!touch || touch->m_PrevState != CGame_Controller::_STATE::Pressing) return;
  // A new touch interrupts inertia, never a snap.
  if (m_DragState == _DragState::None || m_DragState == _DragState::CalcInertia) m_DragState = _DragState::Started;
}

// ---- frame update: the drag ---------------------------------------------------------

void CSwiper::onUpdate() {
  CGame_Controller* controller = CGame_Controller::Instance();
  // While the timer runs or swiping is off, the drag part stands still and m_DragState keeps its
  // value. The timer is counted down in onFixedStep.
  if (m_DisableSwiperTimer <= 0.0f && m_SwipingEnabled) {
    switch (m_DragState) {
      case _DragState::Started: {
        // With no controller there is no start point, so the state returns to None, where the next
        // touch can start again.
        if (!controller) {
          m_DragState = _DragState::None;
          break;
        }
        // Start and current begin equal, so the drag opens with no movement. m_OffsetStartPosition
        // keeps the offset the target has now, and finger travel is added to it, so a strip caught
        // while coasting goes on from where it was caught.
        m_StartPosition = m_CurrentPosition = controller->m_ConvertedPos[0];
        m_OffsetStartPosition = m_OffsetPosition;
        // Set before the start messages go out, so a listener that asks isDragging gets true. The
        // area test below can still take it back.
        m_DragState = _DragState::Dragging;
        m_Direction = host::Vec3(0.0f);
        m_DragInfo.m_Distance = host::Vec2(0.0f);
        m_DragInfo.m_Time = 0.0f;
        // Without an area the drag is accepted anywhere and the start list is not sent. With one,
        // the box is held as centre and half size: corners (-100, -50) and (100, 50) give extents
        // 100 and 50, so a touch at x 120 is refused and the state falls back to None.
        if (CSprite* area = m_SwipeArea.get()) {
          host::Vec3 lo(0.0f), hi(0.0f);
          const bool built = area->GetWorldBounds(lo, hi);
          m_CalculatedSwipeArea.m_Center = (lo + hi) * 0.5f;
          m_CalculatedSwipeArea.m_Center.z = 0.0f;
          m_CalculatedSwipeArea.m_Extents = (hi - lo) * 0.5f;
          // Tested in x and y: converted touches lie at the camera's depth,
          // which a flat area's box need not contain.
          const host::Vec3 d = glm::abs(m_StartPosition - m_CalculatedSwipeArea.m_Center);
          const bool inside =
              built && d.x <= m_CalculatedSwipeArea.m_Extents.x && d.y <= m_CalculatedSwipeArea.m_Extents.y;
          if (inside) Util::ProcessMessages(m_OnStartDragMessages, this);
          else m_DragState = _DragState::None;
        }
        break;
      }
      case _DragState::Dragging:
        // The frame in which the touch is gone keeps the last position and direction, adds no
        // time, and leaves the release work to the next frame.
        if (controller && controller->Touch()) {
          m_DragInfo.m_Time += world().time().frameTime;
          // The previous point must be saved before the new one is read, because their difference
          // gives the direction that inertia later uses.
          m_PreviousPosition = m_CurrentPosition;
          m_CurrentPosition = controller->m_ConvertedPos[0];
          UpdatePositions();
        } else {
          m_DragState = _DragState::Released;
        }
        ClampPositionAndMove();
        break;
      case _DragState::Released:
        // The length is copied before the list goes out so that listeners can read it. It is the
        // straight distance from start to last point, not the path: with no axis locked, a finger
        // that goes 80 out and 80 back has length 0.
        m_DragInfo.m_Length = m_TotalMovedDistance;
        if (m_DragInfo.m_Length >= m_MinDistanceReleaseMessages) Util::ProcessMessages(m_OnReleasedMessages, this);
        // Exactly 0 is the off value for snapping. The next state is assigned after the release
        // list has run, so a state set by a listener is replaced here.
        if (m_Snap.m_Value == 0.0f) {
          m_Snap.m_Distance = host::Vec3(0.0f);
          m_Snap.m_OriginalPosition = m_OffsetPosition;
          m_DragState = _DragState::CalcInertia;
        } else {
          // Has to run before the state becomes SnapTo, since the fixed step reads the distance,
          // origin and progress it fills in.
          ChooseSnapPage();
          m_DragState = _DragState::SnapTo;
        }
        break;
      default: break;
    }
  }
  // Runs every frame, even when swiping is off, so a locked axis holds no leftover direction or
  // touch position between frames.
  if (m_LockX) m_Direction.x = m_CurrentPosition.x = m_StartPosition.x = 0.0f;
  if (m_LockY) m_Direction.y = m_CurrentPosition.y = m_StartPosition.y = 0.0f;
}

// ---- the offset -----------------------------------------------------------------

host::Vec3 CSwiper::BaseOffset() const {
  // The half-screen shift, for example -640 for a height of 1280, is kept out of m_OffsetPosition
  // so that the limits compare with the bare offset. Without a Game the shift is 0.
  host::Vec3 base(0.0f);
  if (m_OffsetScreenHeight)
    if (const Game* game = Game::Instance()) base.y -= game->m_UIData.m_CalcPixelHeight * 0.5f;
  return base;
}

// Limits x and y at once when spring-back is off; otherwise the offset may pass the limits and
// SpringBack returns it over later steps. z is not limited. The offset is corrected even when
// there is no target to move.
void CSwiper::ClampPositionAndMove() {
  if (!m_AllowSpringBack) {
    // Below the minimum wins, so limits authored the wrong way round still
    // give a defined offset.
    host::Vec3& o = m_OffsetPosition;
    if (o.x < m_MinPosition.x) o.x = m_MinPosition.x;
    else if (o.x > m_MaxPosition.x) o.x = m_MaxPosition.x;
    if (o.y < m_MinPosition.y) o.y = m_MinPosition.y;
    else if (o.y > m_MaxPosition.y) o.y = m_MaxPosition.y;
  }
  host::SceneObject* target = m_ObjectToUpdate.get();
  if (!target) return;
  const host::Vec3 base = BaseOffset();
  switch (m_DragDirection) {
    case _Direction::XY:
      if (m_Type == _Type::Position) {
        target->setLocalPosition(m_OffsetPosition + m_TopOffset + base);
      } else {
        // The length of the whole sum is used as degrees about z: (30, 40, 0) turns the target to
        // 50.
        const float degrees = glm::length(m_OffsetPosition + m_TopOffset + base);
        target->setLocalEulerAngles({0.0f, 0.0f, degrees});
      }
      break;
    case _Direction::XZ:
      // The vertical drag drives y and z alike.
      m_OffsetPosition.z = m_OffsetPosition.y;
      target->setLocalPosition(m_OffsetPosition + m_TopOffset + base);
      break;
    case _Direction::YZ: break;
  }
}

// Places the target without clamping and whatever m_DragDirection is. ClampPositionAndMove places
// nothing for YZ, so a YZ target gets its offset from here.
void CSwiper::ApplyTarget() {
  if (host::SceneObject* target = m_ObjectToUpdate.get())
    target->setLocalPosition(m_OffsetPosition + m_TopOffset + BaseOffset());
}

// Refreshes the drag record and, during a drag, the offset. Inertia, snapping and forced updates
// also call it after setting the offset themselves, to have the axis locks applied.
void CSwiper::UpdatePositions() {
  const host::Vec3 moved = m_CurrentPosition - m_StartPosition;
  // Measured in finger travel, before m_Speed and the inversions, so thresholds that callers test
  // do not depend on those settings.
  m_DragInfo.m_Distance = {m_LockX ? 0.0f : moved.x, m_LockY ? 0.0f : moved.y};
  m_TotalMovedDistance = glm::length(m_StartPosition - m_CurrentPosition);

  // The offset follows the finger only while one drags. Outside a drag the
  // start and current points are stale or zero, and recomputing from them
  // would throw the strip back to where some earlier drag began; so a forced
  // update (EnableSwiping "2", ForceUpdate) re-applies the offset as it is.
  if (m_DragState == _DragState::Dragging) {
    // The offset is recomputed from the start of the drag instead of summed per frame, so a finger
    // that returns to its start brings the strip back exactly. From -200 with 40 moved to the left
    // at speed 1.5 it becomes -260, or -140 with m_InvertX. The step is inverted as well, so that
    // coasting goes on the same way as the drag.
    host::Vec3 offset = moved * m_Speed;
    host::Vec3 step = m_CurrentPosition - m_PreviousPosition;
    if (m_InvertX) {
      offset.x = -offset.x;
      step.x = -step.x;
    }
    if (m_InvertY) {
      offset.y = -offset.y;
      step.y = -step.y;
    }
    m_OffsetPosition = m_OffsetStartPosition + offset;
    // Only the direction of the last frame is kept, not its speed. A finger that stops before it
    // lifts leaves zero here.
    m_Direction = Normalised(step);
  }
  // Applied on every call, so a value that inertia, a snap or SetOffsetPosition put on a locked
  // axis is brought back to 0.
  if (m_LockX) m_Direction.x = m_OffsetPosition.x = 0.0f;
  if (m_LockY) m_Direction.y = m_OffsetPosition.y = 0.0f;
  if (m_LockZ) m_Direction.z = m_OffsetPosition.z = 0.0f;

  // Bearing of the drag: up 360, right 90, down 180, left 270.
  const host::Vec3 n = Normalised(m_StartPosition - m_CurrentPosition);
  const host::Vec2 n2(n.x, n.y);
  const host::Vec2 up(0.0f, 1.0f);
  const float n2Length = glm::length(n2);
  // Stays 180 when the finger has not moved. Otherwise the angle is taken from the vector pointing
  // back to the start: a drag to the right gives (-1, 0), 90 degrees from up, so 270, which the
  // mirroring below turns into 90.
  float angle = 180.0f;
  if (glm::length(up) * n2Length >= 1e-15f) {
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(n2, up) / (glm::length(up) * n2Length), -1.0f, 1.0f);
    angle = 180.0f + glm::degrees(std::acos(cosine));
  }
  if (m_CurrentPosition.x > m_StartPosition.x) angle = 360.0f - angle;
  m_DragInfo.m_Angle = angle;
}

// Finds the page nearest to the target's position and prepares the snap to it. With a spacing of
// -300 and a target at -430, page 1 is 130 away and page 2 is 170 away, so page 1 at x -300 wins.
// Pages 0 to 49 are tried; page 0 is kept when there is no target or no page lies closer than
// 9999.
void CSwiper::ChooseSnapPage() {
  const float v = m_Snap.m_Value;
  int32_t page = 0;
  if (const host::SceneObject* target = m_ObjectToUpdate.get()) {
    const host::Vec3 at = target->position();
    float best = 9999.0f;
    for (int32_t i = 0; i < 50; ++i) {
      const float d = glm::distance(host::Vec3(v * static_cast<float>(i), 0.0f, 0.0f), at);
      if (d < best) {
        best = d;
        page = i;
      }
    }
  }
  float x = v * static_cast<float>(page);
  // Pages run towards negative x, so a positive spacing would always end at 0 here. The minimum is
  // applied last: a page at -900 with a minimum of -750 snaps to -750.
  x = std::min(x, 0.0f);
  x = std::max(x, m_MinPosition.x);
  // The snap also brings y and z back to 0.
  m_Snap.m_Distance = {x - m_OffsetPosition.x, -m_OffsetPosition.y, -m_OffsetPosition.z};
  // Origin plus distance is the end point. Both stay fixed during the snap, so each step is worked
  // out from them and no error builds up.
  m_Snap.m_OriginalPosition = m_OffsetPosition;
  m_Snap.m_InternalTime = 0.0f;
}

// ---- fixed step: spring-back, inertia, snapping ------------------------------------

void CSwiper::SpringBack(float _step) {
  // Moves the offset by a share of its overshoot, m_SpringBackSpeed times the step. At speed 12
  // and a step of 0.02 s the share is 0.24, so 50 past the maximum becomes 38. A share above 1
  // would carry it past the limit. Once the move is smaller than 0.01 the offset is put on the
  // limit, and the small move is still added.
  const auto axis = [this, _step](float& _offset, float _min, float _max) {
    float a = 0.0f;
    if (_offset < _min) {
      a = (_min - _offset) * m_SpringBackSpeed * _step;
      if (a < 0.01f) _offset = _min;
    }
    if (_offset > _max) {
      a = (_max - _offset) * m_SpringBackSpeed * _step;
      if (a > -0.01f) _offset = _max;
    }
    _offset += a;
  };
  // Locked axes are left out, because limits that exclude 0 would pull them away from the 0 they
  // are held at.
  if (!m_LockY) axis(m_OffsetPosition.y, m_MinPosition.y, m_MaxPosition.y);
  if (!m_LockX) axis(m_OffsetPosition.x, m_MinPosition.x, m_MaxPosition.x);
}

// Makes the swiper ready for the next touch. The offset stays, and so do the time, angle and
// length of the last drag.
void CSwiper::EndDrag() {
  m_StartPosition = m_CurrentPosition = m_Direction = host::Vec3(0.0f);
  m_DragInfo.m_Distance = host::Vec2(0.0f);
  m_DragState = _DragState::None;
  m_TotalMovedDistance = 0.0f;
}

void CSwiper::onFixedStep() {
  const float step = world().time().fixedStep;
  // Turning swiping off stops the timer and the spring-back, but the switch below still runs, so a
  // coast or snap already under way reaches its end.
  if (m_SwipingEnabled) {
    m_DisableSwiperTimer = std::max(0.0f, m_DisableSwiperTimer - step);
    // Not done while dragging, so the finger can pull past a limit, nor while snapping, which has
    // an end point of its own.
    if (m_AllowSpringBack && (m_DragState == _DragState::None || m_DragState == _DragState::CalcInertia)) {
      SpringBack(step);
      ApplyTarget();
    }
  }

  switch (m_DragState) {
    case _DragState::UpdateCheck:
    case _DragState::PreInit: m_DragState = _DragState::None; break;
    case _DragState::CalcInertia: {
      float damping = m_InertiaDamping;
      // Written as a negated range so that NaN is caught too. The replacement is stored, so the
      // problem is reported once and not at each step.
      if (!(damping >= 0.0f && damping < 1.0f)) {
        // 1 or more would never settle, and a settled state is what lets the next drag start.
        widgets::LogProblem(*this,
                            "inertia damping " + host::formatShortest(damping) + " is outside [0, 1); using 0.9");
        m_InertiaDamping = damping = 0.9f;
      }
      m_PreviousPosition = m_CurrentPosition;
      // The undamped direction moves the offset and the damped one is kept for the next step. With
      // damping 0.9, multiplier 50 and speed 1, a unit direction moves 50, then 45, then 40.5, and
      // settles after 44 steps, just under 500 in all if no limit steps in.
      const host::Vec3 d = m_Direction;
      m_Direction = d * damping;
      m_OffsetPosition += d * m_DirectionMultiplier * m_Speed;
      UpdatePositions();
      // Must come after UpdatePositions, which writes the same field. While coasting it holds the
      // remaining direction length, and the test below ends the coast when that falls to 0.01.
      m_TotalMovedDistance = glm::length(m_Direction);
      ClampPositionAndMove();
      if (m_TotalMovedDistance >= -0.01f && m_TotalMovedDistance <= 0.01f) EndDrag();
      break;
    }
    case _DragState::SnapTo: {
      // The negated test catches NaN as well. The end point is applied directly, and the finish
      // list still goes out so that listeners are not left waiting.
      if (!(m_Snap.m_Speed > 0.0f)) {
        // A snap that never progresses would hold the swiper in SnapTo, where no drag can start.
        widgets::LogProblem(
            *this, "snap speed " + host::formatShortest(m_Snap.m_Speed) + " is not positive; snapping at once");
        m_OffsetPosition = m_Snap.m_OriginalPosition + m_Snap.m_Distance;
        ClampPositionAndMove();
        EndDrag();
        Util::ProcessMessages(m_OnSnapToFinishMessages, this);
        break;
      }
      // Progress runs from 0 to 1: speed 4 with a step of 0.02 s adds 0.08, so the thirteenth step
      // ends the snap.
      m_Snap.m_InternalTime += step * m_Snap.m_Speed;
      if (m_Snap.m_InternalTime >= 1.0f) {
        // The state is None before the list goes out, so listeners find the snap over.
        EndDrag();
        Util::ProcessMessages(m_OnSnapToFinishMessages, this);
        break;
      }
      // Without keys the curve would hold the strip where it was released.
      const float f = m_Snap.m_SnapCurve.keyCount() == 0 ? m_Snap.m_InternalTime
                                                         : m_Snap.m_SnapCurve.evaluate(m_Snap.m_InternalTime);
      m_PreviousPosition = m_CurrentPosition;
      // From -430 with a distance of 130, a fraction of 0.5 gives -365. A curve value above 1
      // carries the strip past the page for a while.
      m_OffsetPosition = m_Snap.m_OriginalPosition + f * m_Snap.m_Distance;
      UpdatePositions();
      ClampPositionAndMove();
      break;
    }
    default: break;
  }
}

// ---- operations ------------------------------------------------------------------

void CSwiper::EnableSwiping(std::string _arguments) {
  if (_arguments == "0") {
    // m_DragState is left alone: a drag in progress stands still until swiping is allowed again.
    m_SwipingEnabled = false;
  } else if (_arguments == "1" || _arguments == "2") {
    m_SwipingEnabled = true;
    m_DisableSwiperTimer = kReenableIgnoreSeconds;
    if (_arguments == "2") ForceUpdate({});
  }
}

// Call it after changing the limits, locks or m_TopOffset, to have them take hold without waiting
// for a drag.
void CSwiper::ForceUpdate(std::string /*_arguments*/) {
  UpdatePositions();
  ClampPositionAndMove();
}

void CSwiper::SetOffsetPosition(std::string _arguments) { SetOffsetPosition(Util::Parse3(_arguments)); }

void CSwiper::SetOffsetPosition(const host::Vec3& _position) {
  // The drag's base is set too, because a drag in progress recomputes the offset from it and would
  // otherwise jump back.
  m_OffsetPosition = m_PreviousPosition = m_OffsetStartPosition = _position;
  m_CurrentPosition = host::Vec3(0.0f);
  ApplyTarget();
  ClampPositionAndMove();
}

void CSwiper::AddToPosition(std::string _arguments) { AddToPosition(Util::Parse3(_arguments)); }

void CSwiper::AddToPosition(const host::Vec3& _position) {
  SetOffsetPosition(_position);
  // Swiping is turned on even if it had been stopped with "0".
  m_SwipingEnabled = true;
  m_DisableSwiperTimer = kReenableIgnoreSeconds;
}

// Stores the limit as given; the numeric form below adds m_TrimScrollExtents.
void CSwiper::SetMaxLimits(std::string _arguments) { m_MaxPosition = Util::Parse3(_arguments); }

// The trim's x and y extend the maximum, and its z and w extend the minimum in SetMinLimits. A
// trim of (10, 0, 20, 0) turns limits of 0 and -500 in x into 10 and -520. The target does not
// move until the next clamp or spring-back.
void CSwiper::SetMaxLimits(float _x, float _y, float _z) {
  m_MaxPosition = {_x + m_TrimScrollExtents.x, _y + m_TrimScrollExtents.y, _z};
}

void CSwiper::SetMinLimits(float _x, float _y, float _z) {
  m_MinPosition = {_x - m_TrimScrollExtents.z, _y - m_TrimScrollExtents.w, _z};
}

// Drops a drag, coast or snap where it stands, without sending any list. The offset and the target
// stay.
void CSwiper::Reset() {
  m_CurrentPosition = host::Vec3(0.0f);
  m_DragState = _DragState::None;
}

// ---- lifecycle ---------------------------------------------------------------------

void CSwiper::onStart() {
  StartSingleton();
  m_OffsetStartPosition = m_OffsetPosition = host::Vec3(0.0f);
  // ProcessGenericClicks does not accept a touch in PreInit, so no drag starts before the first
  // fixed step has run.
  m_DragState = _DragState::PreInit;
}

// The offset goes back to 0 only with m_ResetOnEnable; otherwise the strip keeps its place. The
// direction is cleared either way, so a coast left from before ends at its first step.
void CSwiper::onEnable() {
  if (m_ResetOnEnable) {
    m_StartPosition = m_OffsetStartPosition = m_OffsetPosition = host::Vec3(0.0f);
    if (host::SceneObject* target = m_ObjectToUpdate.get()) target->setLocalPosition(m_TopOffset + BaseOffset());
    m_DragInfo = CDragInfo{};
  }
  m_CurrentPosition = m_Direction = m_OffsetStartPosition = host::Vec3(0.0f);
  m_DisableSwiperTimer = kEnableIgnoreSeconds;
  // The touch that showed this swiper must not start a drag on it.
  if (CGame_Controller* controller = CGame_Controller::Instance()) controller->ClearAndDisable(0.0f);
}

// Clears the movement but keeps m_OffsetPosition and m_DragState, so that enabling without a reset
// shows the strip where it was.
void CSwiper::onDisable() {
  m_PreviousPosition = m_CurrentPosition = m_Direction = m_OffsetStartPosition = host::Vec3(0.0f);
}
