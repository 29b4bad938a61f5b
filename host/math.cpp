#include "host/math.h"

#include <cmath>

namespace host {

namespace {
float normaliseDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Values a rounding step below 360 read back as 0, so a full turn is 0.
  if (d >= 359.9999f) d = 0.0f;
  return d;
}
}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float m12 = m[2][1];
  float x = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(m12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: z and y turn about the same axis; put it all into y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  const Vec3 d = glm::degrees(Vec3(x, y, z));
  return {normaliseDegrees(d.x), normaliseDegrees(d.y), normaliseDegrees(d.z)};
}

}  // namespace host
