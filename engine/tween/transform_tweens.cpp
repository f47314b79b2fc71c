// Tweens of a Transform: move, rotate, scale, jump, punch and shake. Each targets the
// transform, so Tweens::Kill(transform) stops them and a freed object stops them too.
#include <algorithm>
#include <cmath>

#include "engine/tween/tween_core.h"

namespace junk {
namespace {

using detail::SafeSeconds;

// Each tween this file builds carries a TweenTarget beside closures or pointers that hold the
// transform raw. Goto checks that target before it runs anything, so a tween built without it
// would go on using a freed transform, and Kill by transform would not find it.
template <typename T>
TweenRef Property(Transform& tr, std::function<T()> get, std::function<void(const T&)> set, const T& end,
                  float duration) {
  auto t = std::make_shared<detail::ValueTween<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->endValue = end;
  t->duration = SafeSeconds(duration);
  t->target = TweenTarget(&tr);
  return detail::Register(std::move(t));
}

// One axis of a Vec3 property, the other axes left as they are at every frame.
TweenRef Axis(Transform& tr, Vec3 (Transform::*get)() const, void (Transform::*set)(const Vec3&), int axis,
              float end, float duration) {
  // The closures outlive this call, so they hold a pointer to the transform instead of anything on
  // this stack frame.
  Transform* p = &tr;
  return Property<float>(
      tr, [p, get, axis] { return (p->*get)()[axis]; },
      [p, get, set, axis](const float& v) {
        // The vector is read again at each step, so a MoveX and a MoveY on the same transform can
        // run together: each writes back what the other has just set. Caching it at the start
        // would undo the other tween's work.
        Vec3 cur = (p->*get)();
        cur[axis] = v;
        (p->*set)(cur);
      },
      end, duration);
}

// The local getters return references; these adapters give the same shape as position().
Vec3 LocalPos(const Transform& t) { return t.localPosition(); }
Vec3 LocalScl(const Transform& t) { return t.localScale(); }

// Position and scale share one body through the `scale` flag, which the closures copy. Axis cannot
// serve here, because its member pointer type wants a getter that returns a Vec3 by value.
TweenRef LocalAxis(Transform& tr, bool scale, int axis, float end, float duration) {
  Transform* p = &tr;
  return Property<float>(
      tr, [p, scale, axis] { return (scale ? LocalScl(*p) : LocalPos(*p))[axis]; },
      [p, scale, axis](const float& v) {
        Vec3 cur = scale ? LocalScl(*p) : LocalPos(*p);
        cur[axis] = v;
        if (scale)
          p->setLocalScale(cur);
        else
          p->setLocalPosition(cur);
      },
      end, duration);
}

// Takes the end as Euler angles or as a quaternion and stores both; `eulerInput` tells
// RotationTween::Startup which one to read. The other is only a filler from the caller.
TweenRef Rotation(Transform& tr, bool local, bool eulerInput, const Vec3& euler, const Quat& q, RotateMode mode,
                  float duration) {
  Transform* p = &tr;
  auto t = std::make_shared<detail::RotationTween>();
  if (local) {
    t->get = [p] { return p->localRotation(); };
    t->set = [p](const Quat& r) { p->setLocalRotation(r); };
  } else {
    t->get = [p] { return p->rotation(); };
    t->set = [p](const Quat& r) { p->setRotation(r); };
  }
  t->eulerInput = eulerInput;
  t->endEuler = euler;
  t->endQuat = q;
  t->mode = mode;
  t->duration = SafeSeconds(duration);
  t->target = TweenTarget(&tr);
  return detail::Register(std::move(t));
}

// Jumps: the path to the end follows the ease, the hops follow the clock.
class JumpTween : public detail::Tween {
 public:
  std::function<Vec3()> get;
  std::function<void(const Vec3&)> set;
  // An absolute position, or an offset from the start position when the tween is relative. Startup
  // settles which.
  Vec3 end{0};
  float power = 1;
  int jumps = 1;

 protected:
  // Runs when the delay has passed, not when the tween is made, so the jump leaves from wherever
  // the transform is by then.
  void Startup() override {
    from_ = get();
    to_ = relative ? from_ + end : end;
  }
  // `increment` shifts the path by whole lengths for incremental loops: going from 0 to 10, loop 2
  // begins at 0 + 10 * (0 + 2) = 20.
  void Apply(float eased, float raw, int increment) override {
    Vec3 p = from_ + (to_ - from_) * (eased + static_cast<float>(increment));
    // Splits the clock into equal hops and keeps the fraction of the current one. With 3 jumps and
    // raw 0.5 the phase is 1.5, so f is 0.5 and the middle hop is at its top.
    float phase = raw * static_cast<float>(jumps);
    float f = phase - std::floor(phase);
    // Pins the height to zero at the end of the clock, so the last frame lies on the path itself.
    if (raw >= 1) f = 0;
    // The parabola 4f(1 - f) is 0 at both ends of a hop and 1 at f = 0.5, so `power` is the peak
    // height above the path. At f = 0.25 the height is 0.75 of it.
    p.y += power * 4 * f * (1 - f);
    set(p);
  }

 private:
  Vec3 from_{0}, to_{0};
};

// A jump count of zero or less becomes one hop, so the phase in Apply still advances.
TweenRef MakeJump(Transform& tr, bool local, const Vec3& end, float power, int jumps, float duration) {
  Transform* p = &tr;
  auto t = std::make_shared<JumpTween>();
  if (local) {
    t->get = [p] { return p->localPosition(); };
    t->set = [p](const Vec3& v) { p->setLocalPosition(v); };
  } else {
    t->get = [p] { return p->position(); };
    t->set = [p](const Vec3& v) { p->setPosition(v); };
  }
  t->end = end;
  t->power = power;
  t->jumps = std::max(1, jumps);
  t->duration = SafeSeconds(duration);
  t->target = TweenTarget(&tr);
  return detail::Register(std::move(t));
}

// Punches and shakes: an offset around the start value that ends at zero. Timed on the
// raw clock (the ease would bunch up the swings).
class OffsetTween : public detail::Tween {
 public:
  // All three channels work on the transform's local values. A rotation offset is read as Euler
  // angles.
  enum class Channel { Position, Scale, Rotation };
  Transform* tr = nullptr;
  Channel channel = Channel::Position;

 protected:
  // Records the rest pose that Apply adds offsets to. `startV_` is meaningful for position and
  // scale, while rotation uses `startQ_`. Prepare comes last, as the hook for subclasses that need
  // to set up their own data once.
  void Startup() override {
    startV_ = channel == Channel::Scale ? tr->localScale() : tr->localPosition();
    startQ_ = tr->localRotation();
    last_ = Vec3(0);
    Prepare();
  }
  virtual void Prepare() {}
  // Implementations must return zero at raw 0 and raw 1, or the transform would not come back to
  // its start value.
  virtual Vec3 OffsetAt(float raw) const = 0;
  // The loop increment is ignored, so incremental loops repeat the same swing in place instead of
  // drifting.
  void Apply(float, float raw, int) override {
    const Vec3 off = OffsetAt(raw);
    switch (channel) {
      case Channel::Position:
        // The blendable form takes off the previous offset and adds the new one. If the last
        // offset was 2 and this one is 3, the position moves by 1 and motion from other tweens
        // survives. The plain form writes start plus offset and overwrites such motion.
        tr->setLocalPosition(blendable ? tr->localPosition() + off - last_ : startV_ + off);
        break;
      case Channel::Scale:
        tr->setLocalScale(blendable ? tr->localScale() + off - last_ : startV_ + off);
        break;
      case Channel::Rotation:
        // Rotations cannot be subtracted, so the previous offset is undone by multiplying with its
        // inverse on the right, the side it was applied on, before the new one goes on.
        // Normalizing keeps rounding errors from building up over many frames.
        tr->setLocalRotation(blendable ? glm::normalize(tr->localRotation() * glm::inverse(Euler(last_)) * Euler(off))
                                       : glm::normalize(startQ_ * Euler(off)));
        break;
    }
    // Must follow the write above, which still needs the offset of the previous step.
    last_ = off;
  }

 private:
  Vec3 startV_{0}, last_{0};
  Quat startQ_ = QuatIdentity();
};

// A decaying swing: toward the punch, back past the start by `elasticity`, and so on,
// `vibrato` half-swings in all.
class PunchTween : public OffsetTween {
 public:
  Vec3 punch{0};
  int vibrato = 10;
  float elasticity = 1;

 protected:
  // With vibrato 10, f = 0.05 gives sin(pi/2) = 1 and an offset of 0.95 of the punch. At f = 0.15
  // the sine is -1, so the offset is -0.85 of the punch times `elasticity`.
  Vec3 OffsetAt(float f) const override {
    if (f <= 0 || f >= 1) return Vec3(0);
    float s = std::sin(kPi * static_cast<float>(vibrato) * f);
    // Only the swings behind the start are scaled: elasticity 0 never passes the start, and 1
    // swings back as hard as forward, apart from the decay.
    if (s < 0) s *= elasticity;
    return punch * ((1 - f) * s);
  }
};

// Straight segments between random jolts, drawn when the shake starts.
class ShakeTween : public OffsetTween {
 public:
  // Multiplied into each direction component by component, so a zero component keeps that axis
  // still.
  Vec3 strength{1};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  // Borrowed from the engine, not owned. It must be set before Startup, since Prepare draws from
  // it.
  Rng* rng = nullptr;

 protected:
  // The points are drawn once per Startup and OffsetAt only reads them, so loops replay the same
  // shake.
  void Prepare() override {
    // `vibrato` counts points per second: 10 over half a second gives 5 points, that is 4 jolts
    // and the closing zero. The minimum of 2 leaves room for one jolt and keeps the fade's divisor
    // above zero.
    const int n = std::clamp(static_cast<int>(static_cast<double>(vibrato) * duration), 2, 1000);
    points_.assign(static_cast<size_t>(n), Vec3(0));
    Vec3 dir = rng->OnUnitSphere();
    for (int i = 0; i < n - 1; ++i) {
      // With 5 points the fading strengths are 1, 0.75, 0.5 and 0.25.
      float amp = fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.f;
      points_[static_cast<size_t>(i)] = dir * strength * amp;
      // The next jolt heads back the other way, straying by up to `randomness` degrees.
      Vec3 axis = glm::cross(dir, rng->OnUnitSphere());
      // When the random direction is almost parallel to `dir` the cross product nearly vanishes,
      // and dividing by its length would blow up. The fallback crosses with up, or with right when
      // `dir` is itself close to vertical.
      float len = glm::length(axis);
      axis = len > 1e-4f ? axis / len : glm::cross(dir, std::fabs(dir.y) < 0.9f ? Vec3s::up : Vec3s::right);
      // Randomness 0 makes the shake go straight back and forth along one line.
      float angle = rng->Range(-randomness, randomness) * kDeg2Rad;
      dir = glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * -dir);
    }
  }
  // Each point closes one segment, and the first segment starts from zero. With 5 points and f =
  // 0.5, x is 2.5, so the offset is halfway between points 1 and 2.
  Vec3 OffsetAt(float f) const override {
    if (points_.empty() || f <= 0 || f >= 1) return Vec3(0);
    const float x = f * static_cast<float>(points_.size());
    // Keeps the index inside the array whatever the multiplication rounds to.
    const size_t i = std::min(static_cast<size_t>(x), points_.size() - 1);
    const Vec3 from = i == 0 ? Vec3(0) : points_[i - 1];
    return from + (points_[i] - from) * (x - static_cast<float>(i));
  }

 private:
  std::vector<Vec3> points_;  // the last one is zero: the shake ends where it began
};

// Vibrato is raised to at least one half-swing and elasticity kept within 0 to 1, so a backward
// swing is never stronger than the decay allows.
TweenRef MakePunch(Transform& tr, OffsetTween::Channel ch, const Vec3& punch, float duration, int vibrato,
                   float elasticity) {
  auto t = std::make_shared<PunchTween>();
  t->tr = &tr;
  t->channel = ch;
  t->punch = punch;
  t->vibrato = std::max(1, vibrato);
  t->elasticity = std::clamp(elasticity, 0.f, 1.f);
  t->duration = SafeSeconds(duration);
  t->target = TweenTarget(&tr);
  return detail::Register(std::move(t));
}

// Randomness is held to 0 to 180 degrees because Prepare draws an angle on either side of straight
// back, and 180 each way already covers the full circle.
TweenRef MakeShake(Transform& tr, OffsetTween::Channel ch, const Vec3& strength, float duration, int vibrato,
                   float randomness, bool fadeOut) {
  auto t = std::make_shared<ShakeTween>();
  t->tr = &tr;
  t->channel = ch;
  t->strength = strength;
  t->vibrato = std::max(1, vibrato);
  t->randomness = std::clamp(randomness, 0.f, 180.f);
  t->fadeOut = fadeOut;
  // The draws advance the engine's shared generator, so starting a shake changes what its other
  // users get next.
  t->rng = &detail::System().engine().rng();
  t->duration = SafeSeconds(duration);
  t->target = TweenTarget(&tr);
  return detail::Register(std::move(t));
}

}  // namespace

namespace Tweens {

TweenRef Move(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Property<Vec3>(
      t, [p] { return p->position(); }, [p](const Vec3& v) { p->setPosition(v); }, end, duration);
}
// The single-axis world moves read and write the whole position through Axis; the index picks x, y
// or z.
TweenRef MoveX(Transform& t, float end, float d) { return Axis(t, &Transform::position, &Transform::setPosition, 0, end, d); }
TweenRef MoveY(Transform& t, float end, float d) { return Axis(t, &Transform::position, &Transform::setPosition, 1, end, d); }
TweenRef MoveZ(Transform& t, float end, float d) { return Axis(t, &Transform::position, &Transform::setPosition, 2, end, d); }

TweenRef LocalMove(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Property<Vec3>(
      t, [p] { return p->localPosition(); }, [p](const Vec3& v) { p->setLocalPosition(v); }, end, duration);
}
TweenRef LocalMoveX(Transform& t, float end, float d) { return LocalAxis(t, false, 0, end, d); }
TweenRef LocalMoveY(Transform& t, float end, float d) { return LocalAxis(t, false, 1, end, d); }
TweenRef LocalMoveZ(Transform& t, float end, float d) { return LocalAxis(t, false, 2, end, d); }

TweenRef Jump(Transform& t, const Vec3& end, float power, int jumps, float d) {
  return MakeJump(t, false, end, power, jumps, d);
}
TweenRef LocalJump(Transform& t, const Vec3& end, float power, int jumps, float d) {
  return MakeJump(t, true, end, power, jumps, d);
}

// The mode matters for large angles. From zero, a turn to 350 degrees about y in Fast mode goes 10
// degrees the other way, while FastBeyond360 goes the full 350.
TweenRef Rotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
  return Rotation(t, false, true, euler, QuatIdentity(), mode, d);
}
TweenRef LocalRotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
  return Rotation(t, true, true, euler, QuatIdentity(), mode, d);
}
// The zero vector and Fast mode are fillers: with `eulerInput` false the rotation follows the
// quaternion and takes the short way.
TweenRef RotateQuaternion(Transform& t, const Quat& end, float d) {
  return Rotation(t, false, false, Vec3(0), end, RotateMode::Fast, d);
}
TweenRef LocalRotateQuaternion(Transform& t, const Quat& end, float d) {
  return Rotation(t, true, false, Vec3(0), end, RotateMode::Fast, d);
}

TweenRef Scale(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Property<Vec3>(
      t, [p] { return p->localScale(); }, [p](const Vec3& v) { p->setLocalScale(v); }, end, duration);
}
TweenRef Scale(Transform& t, float end, float d) { return Scale(t, Vec3(end), d); }
TweenRef ScaleX(Transform& t, float end, float d) { return LocalAxis(t, true, 0, end, d); }
TweenRef ScaleY(Transform& t, float end, float d) { return LocalAxis(t, true, 1, end, d); }
TweenRef ScaleZ(Transform& t, float end, float d) { return LocalAxis(t, true, 2, end, d); }

TweenRef PunchPosition(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
  return MakePunch(t, OffsetTween::Channel::Position, punch, d, vibrato, elasticity);
}
TweenRef PunchScale(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
  return MakePunch(t, OffsetTween::Channel::Scale, punch, d, vibrato, elasticity);
}
// The punch is a set of Euler angles, applied on top of the starting local rotation.
TweenRef PunchRotation(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
  return MakePunch(t, OffsetTween::Channel::Rotation, punch, d, vibrato, elasticity);
}

// A single strength is spread equally over the three axes; the Vec3 overload weights them
// separately.
TweenRef ShakePosition(Transform& t, float s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Position, Vec3(s), d, vibrato, randomness, fadeOut);
}
TweenRef ShakePosition(Transform& t, const Vec3& s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Position, s, d, vibrato, randomness, fadeOut);
}
TweenRef ShakeRotation(Transform& t, float s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Rotation, Vec3(s), d, vibrato, randomness, fadeOut);
}
TweenRef ShakeRotation(Transform& t, const Vec3& s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Rotation, s, d, vibrato, randomness, fadeOut);
}
TweenRef ShakeScale(Transform& t, float s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Scale, Vec3(s), d, vibrato, randomness, fadeOut);
}
TweenRef ShakeScale(Transform& t, const Vec3& s, float d, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(t, OffsetTween::Channel::Scale, s, d, vibrato, randomness, fadeOut);
}

}  // namespace Tweens
}  // namespace junk
