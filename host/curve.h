#pragma once
// A keyframe curve: values at given times with cubic Hermite segments between
// them, the way animation and easing tables are authored. Tangents are slopes
// in value per unit time; an infinite tangent makes its segment a step that
// holds the earlier key's value. Outside its keys the curve holds its end
// values.

#include <cstddef>
#include <vector>

namespace host {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  // Keys are ordered by time; keys sharing a time keep their given order.
  // Keys with a NaN time are dropped.
  explicit Curve(std::vector<Keyframe> keys);

  // 0 for an empty curve; NaN for a NaN time.
  float evaluate(float t) const;

  // Inserts in time order and returns the new key's index, or -1 (and
  // changes nothing) if a key already has that time or the time is NaN.
  int addKey(Keyframe key);
  int addKey(float time, float value);

  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t keyCount() const { return keys_.size(); }
  std::vector<float> keyTimes() const;
  // The last key's time; 0 for an empty curve.
  float length() const;

  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve easeInOut(float t0, float v0, float t1, float v1);
  static Curve constant(float v);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace host
