// Vector and rotation helpers on glm.
//
// World axes: +Y is up, +Z is forward, +X is right. Rotations are quaternions; Euler
// angles are in degrees and compose as yaw(Y) * pitch(X) * roll(Z), so a yaw of +90
// turns forward (+Z) to +X and a pitch of +90 turns it to -Y. The renderer converts this
// frame to OpenGL's; nothing else needs to know.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace junk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

namespace Vec3s {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace Vec3s

inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

/// Rotation from Euler angles in degrees: roll about Z, then pitch about X, then yaw about Y.
inline Quat Euler(float x, float y, float z) {
  Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

/// Euler angles in degrees, each in [0, 360), that Euler() turns back into q.
Vec3 ToEuler(const Quat& q);

/// Rotation that turns forward (+Z) to `forward` with `up` kept as close as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3s::up);

/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float SqrDistance(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d);
}
/// Moves `current` toward `target` by at most `maxDelta`.
inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Rotates `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Linear interpolation that ends exactly at b when t = 1, wrapping angles the short way.
float LerpAngle(float a, float b, float t);
/// Component-wise scale.
inline Vec3 Scale(const Vec3& a, const Vec3& b) { return a * b; }

/// An RGBA colour with float channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Hex(uint32_t rgba) {
    return {((rgba >> 24) & 255) / 255.f, ((rgba >> 16) & 255) / 255.f, ((rgba >> 8) & 255) / 255.f,
            (rgba & 255) / 255.f};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace junk
