#pragma once
// Vector, colour and rectangle types shared by every layer. Vectors are glm's:
// a well-kept header-only library whose types every later subsystem (meshes,
// cameras, animators) uses directly. Rotations are Euler angles in degrees
// applied about z, then x, then y, the convention the scenes are authored in.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

// A screen rectangle in pixels: x, y of the top-left corner as the overlay pass uses it.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

// Rotation from Euler degrees (z first, then x, then y) and back. The angles
// read back lie in [0, 360).
Quat quatFromEuler(const Vec3& degrees);
Vec3 eulerFromQuat(const Quat& rotation);

}  // namespace host
