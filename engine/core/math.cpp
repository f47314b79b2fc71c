#include "engine/core/math.h"

namespace junk {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Vec3 ToEuler(const Quat& qIn) {
  // The rotation matrix of yaw(Y) * pitch(X) * roll(Z) has m[2][1] = -sin(pitch) in
  // row-column terms (row 1 of the third column), which gives the pitch directly.
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  float sinPitch = -m[2][1];
  sinPitch = std::clamp(sinPitch, -1.f, 1.f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::fabs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything in yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  float len = glm::length(forwardIn);
  if (len < 1e-6f) return QuatIdentity();
  Vec3 f = forwardIn / len;
  Vec3 r = glm::cross(upIn, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: pick any right axis.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  float t = std::min(1.f, maxDegrees / angle);
  return glm::slerp(from, to, t);
}

float LerpAngle(float a, float b, float t) {
  float delta = std::fmod(b - a, 360.f);
  if (delta > 180.f) delta -= 360.f;
  if (delta < -180.f) delta += 360.f;
  return a + delta * Clamp01(t);
}

}  // namespace junk
