#pragma once
// CSetTransform: sets fixed position, rotation, scale and alpha on a list of
// scene objects in one go. It runs on creation (m_MessageType Awake), when
// enabled (Enable), when disabled (Disable), or only when called.

#include <cstdint>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSetTransform : public host::Component {
  HOST_COMPONENT(CSetTransform, host::Component)

 public:
  static void describe(host::TypeBuilder<CSetTransform>& t);

  _ObjectFunction m_MessageType = _ObjectFunction::Enable;
  bool m_DisableAfterRun = false;
  std::vector<host::ObjectRef> m_Objects;
  bool m_SetPosition = false;
  host::Vec3 m_Position{0.0f};  // world
  bool m_SetRotation = false;
  host::Vec3 m_Rotation{0.0f};  // world Euler degrees
  bool m_SetScale = false;
  host::Vec3 m_Scale{0.0f};  // local
  bool m_SetAlpha = false;
  host::Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};  // only the alpha is used

  void UpdateObjectTransforms();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
};
