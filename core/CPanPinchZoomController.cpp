/*
 * Moves a list of scene objects together, each by a shared offset times its own speed, and clamps
 * the result to fixed bounds. A caller first records start positions with
 * SetOriginalObjectPositions, then passes the total offset to UpdateObjectPositions;
 * m_AllowMovement gates both, and only the second can be forced.
 */
#include "core/CPanPinchZoomController.h"

#include <algorithm>

#include "host/log.h"
#include "host/text.h"

void CPanPinchZoomController::CObjectsToMove::describe(host::RecordBuilder<CObjectsToMove>& _record) {
  _record.name("CObjectsToMove")
      .field("m_Object", &CObjectsToMove::m_Object)
      .field("m_Speed", &CObjectsToMove::m_Speed)
      .field("m_StartPosition", &CObjectsToMove::m_StartPosition);
}

void CPanPinchZoomController::describe(host::TypeBuilder<CPanPinchZoomController>& t) {
  t.field("m_Swiper", &CPanPinchZoomController::m_Swiper)
      .field("m_AllowMovement", &CPanPinchZoomController::m_AllowMovement)
      .field("m_ObjectsToMove", &CPanPinchZoomController::m_ObjectsToMove)
      .field("m_ObjectCount", &CPanPinchZoomController::m_ObjectCount)
      .op("AllowMovement", &CPanPinchZoomController::AllowMovement);
}

CPanPinchZoomController::~CPanPinchZoomController() = default;

void CPanPinchZoomController::onStart() {
  StartSingleton();
  m_ObjectCount = static_cast<int32_t>(m_ObjectsToMove.size());
}

host::Vec3 CPanPinchZoomController::Clamped(host::Vec3 _position) {
  _position.x = std::clamp(_position.x, kMinX, kMaxX);
  _position.y = std::clamp(_position.y, kMinY, kMaxY);
  return _position;
}

void CPanPinchZoomController::SetOriginalObjectPositions() {
  // With movement off the old start positions stay, so a forced update then works from those.
  if (!m_AllowMovement) return;
  for (CObjectsToMove& entry : m_ObjectsToMove)
    if (host::SceneObject* o = entry.m_Object.get()) entry.m_StartPosition = o->position();
}

void CPanPinchZoomController::UpdateObjectPositions(host::Vec2 _offsetposition, bool _force) {
  if (!m_AllowMovement && !_force) return;
  for (const CObjectsToMove& entry : m_ObjectsToMove) {
    host::SceneObject* o = entry.m_Object.get();
    if (!o) continue;
    // Measured from the start, so repeating an offset adds nothing: start x -2000, speed 0.5 and
    // offset 300 give -1850 every time.
    const host::Vec2 moved = host::Vec2(entry.m_StartPosition) + entry.m_Speed * _offsetposition;
    o->setPosition(Clamped({moved.x, moved.y, o->position().z}));
  }
}

void CPanPinchZoomController::UpdateFromInspectorObjectPosition(host::Vec2 _offsetposition) {
  if (!m_AllowMovement) return;
  for (const CObjectsToMove& entry : m_ObjectsToMove) {
    host::SceneObject* o = entry.m_Object.get();
    if (!o) continue;
    const host::Vec3 current = o->position();
    // Measured from the current place, so here repeated calls add up: two offsets of 300 at speed
    // 0.5 move x by 300 in total, unless a bound stops it.
    const host::Vec2 moved = host::Vec2(current) + entry.m_Speed * _offsetposition;
    o->setPosition(Clamped({moved.x, moved.y, current.z}));
  }
}

void CPanPinchZoomController::AllowMovement(std::string _arguments) {
  const std::string text = host::toLower(_arguments);
  if (text == "0") m_AllowMovement = false;
  else if (text == "1") m_AllowMovement = true;
}
