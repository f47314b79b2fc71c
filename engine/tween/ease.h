// Easing curves for tweens: the standard in/out families, and authored curves made of
// keyframes (an AnimationCurve), which also serve on their own wherever the game samples a
// designer's curve over time.
#pragma once
#include <limits>
#include <memory>
#include <vector>

namespace junk {

/// The shape of a tween's progress over its duration.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// One key of an authored curve: the value at `time`, with the slopes arriving and leaving.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// An authored curve: keyframes joined by cubic Hermite segments. Before the first key it
/// holds the first value, after the last key the last value. An infinite tangent makes the
/// segment a step (the value jumps at the next key), as curve editors do.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; keys with a non-finite time or value are dropped with a warning.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// A smooth step from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  /// The curve's value at `time`. An empty curve is 0 everywhere.
  float Evaluate(float time) const;
  /// Adds a key, keeping the keys ordered by time; returns its index (-1 if rejected).
  int AddKey(const Keyframe& k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  /// Time of the last key (0 when empty).
  float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

/// A complete easing choice: a standard curve with its parameters, or an authored curve.
struct EaseSpec {
  EaseSpec() = default;
  EaseSpec(Ease e) : type(e) {}  // NOLINT: an ease is a complete choice
  EaseSpec(Ease e, float overshootOrAmp, float period_ = 0) : type(e), overshootOrAmplitude(overshootOrAmp), period(period_) {}
  explicit EaseSpec(std::shared_ptr<const AnimationCurve> c) : type(Ease::Linear), curve(std::move(c)) {}

  Ease type = Ease::OutQuad;
  /// Overshoot for Back eases, amplitude for Elastic ones; NaN picks the usual value
  /// (1.70158 overshoot, amplitude 1).
  float overshootOrAmplitude = std::numeric_limits<float>::quiet_NaN();
  /// Period of Elastic eases; 0 picks the usual one (0.3, or 0.45 for InOutElastic).
  float period = 0;
  /// When set, replaces `type`: the curve is sampled from time 0 to its last key.
  std::shared_ptr<const AnimationCurve> curve;

  /// Progress in [0, 1] shaped by this easing (Back and Elastic leave the range on purpose).
  float Evaluate(float t) const;
};

namespace Easing {
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kUsual = std::numeric_limits<float>::quiet_NaN();
/// `t` in [0, 1] shaped by `e`. For Back, `overshootOrAmplitude` is the overshoot (NaN:
/// 1.70158); for Elastic it is the amplitude (NaN or below 1: 1) and `period` the period
/// (0: the usual one).
float Evaluate(Ease e, float t, float overshootOrAmplitude = kUsual, float period = 0);
/// An authored curve used as an easing: `t` in [0, 1] maps onto [0, last key time].
/// An empty curve behaves as Linear.
float Evaluate(const AnimationCurve& curve, float t);
/// The usual name of an ease ("OutCubic"), for logs and content files.
const char* Name(Ease e);
/// The ease with this name; false (and `out` untouched) for an unknown name.
bool Parse(const char* name, Ease& out);
}  // namespace Easing

}  // namespace junk
