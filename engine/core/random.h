// The game's one seeded random generator (per engine), so a headless run with a seed
// repeats exactly.
#pragma once
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace junk {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
  }
  /// Float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen_);
  }
  float Value() { return Range(0.f, 1.f); }
  Vec3 InsideUnitSphere();
  Vec2 InsideUnitCircle();
  Vec3 OnUnitSphere();
  std::mt19937_64& generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

/// The current engine's generator.
namespace Random {
Rng& Get();
inline int Range(int a, int b) { return Get().Range(a, b); }
inline float Range(float a, float b) { return Get().Range(a, b); }
inline float Value() { return Get().Value(); }
inline Vec3 InsideUnitSphere() { return Get().InsideUnitSphere(); }
inline Vec2 InsideUnitCircle() { return Get().InsideUnitCircle(); }
}  // namespace Random

}  // namespace junk
