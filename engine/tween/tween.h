// Tweens: values that move from where they are to an end value over time, through an
// easing, with delays, loops, callbacks and sequences. Game code reads like this:
//
//   Tweens::LocalMoveY(body, 0.07f, 0.1f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
//   Tweens::Scale(badge, Vec3(1.3f, 1.3f, 1), 0.5f).SetLoops(-1, LoopType::Yoyo);
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.f, 0.3f).SetTarget(material);
//   Tweens::DelayedCall(0.4f, [this] { LoadData(); });   // real time: runs at time scale 0 too
//   Tweens::Kill(head, /*complete=*/true);                // jump to the end, OnComplete runs
//
// Sections:
//   TweenTarget     who a tween belongs to (an Object, a Transform, or any plain id)
//   TweenHandle     the safe handle game code keeps; TweenRef and SequenceRef add the options
//   TweenSystem     the engine system that steps every tween (Order 100, the Update hook)
//   Tweens::        the calls that create, find and kill tweens of the current engine
//
// Timing rules the game relies on:
//   - a tween created during a frame starts counting in the next frame's update;
//   - start values are read when the tween starts (after its delay), not when it is made;
//   - each step hands the rest of its frame to the next loop or sequence step, so chained
//     timings end where their durations add up, whatever the frame length;
//   - a tween whose target object has been freed stops silently, without callbacks;
//   - a finished or killed tween is gone: its handles do nothing and report inactive.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace junk {

/// How a looping tween starts its next loop.
enum class LoopType {
  Restart,      ///< jump back to the start value
  Yoyo,         ///< play backwards to the start value (ping-pong)
  Incremental,  ///< continue from where the last loop ended by the same change
};

/// Path of Euler rotation tweens toward an absolute end.
enum class RotateMode {
  Fast,           ///< the shortest turn to the end orientation (never more than 180 degrees)
  FastBeyond360,  ///< each Euler angle moves by its full difference (720 turns twice)
};

namespace detail {
class Tween;
}

// ---------------------------------------------------------------------------------------
/// Who a tween belongs to, so that the tweens of X can be killed together. Objects and
/// transforms carry their life token: a tween of a freed object stops by itself. Plain ids
/// (a material, a UI value) are only keys; their owner must kill the tweens first.
/// Killing by a GameObject also reaches the tweens of its transform.
struct TweenTarget {
  const void* id = nullptr;
  const void* alsoId = nullptr;  // a GameObject's transform
  std::shared_ptr<detail::LifeToken> life;

  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}                  // NOLINT: implicit on purpose
  TweenTarget(const Object* o);                   // NOLINT
  TweenTarget(const Object& o) : TweenTarget(&o) {}  // NOLINT
  TweenTarget(const Transform* t);                // NOLINT
  TweenTarget(const Transform& t) : TweenTarget(&t) {}  // NOLINT
  TweenTarget(const void* plainId) : id(plainId) {}     // NOLINT
  /// True for a target object that has been freed.
  bool Gone() const { return life && !life->alive; }
};

// ---------------------------------------------------------------------------------------
/// A weak handle to one tween or sequence. Every call is safe at any time: once the tween
/// has completed or been killed (or its engine is gone) the calls do nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::Tween> t) : w_(std::move(t)) {}

  /// Still running or waiting: not completed, not killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Progress from 0 to 1, over all loops (or over the current loop when `includeLoops` is
  /// false, or when the tween loops endlessly). 0 while waiting out the delay or inactive.
  float ElapsedPercentage(bool includeLoops = true) const;
  /// Loops finished so far.
  int CompletedLoops() const;
  /// Length of one loop in seconds (0 when inactive).
  float Duration() const;
  explicit operator bool() const { return IsActive(); }

  void Pause();
  void Play();
  /// Back to the start (and its delay, unless `includeDelay` is false), playing.
  void Restart(bool includeDelay = true);
  /// Jumps to the end value and runs OnComplete; an endless tween finishes its current
  /// loop and keeps going.
  void Complete();
  /// Stops the tween (after jumping to the end with `complete`); OnKill runs.
  void Kill(bool complete = false);

  /// Same tween.
  bool operator==(const TweenHandle& o) const { return !w_.owner_before(o.w_) && !o.w_.owner_before(w_); }

 protected:
  friend class SequenceRef;
  detail::Tween* Live() const;
  void setEase(const EaseSpec& e);
  void setDelay(float s);
  void setLoops(int count, LoopType type);
  void setRelative(bool r);
  void setIgnoreTimeScale(bool ignore);
  void setBlendable(bool b);
  void setTarget(TweenTarget t);
  void setFromCurrent();
  template <typename V> void setFrom(const V& v);
  void setCallback(int which, std::function<void()> fn);
  std::weak_ptr<detail::Tween> w_;
};

/// The chainable options, shared by single tweens and sequences.
template <typename Self>
class TweenOptions : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;
  Self& SetEase(Ease e) { return Do([&] { setEase(EaseSpec{e}); }); }
  /// Back: overshoot (default 1.70158). Elastic: amplitude (default 1).
  Self& SetEase(Ease e, float overshootOrAmplitude) {
    return Do([&] { setEase(EaseSpec{e, overshootOrAmplitude}); });
  }
  /// Elastic with amplitude and period.
  Self& SetEase(Ease e, float amplitude, float period) { return Do([&] { setEase(EaseSpec{e, amplitude, period}); }); }
  /// An authored curve sampled from time 0 to its last key (copied).
  Self& SetEase(const AnimationCurve& c) {
    return Do([&] { setEase(EaseSpec(std::make_shared<const AnimationCurve>(c))); });
  }
  Self& SetEase(const EaseSpec& e) { return Do([&] { setEase(e); }); }
  /// Seconds to wait before starting (ignored once started).
  Self& SetDelay(float seconds) { return Do([&] { setDelay(seconds); }); }
  /// `count` loops in all (-1: endless).
  Self& SetLoops(int count, LoopType type = LoopType::Restart) { return Do([&] { setLoops(count, type); }); }
  /// The end value is an offset from the start value (ignored once started).
  Self& SetRelative(bool relative = true) { return Do([&] { setRelative(relative); }); }
  /// Count real time instead of game time, so the tween runs at time scale 0.
  Self& SetIgnoreTimeScale(bool ignore = true) { return Do([&] { setIgnoreTimeScale(ignore); }); }
  Self& SetUpdate(bool ignoreTimeScale) { return SetIgnoreTimeScale(ignoreTimeScale); }
  /// Adds this tween's change to the property each frame instead of setting it, so several
  /// blendable tweens of one property (an endless spin plus a wobble) add up.
  Self& SetBlendable(bool blendable = true) { return Do([&] { setBlendable(blendable); }); }
  /// Who the tween belongs to, for Tweens::Kill and the freed-target check.
  Self& SetTarget(TweenTarget t) { return Do([&] { setTarget(std::move(t)); }); }
  /// Plays from the given end value back to the current value.
  Self& From() { return Do([&] { setFromCurrent(); }); }
  /// Starts from `v` instead of the current value (its type must match the tween's).
  Self& From(float v) { return Do([&] { setFrom(v); }); }
  Self& From(const Vec2& v) { return Do([&] { setFrom(v); }); }
  Self& From(const Vec3& v) { return Do([&] { setFrom(v); }); }
  Self& From(const Vec4& v) { return Do([&] { setFrom(v); }); }
  Self& From(const Color& v) { return Do([&] { setFrom(v); }); }
  Self& From(const Quat& v) { return Do([&] { setFrom(v); }); }
  /// When the delay is over and the start values are taken.
  Self& OnStart(std::function<void()> fn) { return Do([&] { setCallback(0, std::move(fn)); }); }
  /// After every frame's new value.
  Self& OnUpdate(std::function<void()> fn) { return Do([&] { setCallback(1, std::move(fn)); }); }
  /// At the end of every loop.
  Self& OnStepComplete(std::function<void()> fn) { return Do([&] { setCallback(2, std::move(fn)); }); }
  /// When the last loop ends (also when completed by Complete or Kill(true)).
  Self& OnComplete(std::function<void()> fn) { return Do([&] { setCallback(3, std::move(fn)); }); }
  /// When the tween goes away, completed or killed (not when its target was freed).
  Self& OnKill(std::function<void()> fn) { return Do([&] { setCallback(4, std::move(fn)); }); }

 private:
  template <typename F> Self& Do(F&& f) {
    f();
    return static_cast<Self&>(*this);
  }
};

/// A handle to a single tween.
class TweenRef : public TweenOptions<TweenRef> {
 public:
  using TweenOptions::TweenOptions;
};

/// A handle to a sequence: tweens and callbacks placed on one timeline that plays, loops,
/// completes and dies as one tween. Add the tweens right after creating them; a tween in a
/// sequence is stepped by the sequence only, and its own delay counts as part of its span.
/// The sequence's own time runs straight (its ease is not used); yoyo legs play backwards
/// without callbacks.
class SequenceRef : public TweenOptions<SequenceRef> {
 public:
  using TweenOptions::TweenOptions;
  /// Places `t` at the current end of the sequence.
  SequenceRef& Append(const TweenHandle& t);
  /// Places `t` at the start time of the last tween, interval or callback placed.
  SequenceRef& Join(const TweenHandle& t);
  /// Places `t` at `atSeconds` from the start.
  SequenceRef& Insert(float atSeconds, const TweenHandle& t);
  /// Adds a pause at the end.
  SequenceRef& AppendInterval(float seconds);
  /// Adds a pause at the start, moving everything placed so far later.
  SequenceRef& PrependInterval(float seconds);
  SequenceRef& AppendCallback(std::function<void()> fn);
  SequenceRef& InsertCallback(float atSeconds, std::function<void()> fn);
  operator TweenRef() const { return TweenRef(w_); }  // NOLINT: a sequence is a tween

 private:
  SequenceRef& Place(double atSeconds, const TweenHandle& t);
};

// ---------------------------------------------------------------------------------------
/// Steps every tween of an engine in the frame's update step (after components and
/// routines). Game code uses the Tweens:: calls; other modules reach it through
/// Engine::Get<TweenSystem>().
class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(Engine& e);
  /// Drops every tween without running callbacks: their targets may already be freed.
  ~TweenSystem() override;
  int Order() const override { return 100; }
  void Update() override;

  /// Takes a new tween; it starts counting in the next frame's update.
  TweenRef Add(std::shared_ptr<detail::Tween> t);
  /// Kills the tweens of `target` (and the sequences holding one), completing them first
  /// with `complete`. Returns how many were killed.
  int Kill(const TweenTarget& target, bool complete = false);
  /// Completes the tweens of `target`; returns how many.
  int Complete(const TweenTarget& target);
  int Pause(const TweenTarget& target);
  int Play(const TweenTarget& target);
  /// True while `target` has an active tween.
  bool IsTweening(const TweenTarget& target) const;
  int KillAll(bool complete = false);
  /// Active tweens and sequences (tweens inside sequences not counted).
  size_t ActiveCount() const;

  /// The easing of new tweens (OutQuad unless the game sets another).
  EaseSpec defaultEase{Ease::OutQuad};

 private:
  template <typename F> int ForTarget(const TweenTarget& target, F&& f);
  void Compact();
  std::vector<std::shared_ptr<detail::Tween>> tweens_;
  bool updating_ = false;
};

// ---------------------------------------------------------------------------------------
/// Creating and controlling tweens of the current engine. Transform tweens target the
/// transform; durations are seconds of game time unless SetIgnoreTimeScale.
namespace Tweens {

// Any property through a getter and a setter. Set a target so the tween can be killed
// with its owner and stops when the owner is freed.
TweenRef To(std::function<float()> get, std::function<void(const float&)> set, float end, float duration);
TweenRef To(std::function<Vec2()> get, std::function<void(const Vec2&)> set, const Vec2& end, float duration);
TweenRef To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration);
TweenRef To(std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end, float duration);
TweenRef To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end, float duration);
/// Rotations take the shortest way.
TweenRef To(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& end, float duration);
/// Fades only the alpha of a colour property, keeping its other channels as they are.
TweenRef FadeAlpha(std::function<Color()> get, std::function<void(const Color&)> set, float endAlpha, float duration);

// Transform position (world, or local to the parent).
TweenRef Move(Transform& t, const Vec3& end, float duration);
TweenRef MoveX(Transform& t, float end, float duration);
TweenRef MoveY(Transform& t, float end, float duration);
TweenRef MoveZ(Transform& t, float end, float duration);
TweenRef LocalMove(Transform& t, const Vec3& end, float duration);
TweenRef LocalMoveX(Transform& t, float end, float duration);
TweenRef LocalMoveY(Transform& t, float end, float duration);
TweenRef LocalMoveZ(Transform& t, float end, float duration);
/// Arcs to `end` in `numJumps` hops of height `jumpPower` (world position).
TweenRef Jump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration);
TweenRef LocalJump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration);

// Transform rotation. Euler degrees; with SetRelative the angles are a turn by that much
// (any size: (0, 720, 0) spins twice).
TweenRef Rotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenRef LocalRotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenRef RotateQuaternion(Transform& t, const Quat& end, float duration);
TweenRef LocalRotateQuaternion(Transform& t, const Quat& end, float duration);

// Transform local scale.
TweenRef Scale(Transform& t, const Vec3& end, float duration);
TweenRef Scale(Transform& t, float uniformEnd, float duration);
TweenRef ScaleX(Transform& t, float end, float duration);
TweenRef ScaleY(Transform& t, float end, float duration);
TweenRef ScaleZ(Transform& t, float end, float duration);

// Punches: a kick toward `punch` (added to the local value) that swings back and settles
// at the start. `vibrato`: swings over the duration; `elasticity` in [0, 1]: how far the
// swings pass the start on the other side. Timed linearly whatever the ease.
TweenRef PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenRef PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
/// `punch` in Euler degrees, turned in local space.
TweenRef PunchRotation(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);

// Shakes: random jolts of up to `strength` (per axis with a vector) around the local
// value, ending back at the start. `vibrato`: jolts per second (at least 2 in all);
// `randomness` in degrees: how far each jolt's direction strays from straight back;
// `fadeOut`: jolts shrink toward the end. Drawn from the engine's seeded generator.
TweenRef ShakePosition(Transform& t, float strength, float duration, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenRef ShakePosition(Transform& t, const Vec3& strength, float duration, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
/// Strength in Euler degrees.
TweenRef ShakeRotation(Transform& t, float strength, float duration, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenRef ShakeRotation(Transform& t, const Vec3& strength, float duration, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenRef ShakeScale(Transform& t, float strength, float duration, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
TweenRef ShakeScale(Transform& t, const Vec3& strength, float duration, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

/// Runs `fn` after `seconds`; by default real seconds, so it also runs at time scale 0.
/// `fn` is the tween's OnComplete: setting another OnComplete replaces it.
TweenRef DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);
/// An empty sequence to fill with Append, Join, Insert...
SequenceRef Sequence();

/// Kills every tween of `target`; with `complete` each jumps to its end first and runs
/// OnComplete. A sequence holding a tween of `target` is killed as a whole. Safe during
/// teardown (does nothing when the engine has no tween system).
int Kill(const TweenTarget& target, bool complete = false);
int Complete(const TweenTarget& target);
int Pause(const TweenTarget& target);
int Play(const TweenTarget& target);
bool IsTweening(const TweenTarget& target);
int KillAll(bool complete = false);
size_t ActiveCount();
/// The easing of tweens created from now on.
void SetDefaultEase(const EaseSpec& e);
void SetDefaultEase(Ease e);

}  // namespace Tweens

}  // namespace junk
