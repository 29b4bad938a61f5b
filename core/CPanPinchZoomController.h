#pragma once
// A small stand-alone mover: shifts a list of scene objects by an offset
// (times each entry's speed) from their recorded start positions, keeping
// them inside the fixed scroll bounds of the content they belong to. Movement
// can be switched on and off by a named message.

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CPanPinchZoomController : public CSingleton<CPanPinchZoomController> {
  HOST_COMPONENT(CPanPinchZoomController, CSingleton<CPanPinchZoomController>)

 public:
  static void describe(host::TypeBuilder<CPanPinchZoomController>& t);

  struct CObjectsToMove {
    host::ObjectRef m_Object;
    float m_Speed = 1.0f;
    host::Vec3 m_StartPosition{0.0f};
    static void describe(host::RecordBuilder<CObjectsToMove>& _record);
  };

  // The bounds every moved object is kept in (x and y; z is never touched).
  static constexpr float kMinX = -9280.0f;
  static constexpr float kMaxX = -640.0f;
  static constexpr float kMinY = -9280.0f;
  static constexpr float kMaxY = -400.0f;

  CPanPinchZoomController() = default;
  CPanPinchZoomController(const CPanPinchZoomController&) = default;
  CPanPinchZoomController& operator=(const CPanPinchZoomController&) = default;
  ~CPanPinchZoomController() override;

  host::ComponentRef m_Swiper;  // authored, not read
  bool m_AllowMovement = false;
  std::vector<CObjectsToMove> m_ObjectsToMove;
  int32_t m_ObjectCount = 0;
  CObjectsToMove m_TempObject;

  void SetOriginalObjectPositions();
  void UpdateObjectPositions(host::Vec2 _offsetposition, bool _force);
  void UpdateFromInspectorObjectPosition(host::Vec2 _offsetposition);
  // "0" turns movement off and "1" on (after lower-casing); other texts change nothing.
  void AllowMovement(std::string _arguments);

  void onStart() override;

 private:
  static host::Vec3 Clamped(host::Vec3 _position);
};
