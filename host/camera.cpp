/*
 * Maps points between world space and screen pixels, for orthographic and perspective views alike.
 * Both directions pass through view coordinates that run from -1 to 1 across the screen, scaled by
 * half the view height and by aspect(). screenPointToRay is built on screenToWorldPoint, so
 * picking agrees with it. Screen size is read from the world on each call.
 */
#include "host/camera.h"

#include <cmath>

namespace host {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
}

int Camera::pixelWidth() const { return world().screen().width; }
int Camera::pixelHeight() const { return world().screen().height; }
// A screen without height counts as square, which avoids dividing by zero.
float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  const SceneObject& o = object();
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  // On an 800 pixel wide screen, x = 600 gives 600 / 800 * 2 - 1 = 0.5, halfway from centre to
  // right edge.
  const float nx = screen.x / w * 2.0f - 1.0f;
  const float ny = screen.y / h * 2.0f - 1.0f;
  if (orthographic) {
    return o.position() + o.right() * (nx * orthographicSize * aspect()) + o.up() * (ny * orthographicSize) +
           o.forward() * screen.z;
  }
  // The visible half height grows with distance: 60 degrees at z = 10 gives about 5.77. At z = 0
  // every pixel lands on the camera itself.
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * screen.z;
  return o.position() + o.forward() * screen.z + o.right() * (nx * halfHeight * aspect()) + o.up() * (ny * halfHeight);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const SceneObject& o = object();
  const Vec3 d = world - o.position();
  const float x = glm::dot(d, o.right());
  const float y = glm::dot(d, o.up());
  const float z = glm::dot(d, o.forward());
  float nx, ny;
  if (orthographic) {
    nx = x / (orthographicSize * aspect());
    ny = y / orthographicSize;
  } else {
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * z;
    // A point level with the camera (z = 0) has no projection; it is put at the screen centre.
    nx = halfHeight != 0.0f ? x / (halfHeight * aspect()) : 0.0f;
    ny = halfHeight != 0.0f ? y / halfHeight : 0.0f;
  }
  return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()), (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()),
          z};
}

Ray Camera::screenPointToRay(const Vec3& screen) const {
  if (orthographic) {
    Vec3 start = screenToWorldPoint({screen.x, screen.y, nearClip});
    return {start, object().forward()};
  }
  const Vec3 origin = object().position();
  // Any positive depth gives the same direction; zero would leave nothing to normalize.
  const Vec3 through = screenToWorldPoint({screen.x, screen.y, 1.0f});
  return {origin, glm::normalize(through - origin)};
}

}  // namespace host
