// Two-bone inverse kinematics: turns an upper and a lower bone (shoulder-elbow-hand,
// hip-knee-foot) so that the end of the chain lands on a goal, bending toward a hint.
//
// A goal out of reach straightens the chain and points it at the goal; a goal on the root,
// a hint on the chain's line or a chain of zero length all give finite rotations.
#pragma once
#include "engine/core/math.h"

namespace junk {

class Transform;

/// World-space rotations that turn the chain (apply `upper` about the root, then `lower`
/// about the middle joint), and where the end lands.
struct TwoBoneSolution {
  Quat upper{1, 0, 0, 0};
  Quat lower{1, 0, 0, 0};
  Vec3 end{0, 0, 0};
  /// False when the goal lay beyond the chain's reach (or inside its fold).
  bool reached = false;
};

/// Solves the chain `root`-`mid`-`end` (world positions) for `goal`; the middle joint bends
/// toward `hint`. A goal that is not finite leaves the chain as it is.
TwoBoneSolution SolveTwoBoneIK(const Vec3& root, const Vec3& mid, const Vec3& end, const Vec3& goal,
                               const Vec3& hint);

/// Solves and turns the two joints' transforms in place: `upper` holds the root, `lower` the
/// middle joint, and `end` is a descendant of `lower` whose position is placed on the goal.
TwoBoneSolution ApplyTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vec3& goal,
                               const Vec3& hint);

/// The shortest rotation that turns direction `from` onto `to` (identity for zero vectors; a
/// half turn about any perpendicular for opposite ones).
Quat FromToRotation(const Vec3& from, const Vec3& to);

}  // namespace junk
