/*
 * Keeps keys sorted by time and interpolates between the two that surround the asked time. The
 * constructor sorts and addKey inserts in place, so evaluate can search by halves and length can
 * read the last key.
 */
#include "host/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace host {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A NaN time has no place in the order, and would break the sort.
  std::erase_if(keys_, [](const Keyframe& k) { return std::isnan(k.time); });
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  // NaN fails every comparison, so without this the search below would return end() and be
  // dereferenced.
  if (std::isnan(t)) return std::numeric_limits<float>::quiet_NaN();
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;

  // first key strictly after t; it exists and is not the first, so the
  // segment below has dt > 0.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  // An infinite tangent must not reach the sum below, which would turn infinite or NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights: at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit time while s runs from 0 to 1, hence the factor dt.
  return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

int Curve::addKey(Keyframe key) {
  if (std::isnan(key.time)) return -1;
  auto at =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float x) { return k.time < x; });
  // lower_bound stops at the first key not earlier, so a duplicate can only be here.
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

int Curve::addKey(float time, float value) { return addKey(Keyframe{time, value}); }

std::vector<float> Curve::keyTimes() const {
  std::vector<float> times;
  times.reserve(keys_.size());
  for (const Keyframe& k : keys_) times.push_back(k.time);
  return times;
}

float Curve::length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 6) the slope is 3. Equal times would divide by zero and get a flat slope.
  const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Flat ends: from 0 to 1, a quarter of the way gives about 0.156.
Curve Curve::easeInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

Curve Curve::constant(float v) { return Curve({{0, v, 0, 0}}); }

}  // namespace host
