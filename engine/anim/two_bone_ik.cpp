// The analytic two-bone solve: the law of cosines gives the angle at the root, the hint
// gives the plane the middle joint bends in.
#include "engine/anim/two_bone_ik.h"

#include <cmath>

#include "engine/core/object.h"

namespace junk {

namespace {
constexpr float kEpsilon = 1e-5f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 AnyPerpendicular(const Vec3& d) {
  const Vec3 other = std::fabs(d.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  return glm::normalize(glm::cross(d, other));
}

// The part of `v` across `dir` (a unit vector), normalised; zero when `v` lies along it.
Vec3 Across(const Vec3& v, const Vec3& dir) {
  const Vec3 p = v - dir * glm::dot(v, dir);
  const float len = glm::length(p);
  return len > kEpsilon ? p / len : Vec3(0);
}
}  // namespace

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (!(lf > kEpsilon) || !(lt > kEpsilon) || !Finite(from) || !Finite(to)) return QuatIdentity();
  const Vec3 f = from / lf, t = to / lt;
  const float c = glm::dot(f, t);
  if (c > 1.f - 1e-6f) return QuatIdentity();
  if (c < -1.f + 1e-6f) return glm::angleAxis(kPi, AnyPerpendicular(f));
  const Vec3 axis = glm::cross(f, t);
  return glm::normalize(Quat(1.f + c, axis.x, axis.y, axis.z));
}

TwoBoneSolution SolveTwoBoneIK(const Vec3& root, const Vec3& mid, const Vec3& end, const Vec3& goal,
                               const Vec3& hint) {
  TwoBoneSolution s;
  s.end = end;
  if (!Finite(root) || !Finite(mid) || !Finite(end) || !Finite(goal)) return s;
  const Vec3 upperBone = mid - root, lowerBone = end - mid;
  const float a = glm::length(upperBone), b = glm::length(lowerBone);
  if (a < kEpsilon || b < kEpsilon) {
    // A chain without two bones cannot bend: it stays, and says whether it happens to be there.
    s.reached = Distance(end, goal) < 1e-4f;
    return s;
  }

  // The direction to reach along: toward the goal, or (goal on the root) the way the chain
  // points now.
  const Vec3 toGoal = goal - root;
  const float distance = glm::length(toGoal);
  Vec3 dir;
  if (distance > kEpsilon) {
    dir = toGoal / distance;
  } else if (glm::length(end - root) > kEpsilon) {
    dir = glm::normalize(end - root);
  } else {
    dir = upperBone / a;
  }
  const float minReach = std::fabs(a - b), maxReach = a + b;
  const float reach = std::clamp(distance, minReach, maxReach);
  s.reached = distance >= minReach - 1e-4f && distance <= maxReach + 1e-4f;

  // The bend plane: toward the hint, else the way the chain bends now, else any.
  Vec3 bend = Finite(hint) ? Across(hint - root, dir) : Vec3(0);
  if (bend == Vec3(0)) bend = Across(upperBone, dir);
  if (bend == Vec3(0)) bend = AnyPerpendicular(dir);

  // Angle at the root between the reach line and the upper bone.
  float cosA = reach > kEpsilon ? (a * a + reach * reach - b * b) / (2.f * a * reach) : 0.f;
  cosA = std::clamp(cosA, -1.f, 1.f);
  const float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
  const Vec3 newMid = root + a * (dir * cosA + bend * sinA);
  const Vec3 newEnd = root + dir * reach;

  s.upper = FromToRotation(upperBone, newMid - root);
  s.lower = FromToRotation(s.upper * lowerBone, newEnd - newMid);
  s.end = newEnd;
  return s;
}

TwoBoneSolution ApplyTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vec3& goal,
                               const Vec3& hint) {
  TwoBoneSolution s = SolveTwoBoneIK(upper.position(), lower.position(), end.position(), goal, hint);
  upper.setRotation(glm::normalize(s.upper * upper.rotation()));
  lower.setRotation(glm::normalize(s.lower * lower.rotation()));
  return s;
}

}  // namespace junk
