// A point on a quadratic Bezier curve.
#pragma once
#include "engine/core/math.h"

namespace junk::Bezier {

/// The point at t (clamped to 0..1) of the quadratic curve a-b-c, by De Casteljau.
inline Vec3 MoveBezier(const Vec3& a, const Vec3& b, const Vec3& c, float t) {
  t = Clamp01(t);
  Vec3 p = a + (b - a) * t;
  Vec3 q = b + (c - b) * t;
  return p + (q - p) * t;
}

}  // namespace junk::Bezier
