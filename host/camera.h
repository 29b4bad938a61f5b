#pragma once
// Cameras: orthographic interface cameras and perspective 3D cameras. A camera
// sees along its object's forward axis (+z) with its up axis as screen up;
// screen points are pixels from the bottom-left corner of the screen, z being
// the distance in front of the camera.

#include "host/scene.h"

namespace host {

class Camera : public Component {
  HOST_COMPONENT(Camera, Component)

 public:
  static void describe(TypeBuilder<Camera>& t);

  bool orthographic = true;
  float orthographicSize = 5.0f;  // half the view height in world units
  float fieldOfView = 60.0f;      // vertical, degrees, for perspective cameras
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;  // draw order among cameras
  uint32_t cullingMask = ~0u;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 screenToWorldPoint(const Vec3& screen) const;
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Ray screenPointToRay(const Vec3& screen) const;
};

}  // namespace host
