// Shared helpers of the tween tests: a stepped engine with pose checks.
#pragma once
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "tests/support/probe.h"

namespace junk::test {

// Gives tests a Transform directly instead of its object. The reference belongs to the engine's
// object, so it must not be used once that object is freed.
class TweenTest : public EngineTest {
 protected:
  Transform& Obj(const char* name = "obj", Transform* parent = nullptr) { return Make(name, parent)->transform(); }
  double Now() { return E().clock().time; }
};

// Measures the straight distance, so one tolerance covers the three axes together. A NaN fails the
// comparison and so counts as a mismatch.
inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Compares the turn between the rotations, in degrees. Euler angles serve the message alone,
// because different triples can name one rotation.
inline ::testing::AssertionResult Near(const Quat& a, const Quat& b, float tolDegrees = 0.05f) {
  float d = Angle(a, b);
  if (d <= tolDegrees) return ::testing::AssertionSuccess();
  Vec3 ea = ToEuler(a), eb = ToEuler(b);
  return ::testing::AssertionFailure() << d << " degrees apart: euler (" << ea.x << ", " << ea.y << ", " << ea.z
                                       << ") vs (" << eb.x << ", " << eb.y << ", " << eb.z << ")";
}

}  // namespace junk::test
