/*
 * Casts a ray against the boxes by the slab method: each axis gives the stretch of the ray between
 * two faces, and the box is hit where all three stretches overlap within 0 to maxDistance.
 */
#include "host/physics.h"

#include <cmath>
#include <limits>

namespace host {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

std::optional<HitRecord> raycast(const World& world, const Ray& ray, float maxDistance, uint32_t layerMask) {
  std::optional<HitRecord> best;
  // Unit length makes t a world distance, comparable with maxDistance.
  const Vec3 dir = glm::length(ray.direction) > 0.0f ? glm::normalize(ray.direction) : Vec3(0, 0, 1);
  for (BoxCollider* box : world.findAll<BoxCollider>()) {
    const SceneObject& o = box->object();
    if (!box->isActiveAndEnabled() || o.isBeingDestroyed()) continue;
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (o.layer() >= 32 || (layerMask & (1u << o.layer())) == 0) continue;
    const Vec3 centre = o.transformPoint(box->center);
    // A negative scale would otherwise swap lo and hi.
    const Vec3 half = glm::abs(box->size * o.lossyScale()) * 0.5f;
    const Vec3 lo = centre - half, hi = centre + half;
    float tNear = 0.0f, tFar = maxDistance;
    int axisHit = -1;
    bool miss = false;
    for (int a = 0; a < 3 && !miss; ++a) {
      if (std::abs(dir[a]) < 1e-12f) {
        if (ray.origin[a] < lo[a] || ray.origin[a] > hi[a]) miss = true;
        continue;
      }
      float t1 = (lo[a] - ray.origin[a]) / dir[a];
      float t2 = (hi[a] - ray.origin[a]) / dir[a];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tNear) {
        tNear = t1;
        axisHit = a;
      }
      tFar = std::min(tFar, t2);
      if (tNear > tFar) miss = true;
    }
    if (miss || (best && best->distance <= tNear)) continue;
    HitRecord hit;
    hit.distance = tNear;
    hit.point = ray.origin + dir * tNear;
    // A ray starting inside the box keeps tNear 0 and axisHit -1, giving distance 0 and a zero
    // normal.
    hit.normal = Vec3(0.0f);
    if (axisHit >= 0) hit.normal[axisHit] = dir[axisHit] > 0.0f ? -1.0f : 1.0f;
    hit.collider = ObjectRef(&o);
    best = hit;
  }
  return best;
}

}  // namespace host
