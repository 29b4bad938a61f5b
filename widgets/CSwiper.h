#pragma once
// CSwiper: turns a finger drag into an offset and applies it to a target
// object. The target follows the finger, keeps moving with inertia after the
// release, springs back when pulled past its limits, and can snap to evenly
// spaced pages along x with an authored curve. Tool pagers, the scroll
// viewer and the tools' result strips are swipers.
//
// Two callbacks drive it: the frame update runs the drag itself (reading the
// controller's converted touch positions), the fixed step runs spring-back,
// inertia and snapping. A drag can only begin through "ProcessGenericClicks",
// which Game sends while a touch is down; the new touch must be in its
// Pressing frame.
//
// Drag states: PreInit -> None at the first fixed step; None / CalcInertia
// -> Started (a new touch; a snap is never interrupted) -> Dragging (the
// start lies in the swipe area, if there is one) -> Released (the touch
// ends) -> CalcInertia (no snapping) or SnapTo (snapping) -> None.
//
// Callers read m_DragInfo to tell a tap from a swipe (a horizontal distance
// of 10 or 30 units) or to measure a flick (length over time). The record is
// whole when the release messages go out; the end of the inertia or snap
// zeroes its distance.

#include <cstdint>
#include <string>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "graphics/CSprite.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CGenericClickList;

class CSwiper : public CLastStartedSingleton<CSwiper> {
  HOST_COMPONENT(CSwiper, CLastStartedSingleton<CSwiper>)

 public:
  static void describe(host::TypeBuilder<CSwiper>& t);

  // Values are stored in scenes: never renumber. Nothing enters
  // AnimatingToPosition or SpringBack; UpdateCheck behaves like PreInit.
  enum class _DragState : int32_t {
    None = 0,
    UpdateCheck = 1,
    Started = 2,
    Dragging = 3,
    Released = 4,
    CalcInertia = 5,
    AnimatingToPosition = 6,
    SpringBack = 7,
    PreInit = 8,
    SnapTo = 9,
  };
  enum class _Direction : int32_t { XZ = 0, XY = 1, YZ = 2 };
  enum class _Type : int32_t { Position = 0, Rotation = 1 };

  // Page snapping: pages lie every m_Value along x, from 0 towards negative x.
  struct CSnap {
    float m_Value = 0.0f;     // page spacing; 0 turns snapping off
    float m_Speed = 1.0f;     // snap progress per second
    host::Curve m_SnapCurve;  // fraction of the way over progress 0..1
    float m_InternalTime = 0.0f;
    host::Vec3 m_Distance{0.0f};
    host::Vec3 m_OriginalPosition{0.0f};

    float InternalTime() const { return m_InternalTime; }
    void InternalTime(float _value) { m_InternalTime = _value; }
    host::Vec3 Distance() const { return m_Distance; }
    void Distance(const host::Vec3& _value) { m_Distance = _value; }
    host::Vec3 OriginalPosition() const { return m_OriginalPosition; }
    void OriginalPosition(const host::Vec3& _value) { m_OriginalPosition = _value; }
  };

  // The public record of the current or last drag.
  struct CDragInfo {
    float m_Time = 0.0f;          // seconds the drag lasted
    float m_Angle = 0.0f;         // bearing in degrees: up 360, right 90, down 180, left 270
    float m_Length = 0.0f;        // drag length at release
    host::Vec2 m_Distance{0.0f};  // current - start in x and y; 0 on a locked axis
  };

  // The swipe area's bounds as taken at the start of a drag.
  struct CBounds {
    host::Vec3 m_Center{0.0f};
    host::Vec3 m_Extents{0.0f};
  };

  CSwiper() = default;
  CSwiper(const CSwiper&) = default;
  CSwiper& operator=(const CSwiper&) = delete;
  ~CSwiper() override;

  // The swiper that started most recently, or null.

  // ---- settings and state, in the order scenes list them ----
  _Type m_Type = _Type::Position;
  _DragState m_DragState = _DragState::None;
  _Direction m_DragDirection = _Direction::XY;
  host::ObjectRef m_ObjectToUpdate;
  host::Ref<CSprite> m_SwipeArea;
  host::Ref<CGenericClickList> m_GenericClickList;
  host::Vec3 m_CurrentPosition{0.0f};
  host::Vec3 m_Direction{0.0f};
  host::Vec3 m_MinPosition{0.0f};
  host::Vec3 m_MaxPosition{0.0f};
  host::Curve m_AspectMultiplier;  // not read
  bool m_SwipingEnabled = true;
  bool m_ResetOnEnable = false;
  bool m_AllowSpringBack = true;
  bool m_LockX = false;
  bool m_LockY = false;
  bool m_LockZ = false;
  bool m_InvertX = false;
  bool m_InvertY = false;
  bool m_OffsetScreenHeight = false;
  float m_InertiaDamping = 0.9f;
  float m_SpringBackSpeed = 12.0f;
  float m_Speed = 1.0f;
  float m_DirectionMultiplier = 50.0f;
  float m_MinDistanceReleaseMessages = 0.0f;
  host::Vec4 m_TrimScrollExtents{0.0f};
  CSnap m_Snap;
  CDragInfo m_DragInfo;
  MessageList m_OnStartDragMessages;
  MessageList m_OnReleasedMessages;
  MessageList m_OnSnapToFinishMessages;
  host::Vec3 m_PreviousPosition{0.0f};
  host::Vec3 m_OffsetStartPosition{0.0f};
  host::Vec3 m_TopOffset{0.0f};
  host::Vec3 m_OffsetPosition{0.0f};
  host::Vec3 m_StartPosition{0.0f};
  CBounds m_CalculatedSwipeArea;
  float m_TotalMovedDistance = 0.0f;
  float m_DisableSwiperTimer = 0.0f;

  // ---- properties ----
  host::Vec3 OffsetPosition() const { return m_OffsetPosition; }
  host::Vec3 StartPosition() const { return m_StartPosition; }
  void StartPosition(const host::Vec3& _value) { m_StartPosition = _value; }
  float TotalMovedDistance() const { return m_TotalMovedDistance; }

  // ---- operations ----
  void ProcessGenericClicks(bool _doubleClicked);
  // "0" stops drags; "1" allows them again after 0.1 s; "2" as "1", then
  // re-applies the offset. Other texts do nothing.
  void EnableSwiping(std::string _arguments);
  void ForceUpdate(std::string _arguments);
  // Text forms take three comma-separated numbers; any other text fails the
  // call and leaves the swiper as it was.
  void SetOffsetPosition(std::string _arguments);
  void SetOffsetPosition(const host::Vec3& _position);
  // Sets (it does not add), then allows drags again after 0.1 s.
  void AddToPosition(std::string _arguments);
  void AddToPosition(const host::Vec3& _position);
  void SetMaxLimits(std::string _arguments);
  void SetMaxLimits(float _x, float _y, float _z);
  void SetMinLimits(float _x, float _y, float _z);
  bool isDragging() { return m_DragState == _DragState::Dragging; }
  void Reset();

  // ---- lifecycle ----
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void onFixedStep() override;

 private:
  // Named-message forms of operations whose argument is not read: they run
  // whatever a list sends, the sender's object included.
  void ForceUpdateAnyArgument() { ForceUpdate({}); }
  bool GenericClickListAllows() const;
  host::Vec3 BaseOffset() const;
  void ClampPositionAndMove();
  void UpdatePositions();
  void ChooseSnapPage();
  void SpringBack(float _step);
  void EndDrag();
  void ApplyTarget();

  // Cleared when that swiper goes, so it never points at a dead one.
};

template <>
struct host::EnumNames<CSwiper::_DragState> {
  using E = CSwiper::_DragState;
  static constexpr std::array<std::pair<std::string_view, E>, 10> members{
      {{"None", E::None},
       {"UpdateCheck", E::UpdateCheck},
       {"Started", E::Started},
       {"Dragging", E::Dragging},
       {"Released", E::Released},
       {"CalcInertia", E::CalcInertia},
       {"AnimatingToPosition", E::AnimatingToPosition},
       {"SpringBack", E::SpringBack},
       {"PreInit", E::PreInit},
       {"SnapTo", E::SnapTo}}};
};
template <>
struct host::EnumNames<CSwiper::_Direction> {
  using E = CSwiper::_Direction;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{{"XZ", E::XZ}, {"XY", E::XY}, {"YZ", E::YZ}}};
};
template <>
struct host::EnumNames<CSwiper::_Type> {
  using E = CSwiper::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Position", E::Position}, {"Rotation", E::Rotation}}};
};
