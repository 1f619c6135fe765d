#pragma once
// The engine's shared random generator. Seeded from the system at start-up, seedable by tests.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = std::random_device{}()) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }

  // Integer in [min, max); answers min when the range is empty.
  int Range(int min, int max);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  std::mt19937& generator() { return gen_; }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
