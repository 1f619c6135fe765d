#pragma once
// A curve of keys with tangents, evaluated by cubic Hermite interpolation between neighbouring keys, as
// authored fade and move shapes are. Outside its keys the curve holds the first or last key's value; an
// infinite tangent makes the segment a step (the left key's value until the right key).

#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  // The straight line from (0, 0) to (1, 1).
  AnimationCurve();
  // Keys are kept sorted by time; an empty curve evaluates to 0.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  // Inserts a key in time order; answers its index.
  int AddKey(Keyframe key);
  size_t length() const { return keys_.size(); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
