// Inside the tween library: the timeline every tween shares (delay, loops, callbacks) and
// the property tweens built on it. Only the tween library's own sources include this.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "engine/tween/tween.h"

namespace junk::detail {

/// Slack for float sums of frame times meeting a loop or sequence boundary.
inline constexpr double kTimeEps = 1e-6;
inline constexpr double kEndless = std::numeric_limits<double>::infinity();

using FromValue = std::variant<float, Vec2, Vec3, Vec4, Color, Quat>;

/// The timeline of one tween: waits out its delay, takes its start values, then plays its
/// loops. `Goto` puts it at an absolute time (delay included), so a caller that owns the
/// clock (the system, or a sequence) can hand it exactly the time that has passed.
class Tween {
 public:
  virtual ~Tween() = default;

  // Settings ------------------------------------------------------------------------------
  double delay = 0;
  double duration = 0;  // one loop
  int loops = 1;        // -1: endless
  LoopType loopType = LoopType::Restart;
  EaseSpec ease;
  bool ignoreTimeScale = false;
  bool relative = false;
  bool blendable = false;
  TweenTarget target;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State ---------------------------------------------------------------------------------
  double elapsed = 0;  // since creation or the last rewind, delay included
  int completedLoops = 0;
  bool started = false;   // start values taken
  bool complete = false;  // last loop ended
  bool killed = false;
  bool playing = true;
  uint64_t createdFrame = 0;
  Tween* parent = nullptr;  // the sequence that steps this tween

  /// Moves to `total` seconds since the start (delay included). Forward moves run the
  /// callbacks; backward moves (a sequence playing in reverse) only render.
  void Goto(double total);
  void Advance(double dt) { Goto(elapsed + dt); }
  /// Jumps to the end (of the current loop when endless), running the callbacks.
  void Finish();
  /// Marks the tween dead and runs OnKill once; a sequence kills its children with it.
  void Kill();
  /// Back to the very start (nothing rendered; start values kept).
  virtual void Rewind();
  /// Delay plus all loops; endless is infinite.
  double Span() const { return loops < 0 ? kEndless : delay + duration * loops; }
  bool Endless() const { return loops < 0; }
  /// True when this tween (or a tween inside this sequence) belongs to `id`.
  virtual bool Targets(const void* id) const { return id && target.id == id; }
  /// Takes a From value; false when the type does not fit this tween.
  virtual bool SetFrom(const FromValue* v) {
    (void)v;
    return false;
  }
  /// Progress of the current loop from 0 to 1.
  double LoopProgress() const;

 protected:
  /// Reads the start values (once, when the delay is over).
  virtual void Startup() {}
  /// Shows loop `loop` at `pos` seconds into it.
  virtual void Render(int loop, double pos);
  /// Property tweens: `eased` progress (plus `increment` whole changes for incremental
  /// loops) and the `raw` linear progress of the loop.
  virtual void Apply(float eased, float raw, int increment) {
    (void)eased, (void)raw, (void)increment;
  }
  virtual void KillChildren() {}
};

// Arithmetic on the value types ------------------------------------------------------------
template <typename T> struct ValueMath {
  static T Zero() { return T(0); }
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
  static T Mul(const T& a, float s) { return a * s; }
};
template <> struct ValueMath<Color> {
  static Color Zero() { return {0, 0, 0, 0}; }
  static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Mul(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

/// A property of a linear type (float, vectors, colour) through a getter and a setter.
template <typename T>
class ValueTween : public Tween {
 public:
  using M = ValueMath<T>;
  std::function<T()> get;
  std::function<void(const T&)> set;
  T endValue{};
  std::optional<T> fromValue;
  bool fromCurrent = false;

  bool SetFrom(const FromValue* v) override {
    if (!v) {
      fromCurrent = true;
      return true;
    }
    if (auto* t = std::get_if<T>(v)) {
      fromValue = *t;
      return true;
    }
    return false;
  }

 protected:
  void Startup() override {
    T cur = get();
    if (fromCurrent) {
      start_ = relative ? M::Add(cur, endValue) : endValue;
      change_ = M::Sub(cur, start_);
    } else if (fromValue) {
      start_ = *fromValue;
      change_ = M::Sub(relative ? M::Add(cur, endValue) : endValue, start_);
    } else {
      start_ = cur;
      change_ = relative ? endValue : M::Sub(endValue, cur);
    }
    lastOffset_ = M::Zero();
  }
  void Apply(float eased, float, int increment) override {
    float x = eased + static_cast<float>(increment);
    T offset = M::Mul(change_, x);
    if (blendable) {
      // Only this frame's change is added, so other blendable tweens' changes survive.
      set(M::Add(get(), M::Sub(offset, lastOffset_)));
      lastOffset_ = offset;
      return;
    }
    set(M::Add(start_, offset));
  }

 private:
  T start_{}, change_{}, lastOffset_{};
};

/// A rotation through a getter and a setter, along the shortest arc or along Euler angles.
class RotationTween : public Tween {
 public:
  std::function<Quat()> get;
  std::function<void(const Quat&)> set;
  // The end is a quaternion, or Euler degrees. Euler ends that are relative or set to go
  // beyond 360 move along the angles; the others take the shortest arc.
  bool eulerInput = false;
  RotateMode mode = RotateMode::Fast;
  Quat endQuat = QuatIdentity();
  Vec3 endEuler{0};
  std::optional<Quat> fromValue;
  bool fromCurrent = false;

  bool SetFrom(const FromValue* v) override;

 protected:
  void Startup() override;
  void Apply(float eased, float raw, int increment) override;

 private:
  Quat Offset(float x) const;
  bool alongEuler_ = false;
  Quat start_ = QuatIdentity();
  Vec3 startEuler_{0}, eulerChange_{0};
  Vec3 axis_{0, 1, 0};
  float angle_ = 0;  // radians, Shortest
  Quat lastOffset_ = QuatIdentity();
};

/// A tween that only waits and calls back (delayed calls).
class CallTween : public Tween {
 protected:
  void Render(int, double) override {}
};

/// Tweens and callbacks on one timeline.
class SequenceTween : public Tween {
 public:
  struct Item {
    double at = 0;
    std::shared_ptr<Tween> tween;  // null for a callback
    std::function<void()> call;
    bool fired = false;  // callbacks: already run in this leg
  };
  void Add(double at, std::shared_ptr<Tween> t);
  void AddCall(double at, std::function<void()> fn);
  /// Moves everything placed so far `seconds` later.
  void Shift(double seconds);
  /// Lengthens the sequences holding this one after it has grown.
  void RefitParents();
  double lastPlaced = 0;  // where Join places
  bool Targets(const void* id) const override;
  void Rewind() override;

 protected:
  void Render(int loop, double pos) override;
  void KillChildren() override;

 private:
  void SortItems();
  void StartLeg(int loop);
  void MoveTo(double s);
  bool Reversed(int loop) const { return loopType == LoopType::Yoyo && (loop & 1); }
  std::vector<Item> items_;
  bool sorted_ = true;
  int leg_ = -1;       // loop whose leg is shown
  double pos_ = -1;    // timeline position shown; -1 before the first render of a leg
};

/// A duration that is safe to divide by: negative or NaN counts as 0.
inline double SafeSeconds(float s) { return s > 0 ? static_cast<double>(s) : 0.0; }

/// The system of the current engine (created on first use).
TweenSystem& System();
/// Registers `t` with the current engine's system and returns its handle.
TweenRef Register(std::shared_ptr<Tween> t);

}  // namespace junk::detail
