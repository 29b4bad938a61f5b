#pragma once
// What a component that draws a mesh tells the click hit test: the world-space
// axis-aligned box of its mesh. Util::IsClickWithinArea asks the first
// component of an object that implements it, so the hit test does not depend
// on which kind of graphic (sprite, text, quad mesh) the object carries.

#include "host/math.h"

class IMeshBounds {
 public:
  virtual ~IMeshBounds() = default;
  // False when there is no mesh yet (nothing built), in which case nothing hits.
  virtual bool GetWorldBounds(host::Vec3& _min, host::Vec3& _max) const = 0;
};
