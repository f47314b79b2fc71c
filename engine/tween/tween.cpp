// The tween timeline (delay, loops, callbacks), rotation tweens, the handles, the system
// that steps them, and the generic Tweens:: calls.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace junk {

// Targets ----------------------------------------------------------------------------------
TweenTarget::TweenTarget(const Object* o) {
  // A target without an id matches nothing: ForTarget and IsTweening return early on it.
  if (!o) return;
  id = o;
  life = o->LifeToken();
  // Tweens on a transform carry the transform's address as id. Keeping it as a second id lets a
  // call made with the game object reach those tweens too.
  if (auto* go = dynamic_cast<const GameObject*>(o)) alsoId = &go->transform();
}

TweenTarget::TweenTarget(const Transform* t) {
  if (!t) return;
  id = t;
  // The transform is the id, but the lifetime watched is that of its game object.
  life = t->gameObject().LifeToken();
}

namespace detail {

// The timeline -------------------------------------------------------------------------------
void Tween::Goto(double total) {
  // Moves the tween to an absolute time, delay included. Going forward the order is onStart, the
  // new value, onUpdate, one onStepComplete for each loop passed, then onComplete. Any callback
  // may kill the tween, so `killed` is checked again after each one that has work following it.
  if (killed) return;
  if (target.Gone()) {
    killed = true;  // the owner is freed: stop without touching it or calling back
    return;
  }
  total = std::max(0.0, total);
  const bool backwards = total < elapsed;
  elapsed = total;
  // The small tolerance lets frame times that add up to a hair under the delay count as having
  // reached it.
  if (elapsed + kTimeEps < delay) {
    // Stepping back into the delay shows the start value again. A tween that has not started has
    // no start value to show yet.
    if (backwards && started) Render(0, 0);
    return;
  }
  if (!started) {
    started = true;
    // Start values are read here, after the delay and before onStart, so changes made while the
    // tween was waiting are taken into account.
    Startup();
    if (onStart) {
      onStart();
      if (killed) return;
    }
  }

  const double e = std::max(0.0, elapsed - delay);
  int loop = 0;
  double pos = 0;
  bool done = false;
  // With no duration, a finite tween jumps straight to its last loop and is done, while an endless
  // one stays on loop 0 and never completes. Handling this first also keeps the division below
  // from seeing zero.
  if (duration <= 0) {
    loop = Endless() ? 0 : loops - 1;
    done = !Endless();
  } else if (!Endless() && e + kTimeEps >= duration * loops) {
    // The end is shown as the last loop at its full length, not as a further loop at zero. With
    // duration 1 and 2 loops, time 2 gives loop 1 at position 1.
    loop = loops - 1;
    pos = duration;
    done = true;
  } else {
    // The tolerance can round up to a loop that `e` has not quite reached, which would make the
    // position slightly negative, hence the clamp to zero below.
    double k = std::floor((e + kTimeEps) / duration);
    // An endless tween with a short duration can pass more loops than an int holds, so the count
    // is capped before the cast.
    loop = static_cast<int>(std::min(k, static_cast<double>(INT_MAX / 2)));
    pos = std::max(0.0, e - k * duration);
  }

  Render(loop, pos);
  if (killed) return;
  // Going back reopens the tween: `complete` is cleared and the loop count lowered, so playing
  // forward again fires the step and completion callbacks again. None of them fire on the way
  // back.
  if (backwards) {
    complete = false;
    completedLoops = std::min(completedLoops, loop);
    return;
  }
  if (onUpdate) {
    onUpdate();
    if (killed) return;
  }
  // One long step can pass several loops. Going from 0 to 3 with duration 1 and 3 loops calls
  // onStepComplete three times.
  const int reached = done ? loops : loop;
  while (completedLoops < reached) {
    // Counted before the callback, so a callback that asks for CompletedLoops sees the loop that
    // has just ended.
    ++completedLoops;
    if (onStepComplete) {
      onStepComplete();
      if (killed) return;
    }
  }
  if (done && !complete) {
    // Set before the callback, so the tween already reads as complete inside it. Killing it is
    // left to the caller, such as Update.
    complete = true;
    if (onComplete) onComplete();
  }
}

// Turns a loop and a position into a fraction for Apply. Odd yoyo loops run the fraction
// backwards, so 0.25 becomes 0.75, and since this happens before the ease, the way back retraces
// the same curve.
void Tween::Render(int loop, double pos) {
  double f = duration > 0 ? std::clamp(pos / duration, 0.0, 1.0) : 1.0;
  if (loopType == LoopType::Yoyo && (loop & 1)) f = 1 - f;
  const float raw = static_cast<float>(f);
  Apply(ease.Evaluate(raw), raw, loopType == LoopType::Incremental ? loop : 0);
}

// Taking the larger of `elapsed` and Span() avoids a backward step, on which Goto would skip the
// completion callbacks.
void Tween::Finish() {
  if (killed || complete) return;
  if (!Endless()) {
    Goto(std::max(elapsed, Span()));
    return;
  }
  // An endless tween cannot end: it finishes the loop in progress and goes on from there.
  if (elapsed < delay) Goto(delay);
  if (killed) return;
  // For example, with no delay, duration 2 and elapsed 3, loop 1 is in progress. It is drawn at
  // its end, `elapsed` becomes 4, `completedLoops` becomes 2 and the step callback runs once.
  // `complete` stays false.
  const double e = std::max(0.0, elapsed - delay);
  const int loop = duration > 0 ? static_cast<int>(std::floor((e + kTimeEps) / duration)) : 0;
  Render(loop, duration);
  if (killed) return;
  elapsed = delay + duration * (loop + 1);
  completedLoops = loop + 1;
  if (onStepComplete) onStepComplete();
}

void Tween::Kill() {
  if (killed) return;
  // Set before the children and the callback are dealt with, so a Kill called from inside either
  // returns at once and onKill runs no more than once.
  killed = true;
  KillChildren();
  if (onKill) {
    // Moved to a local so that the function stays alive while it runs, even if it sets or clears
    // the tween's own callback.
    auto fn = std::move(onKill);
    onKill = nullptr;
    fn();
  }
}

// Resets the clock and counters but leaves `started` set, so start values are not read again, and
// nothing is drawn. Restart calls Goto(0) first for that reason.
void Tween::Rewind() {
  elapsed = 0;
  completedLoops = 0;
  complete = false;
}

// Progress within the current loop, before ease and yoyo. With duration 2, 3 seconds past the
// delay is loop 1 at 0.5.
double Tween::LoopProgress() const {
  if (!started || duration <= 0) return complete ? 1.0 : 0.0;
  if (complete) return 1.0;
  double e = std::max(0.0, elapsed - delay);
  double k = std::floor((e + kTimeEps) / duration);
  return std::clamp((e - k * duration) / duration, 0.0, 1.0);
}

// Rotations -----------------------------------------------------------------------------------
bool RotationTween::SetFrom(const FromValue* v) {
  // A null value is the request to run from the given end back to the current rotation; Startup
  // then swaps the two ends.
  if (!v) {
    fromCurrent = true;
    return true;
  }
  if (auto* q = std::get_if<Quat>(v)) {
    fromValue = *q;
    return true;
  }
  if (auto* e = std::get_if<Vec3>(v)) {
    fromValue = Euler(*e);
    return true;
  }
  // Refusing any other type lets the handle log a warning instead of silently using a wrong start.
  return false;
}

// Chooses between two ways to turn. Following Euler angles allows more than a full turn; otherwise
// one axis and one angle take the short way from start to end.
void RotationTween::Startup() {
  const Quat cur = get();
  // A relative Euler turn also follows the angles, since 720 degrees as a quaternion would be no
  // turn at all.
  alongEuler_ = eulerInput && (relative || mode == RotateMode::FastBeyond360);
  lastOffset_ = QuatIdentity();
  if (alongEuler_) {
    const Vec3 curE = ToEuler(cur);
    // The current rotation becomes the end here. With current 10 and end 90 it starts at 90 and
    // changes by -80; if relative, it starts at 100 and changes by -90.
    if (fromCurrent) {
      startEuler_ = relative ? curE + endEuler : endEuler;
      eulerChange_ = curE - startEuler_;
    } else if (fromValue) {
      startEuler_ = ToEuler(*fromValue);
      // A relative end is counted from the current rotation, not from the given start. With
      // current 10, start 30 and end 90, the change is 100 - 30 = 70.
      eulerChange_ = (relative ? curE + endEuler : endEuler) - startEuler_;
    } else {
      startEuler_ = curE;
      eulerChange_ = relative ? endEuler : endEuler - curE;
    }
    start_ = Euler(startEuler_);
    return;
  }
  const Quat endQ0 = eulerInput ? Euler(endEuler) : endQuat;
  Quat endQ;
  if (fromCurrent) {
    // Multiplying on the right makes the relative turn happen about the current rotation's own
    // axes.
    start_ = relative ? cur * endQ0 : endQ0;
    endQ = cur;
  } else {
    start_ = fromValue ? *fromValue : cur;
    endQ = relative ? cur * endQ0 : endQ0;
  }
  // The turn is expressed in the start's own frame, so that `start_ * Offset(1)` in Apply lands on
  // the end. The sign flip below is allowed because a quaternion and its negative are the same
  // rotation.
  Quat d = glm::normalize(glm::inverse(start_) * endQ);
  if (d.w < 0) d = -d;  // the short way round
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // atan2 stays accurate for tiny angles and copes with a w that rounding has pushed just above 1,
  // where acos would fail.
  angle_ = 2 * std::atan2(s, d.w);
  // A turn this small has no usable axis. Any unit vector will do, because the angle is almost
  // zero, and the division by almost zero is avoided.
  axis_ = s > 1e-7f ? Vec3(d.x, d.y, d.z) / s : Vec3(0, 1, 0);
}

// `x` may lie outside 0 to 1, through an overshooting ease or incremental loops, and the turn
// simply continues. A 90 degree turn at x = 2.5 gives 225 degrees.
Quat RotationTween::Offset(float x) const {
  if (alongEuler_) return Euler(eulerChange_ * x);
  return glm::angleAxis(angle_ * x, axis_);
}

void RotationTween::Apply(float eased, float, int increment) {
  const float x = eased + static_cast<float>(increment);
  const Quat off = Offset(x);
  if (blendable) {
    // Turn by this frame's share only, on top of whatever the other tweens did.
    set(glm::normalize(get() * glm::inverse(lastOffset_) * off));
    // Stored only after the line above has used the old value to undo the previous turn.
    lastOffset_ = off;
    return;
  }
  // The angles are added before converting, because multiplying two Euler rotations is in general
  // not the same as adding their angles.
  if (alongEuler_) {
    set(Euler(startEuler_ + eulerChange_ * x));
    return;
  }
  set(glm::normalize(start_ * off));
}

// Registration ------------------------------------------------------------------------------
TweenSystem& System() { return Engine::Current().Get<TweenSystem>(); }

// The system keeps the shared pointer, and the caller gets a reference to the tween.
TweenRef Register(std::shared_ptr<Tween> t) { return System().Add(std::move(t)); }

}  // namespace detail

// Handles -------------------------------------------------------------------------------------
detail::Tween* TweenHandle::Live() const {
  // The lock ends with this call, so the raw pointer is only good while something else owns the
  // tween. Restart, Complete and Kill can run callbacks and therefore hold a shared pointer of
  // their own.
  auto sp = w_.lock();
  return (sp && !sp->killed) ? sp.get() : nullptr;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

bool TweenHandle::IsPlaying() const {
  auto* t = Live();
  if (!t) return false;
  // A tween inside a paused sequence is not playing, even if its own flag says so.
  for (auto* p = t; p; p = p->parent)
    if (!p->playing) return false;
  return !t->complete;
}

// With duration 2, 3 loops, delay 1 and elapsed 5, the whole run is at 4 / 6, about 0.67, while
// the current loop is at 0. An endless tween has no full length, so it reports loop progress in
// both cases.
float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  auto* t = Live();
  if (!t) return 0;
  if (!includeLoops || t->Endless()) return static_cast<float>(t->LoopProgress());
  double full = t->duration * t->loops;
  if (full <= 0) return t->complete ? 1.f : 0.f;
  return static_cast<float>(std::clamp((t->elapsed - t->delay) / full, 0.0, 1.0));
}

int TweenHandle::CompletedLoops() const {
  auto* t = Live();
  return t ? t->completedLoops : 0;
}

float TweenHandle::Duration() const {
  auto* t = Live();
  return t ? static_cast<float>(t->duration) : 0.f;
}

void TweenHandle::Pause() {
  if (auto* t = Live()) t->playing = false;
}

void TweenHandle::Play() {
  if (auto* t = Live()) t->playing = true;
}

void TweenHandle::Restart(bool includeDelay) {
  auto sp = w_.lock();
  if (!sp || sp->killed) return;
  // A sequence drives the time of its children, so one of them cannot be restarted by itself.
  if (sp->parent) {
    Log::Warn("tween: Restart of a tween inside a sequence ignored; restart the sequence");
    return;
  }
  // This must come before Rewind: Goto recognises a backward step by comparing with the old
  // `elapsed`, and only that step shows the start without firing update callbacks.
  if (sp->started) sp->Goto(0);  // shows the start values again
  sp->Rewind();
  // Starting the clock at the end of the delay skips it. Rewind sets `elapsed` to zero, so this
  // has to follow it.
  if (!includeDelay) sp->elapsed = sp->delay;
  sp->playing = true;
}

void TweenHandle::Complete() {
  auto sp = w_.lock();
  if (!sp || sp->killed) return;
  sp->Finish();
  // An endless tween is not complete after Finish and lives on. One inside a sequence is also
  // kept, since its parent may still need to play it.
  if (sp->complete && !sp->parent) sp->Kill();
}

void TweenHandle::Kill(bool complete) {
  auto sp = w_.lock();
  if (!sp || sp->killed) return;
  if (complete) sp->Finish();
  sp->Kill();
}

void TweenHandle::setEase(const EaseSpec& e) {
  if (auto* t = Live()) t->ease = e;
}

void TweenHandle::setDelay(float s) {
  auto* t = Live();
  // The position in the loops is `elapsed - delay`, so changing the delay of a running tween would
  // make it jump.
  if (!t || t->started) return;
  t->delay = detail::SafeSeconds(s);
}

void TweenHandle::setLoops(int count, LoopType type) {
  auto* t = Live();
  if (!t) return;
  if (t->parent) Log::Warn("tween: loops set after it joined a sequence; the sequence keeps its old length");
  // Any negative count means endless and is stored as -1; zero becomes one loop.
  t->loops = count < 0 ? -1 : std::max(1, count);
  t->loopType = type;
}

void TweenHandle::setRelative(bool r) {
  auto* t = Live();
  // Startup reads this flag to work out the end, so a later change would come too late and is
  // ignored.
  if (t && !t->started) t->relative = r;
}

void TweenHandle::setIgnoreTimeScale(bool ignore) {
  if (auto* t = Live()) t->ignoreTimeScale = ignore;
}

void TweenHandle::setBlendable(bool b) {
  auto* t = Live();
  // Fixed once started, because blending relies on a last offset that Startup resets and each
  // frame then keeps up to date.
  if (t && !t->started) t->blendable = b;
}

void TweenHandle::setTarget(TweenTarget target) {
  if (auto* t = Live()) t->target = std::move(target);
}

void TweenHandle::setFromCurrent() {
  auto* t = Live();
  if (!t || t->started) return;
  if (!t->SetFrom(nullptr)) Log::Warn("tween: From() does not apply to this tween");
}

// The body lives in this source file, so only the types instantiated below can be used from
// elsewhere. A new value type needs a line there and a place in FromValue.
template <typename V> void TweenHandle::setFrom(const V& v) {
  auto* t = Live();
  if (!t || t->started) return;
  detail::FromValue value(v);
  if (!t->SetFrom(&value)) Log::Warn("tween: From value of another type than the tween's ignored");
}
template void TweenHandle::setFrom<float>(const float&);
template void TweenHandle::setFrom<Vec2>(const Vec2&);
template void TweenHandle::setFrom<Vec3>(const Vec3&);
template void TweenHandle::setFrom<Vec4>(const Vec4&);
template void TweenHandle::setFrom<Color>(const Color&);
template void TweenHandle::setFrom<Quat>(const Quat&);

// The numbers 0 to 3 pick start, update, step and complete; any other number sets onKill. A new
// function replaces the earlier one.
void TweenHandle::setCallback(int which, std::function<void()> fn) {
  auto* t = Live();
  if (!t) return;
  switch (which) {
    case 0: t->onStart = std::move(fn); break;
    case 1: t->onUpdate = std::move(fn); break;
    case 2: t->onStepComplete = std::move(fn); break;
    case 3: t->onComplete = std::move(fn); break;
    default: t->onKill = std::move(fn); break;
  }
}

// The system ----------------------------------------------------------------------------------
TweenSystem::TweenSystem(Engine& e) : EngineSystem(e) {}

TweenSystem::~TweenSystem() {
  // No callbacks here: the objects they would touch are already freed.
  for (auto& t : tweens_) t->killed = true;
}

TweenRef TweenSystem::Add(std::shared_ptr<detail::Tween> t) {
  // Update skips a tween during the frame it was made in, so settings chained onto the returned
  // reference are in place before its first step.
  t->createdFrame = engine().clock().frameCount;
  t->ease = defaultEase;
  // Built before the move below, which leaves `t` empty.
  TweenRef ref(t);
  tweens_.push_back(std::move(t));
  return ref;
}

void TweenSystem::Update() {
  const Clock& c = engine().clock();
  const uint64_t frame = c.frameCount;
  const double dt = c.deltaTime, realDt = c.unscaledDeltaTime;
  updating_ = true;
  // Tweens made during this pass are past the end and wait for the next frame.
  const size_t n = tweens_.size();
  // Walks by index because a callback may add tweens and make the vector reallocate. The tween
  // itself stays put, since Compact refuses to remove anything while `updating_` is set.
  for (size_t i = 0; i < n; ++i) {
    detail::Tween* t = tweens_[i].get();
    // Tweens with a parent are stepped by that parent, so advancing them here as well would run
    // them twice as fast.
    if (t->killed || t->parent || !t->playing || t->createdFrame == frame) continue;
    if (t->target.Gone()) {
      // Only the flag is set, not Kill(), so onKill does not run for a target that is gone.
      t->killed = true;
      continue;
    }
    t->Advance(t->ignoreTimeScale ? realDt : dt);
    if (t->complete && !t->killed) t->Kill();
  }
  // Must be cleared before Compact, which otherwise returns without removing anything.
  updating_ = false;
  Compact();
}

void TweenSystem::Compact() {
  if (updating_) return;
  // Tweens that have joined a parent leave the list together with the killed ones.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::Tween>& t) { return t->killed || t->parent; });
}

// Runs `f` on each live top-level tween that matches either id, and returns how many it handled.
template <typename F> int TweenSystem::ForTarget(const TweenTarget& target, F&& f) {
  if (!target.id) return 0;
  // Callbacks may start or kill tweens: work on a snapshot.
  std::vector<std::shared_ptr<detail::Tween>> hits;
  for (auto& t : tweens_)
    if (!t->killed && !t->parent && (t->Targets(target.id) || t->Targets(target.alsoId))) hits.push_back(t);
  int count = 0;
  for (auto& t : hits) {
    // A callback from an earlier hit may have killed this one; it is then neither touched nor
    // counted.
    if (t->killed) continue;
    f(*t);
    ++count;
  }
  return count;
}

int TweenSystem::Kill(const TweenTarget& target, bool complete) {
  return ForTarget(target, [complete](detail::Tween& t) {
    if (complete) t.Finish();
    t.Kill();
  });
}

// Endless tweens finish their current loop and keep running, but they still count in the result.
int TweenSystem::Complete(const TweenTarget& target) {
  return ForTarget(target, [](detail::Tween& t) {
    t.Finish();
    if (t.complete) t.Kill();
  });
}

int TweenSystem::Pause(const TweenTarget& target) {
  return ForTarget(target, [](detail::Tween& t) { t.playing = false; });
}

int TweenSystem::Play(const TweenTarget& target) {
  return ForTarget(target, [](detail::Tween& t) { t.playing = true; });
}

bool TweenSystem::IsTweening(const TweenTarget& target) const {
  if (!target.id) return false;
  for (auto& t : tweens_)
    if (!t->killed && !t->parent && (t->Targets(target.id) || t->Targets(target.alsoId))) return true;
  return false;
}

// Works on a snapshot for the same reason as ForTarget. The result is the snapshot's size, so it
// includes tweens that an earlier callback killed along the way.
int TweenSystem::KillAll(bool complete) {
  std::vector<std::shared_ptr<detail::Tween>> all;
  for (auto& t : tweens_)
    if (!t->killed && !t->parent) all.push_back(t);
  for (auto& t : all) {
    if (complete) t->Finish();
    t->Kill();
  }
  return static_cast<int>(all.size());
}

// Paused tweens and those still in their delay count as active.
size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->killed && !t->parent; }));
}

// Generic tweens ------------------------------------------------------------------------------
namespace {
// No target is set here, so calls by target do not find these tweens, and nothing stops them when
// a captured object is freed, until the caller uses setTarget.
template <typename T>
TweenRef MakeValue(std::function<T()> get, std::function<void(const T&)> set, const T& end, float duration) {
  auto t = std::make_shared<detail::ValueTween<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->endValue = end;
  t->duration = detail::SafeSeconds(duration);
  return detail::Register(std::move(t));
}

// Looks the system up without insisting on an engine, so calls such as Kill do nothing and return
// zero or false when there is none, for instance during shutdown.
TweenSystem* Existing() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Find<TweenSystem>() : nullptr;
}
}  // namespace

namespace Tweens {

TweenRef To(std::function<float()> get, std::function<void(const float&)> set, float end, float duration) {
  return MakeValue<float>(std::move(get), std::move(set), end, duration);
}
TweenRef To(std::function<Vec2()> get, std::function<void(const Vec2&)> set, const Vec2& end, float duration) {
  return MakeValue<Vec2>(std::move(get), std::move(set), end, duration);
}
TweenRef To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration) {
  return MakeValue<Vec3>(std::move(get), std::move(set), end, duration);
}
TweenRef To(std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end, float duration) {
  return MakeValue<Vec4>(std::move(get), std::move(set), end, duration);
}
TweenRef To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end, float duration) {
  return MakeValue<Color>(std::move(get), std::move(set), end, duration);
}
// Quaternions go through RotationTween, which turns about an axis instead of blending the four
// components, and accepts Euler angles as a From value too.
TweenRef To(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& end, float duration) {
  auto t = std::make_shared<detail::RotationTween>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->endQuat = end;
  t->duration = detail::SafeSeconds(duration);
  return detail::Register(std::move(t));
}

TweenRef FadeAlpha(std::function<Color()> get, std::function<void(const Color&)> set, float endAlpha,
                   float duration) {
  // Both closures below need the getter, so it is copied into each instead of being moved into the
  // first.
  auto g = std::move(get);
  auto s = std::move(set);
  return MakeValue<float>([g] { return g().a; },
                          [g, s](const float& a) {
                            // The colour is read again at each step, so another tween can change
                            // red, green and blue during the fade.
                            Color c = g();
                            c.a = a;
                            s(c);
                          },
                          endAlpha, duration);
}

// The wait is the tween's delay and the function is its onComplete. A Kill without `complete`
// before then drops the call, and setting another onComplete replaces it.
TweenRef DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  auto t = std::make_shared<detail::CallTween>();
  t->delay = detail::SafeSeconds(seconds);
  t->ignoreTimeScale = ignoreTimeScale;
  t->onComplete = std::move(fn);
  return detail::Register(std::move(t));
}

int Kill(const TweenTarget& target, bool complete) {
  auto* s = Existing();
  return s ? s->Kill(target, complete) : 0;
}
int Complete(const TweenTarget& target) {
  auto* s = Existing();
  return s ? s->Complete(target) : 0;
}
int Pause(const TweenTarget& target) {
  auto* s = Existing();
  return s ? s->Pause(target) : 0;
}
int Play(const TweenTarget& target) {
  auto* s = Existing();
  return s ? s->Play(target) : 0;
}
bool IsTweening(const TweenTarget& target) {
  auto* s = Existing();
  return s && s->IsTweening(target);
}
int KillAll(bool complete) {
  auto* s = Existing();
  return s ? s->KillAll(complete) : 0;
}
size_t ActiveCount() {
  auto* s = Existing();
  return s ? s->ActiveCount() : 0;
}
// Add copies the default into each new tween, so tweens that already exist keep their ease.
void SetDefaultEase(const EaseSpec& e) { detail::System().defaultEase = e; }
void SetDefaultEase(Ease e) { SetDefaultEase(EaseSpec{e}); }

}  // namespace Tweens
}  // namespace junk
