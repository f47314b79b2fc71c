// The easing formulas and the authored-curve evaluation.
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace junk {

namespace {
// Turns a tween's linear progress into shaped progress, either by a closed formula or by sampling
// keyframes. EaseSpec::Evaluate makes that choice: a curve, when set, goes through the curve
// overload of Easing::Evaluate, otherwise the ease type selects a formula. The formulas are pure
// functions built from a few helpers, with several variants got by mirroring another.
// AnimationCurve does hold state, a key list that AddKey keeps sorted by time and that Evaluate
// depends on for its binary search.
constexpr float kPiF = 3.14159265358979323846f;

// Four parabolas of equal steepness, each touching 1 where it meets the next. Since n = d * d, the
// first reaches 1 at t = 1/d; the second bottoms at 0.75 and is back at 0.25 + 0.75 = 1 when t =
// 2/d. Changing one constant alone opens a jump between the pieces.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic oscillation around the end value: amplitude a (>= 1) and period p.
float OutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The phase shift s makes the sine term -1 at t = 0, so the curve starts from 0. With a = 2 and
  // p = 0.3, s is 0.025 and 2 * sin(-30 degrees) + 1 = 0.
  float s = a <= 1 ? p / 4 : p / (2 * kPiF) * std::asin(1 / a);
  return a * std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPiF / p) + 1;
}
// An "in" ease is the "out" ease turned half round: time and value both run backwards from 1.
float InElastic(float t, float a, float p) { return 1 - OutElastic(1 - t, a, p); }

float PowIn(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float PowOut(float t, int n) { return 1 - PowIn(1 - t, n); }
// Each half is the power curve at double speed and half height, meeting at 0.5. For n = 2, t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875.
float PowInOut(float t, int n) { return t < 0.5f ? PowIn(2 * t, n) / 2 : 1 - PowIn(2 - 2 * t, n) / 2; }

// Same order as the Ease enum, because Name indexes this table by enum value and Parse casts the
// index back. The assert below compares counts only, so a swapped pair still compiles.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",   "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",   "InOutQuart", "InQuint", "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",    "InCirc",     "OutCirc",  "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic",   "InOutElastic", "InBounce", "OutBounce", "InOutBounce",
};
// Relies on InOutBounce staying the last enumerator.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kEaseCount, "every ease needs its name");
}  // namespace

namespace Easing {

float Evaluate(Ease e, float t, float param, float period) {
  t = std::clamp(t, 0.f, 1.f);
  // Only NaN selects the default overshoot, so an explicit 0 is kept and gives a Back ease without
  // overshoot.
  const float s = std::isnan(param) ? kDefaultOvershoot : param;
  // Amplitudes below 1 are raised to 1, as asin(1 / a) in OutElastic has no value for them.
  const float a = (std::isnan(param) || param < 1) ? 1.f : param;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
    case Ease::OutSine: return std::sin(t * kPiF / 2);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1) / 2;
    case Ease::InQuad: return PowIn(t, 2);
    case Ease::OutQuad: return PowOut(t, 2);
    case Ease::InOutQuad: return PowInOut(t, 2);
    case Ease::InCubic: return PowIn(t, 3);
    case Ease::OutCubic: return PowOut(t, 3);
    case Ease::InOutCubic: return PowInOut(t, 3);
    case Ease::InQuart: return PowIn(t, 4);
    case Ease::OutQuart: return PowOut(t, 4);
    case Ease::InOutQuart: return PowInOut(t, 4);
    case Ease::InQuint: return PowIn(t, 5);
    case Ease::OutQuint: return PowOut(t, 5);
    case Ease::InOutQuint: return PowInOut(t, 5);
    // The power is still about 0.001 at t = 0, so the start is pinned to an exact 0; the other
    // Expo eases pin their ends likewise.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    // Goes below 0 while t < s / (s + 1), about 0.63 with the default overshoot, and still lands
    // on 1.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s2 + 1) * u - s2) / 2;
      }
      float u = 2 * t - 2;
      return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
    }
    case Ease::InElastic: return InElastic(t, a, period > 0 ? period : 0.3f);
    case Ease::OutElastic: return OutElastic(t, a, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
      // Each half is a full elastic ease squeezed into half the time.
      float p = period > 0 ? period : 0.45f;
      return t < 0.5f ? InElastic(2 * t, a, p) / 2 : (OutElastic(2 * t - 1, a, p) + 1) / 2;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

float Evaluate(const AnimationCurve& curve, float t) {
  if (curve.empty()) return std::clamp(t, 0.f, 1.f);
  float end = curve.EndTime();
  // Stretches progress over the curve's length: with the last key at 2, t = 0.25 samples time 0.5.
  // A curve ending at or before 0 has no length to scale by, so t is used as the time itself.
  return curve.Evaluate(end > 0 ? t * end : t);
}

const char* Name(Ease e) {
  int i = static_cast<int>(e);
  return (i >= 0 && i < kEaseCount) ? kNames[i] : "Linear";
}

// The match is exact, including case.
bool Parse(const char* name, Ease& out) {
  if (!name) return false;
  for (int i = 0; i < kEaseCount; ++i)
    if (std::strcmp(kNames[i], name) == 0) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace Easing

float EaseSpec::Evaluate(float t) const {
  if (curve) return Easing::Evaluate(*curve, t);
  return Easing::Evaluate(type, t, overshootOrAmplitude, period);
}

// AnimationCurve ---------------------------------------------------------------------------
AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  keys_.reserve(keys.size());
  // Adding keys one at a time gives them AddKey's sorting and filtering, whatever order they
  // arrive in.
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to the slope, the Hermite segment is exactly the straight line. Equal
  // times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

int AnimationCurve::AddKey(const Keyframe& k) {
  // A NaN time would also break the ordering that both binary searches need.
  if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
    Log::Warn("animation curve: dropped a key with a non-finite time or value");
    return -1;
  }
  // NaN tangents would poison every sample of the segment: treat them as flat.
  Keyframe key = k;
  // Infinite tangents are kept on purpose, since Evaluate reads them as a step.
  if (std::isnan(key.inTangent)) key.inTangent = 0;
  if (std::isnan(key.outTangent)) key.outTangent = 0;
  // A key goes after existing keys of the same time. Two keys at one time thus make a jump:
  // between other keys, sampling that exact time gives the one added last.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& other) { return t < other.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // These two returns leave only times strictly between the first and last key, so the search
  // below finds a key that has a predecessor. A NaN time gives the first value.
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& other) { return t < other.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float u = (time - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1;
  float h10 = u3 - 2 * u2 + u;
  float h01 = -2 * u3 + 3 * u2;
  float h11 = u3 - u2;
  // Tangents are slopes per unit of time, so dt scales them to the segment's 0 to 1 range. Flat
  // keys (0, 0) and (2, 4) at time 0.5 give u = 0.25, h01 = 0.15625 and a value of 0.625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace junk
