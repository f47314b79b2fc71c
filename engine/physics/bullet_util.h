// Conversions between the game's glm types and Bullet's, and the tags that tell what a Bullet
// object stands for. Private to engine/physics.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace junk::physics_detail {

/// btCollisionObject::getUserIndex() of an object built for a collider (pointer: Collider*).
inline constexpr int kColliderTag = 1;
/// ... and of a rigid body (pointer: Rigidbody*; the compound's children are its colliders).
inline constexpr int kBodyTag = 2;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(glm::normalize(q)), ToBt(p)); }

}  // namespace junk::physics_detail
