#pragma once
// 3D picking: box colliders and a ray cast against them, as the interface's
// 3D click path needs. Boxes are axis-aligned in the world (rotation is not
// applied), which is all the picking of this app asks for.

#include <optional>

#include "host/scene.h"

namespace host {

class BoxCollider : public Component {
  HOST_COMPONENT(BoxCollider, Component)

 public:
  static void describe(TypeBuilder<BoxCollider>& t);
  Vec3 center{0.0f};
  Vec3 size{1.0f};
};

// The nearest hit of an active, enabled collider on a layer in the mask,
// within maxDistance along the ray.
std::optional<HitRecord> raycast(const World& world, const Ray& ray, float maxDistance, uint32_t layerMask);

}  // namespace host
