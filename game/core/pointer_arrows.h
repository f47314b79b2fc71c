// The pointer arrows over the actor: the main arrow and the renovation stage's, each a queue of
// goals by priority (the lowest number is shown). The drawn arrows (ArrowIndicator,
// game/tutorial) register here when they wake; with none registered the entry points change
// nothing, so headless engines without a HUD and tests of lower folders can call them freely.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/engine.h"

namespace junk {

/// One goal the arrow can point at: an object (followed while it moves) or a fixed place.
struct ArrowGoal {
  Ref<GameObject> object;
  std::optional<Vec3> place;
  /// Where the goal is now; nullopt when its object is gone or it was never given.
  std::optional<Vec3> Where() const {
    if (GameObject* g = object.Get()) return g->transform().position();
    return place;
  }
  static ArrowGoal Of(Transform* t) {
    ArrowGoal g;
    if (t) g.object = &t->gameObject();
    return g;
  }
  static ArrowGoal At(const Vec3& p) {
    ArrowGoal g;
    g.place = p;
    return g;
  }
};

/// What an arrow offers the services below the folder that draws it.
class PointerArrow {
 public:
  virtual ~PointerArrow() = default;
  /// Queues `goal` under `preor` unless that priority is taken; a lower number than the
  /// current one (or a hidden arrow) switches to the lowest queued goal at once.
  virtual void AddQueue(int preor, const ArrowGoal& goal, Color color) = 0;
  /// Hides the arrow and forgets every goal.
  virtual void ResetQueue() = 0;
  /// Shows the arrow (true), or drops the goal of priority `preor` when it is the current one.
  virtual void Switch(bool enable, int preor) = 0;
  /// The object the arrow stands on (the actor).
  virtual void SetToFollow(Transform* newFollow) = 0;
  /// Where the goal the arrow points at is; nullopt while it points at nothing.
  virtual std::optional<Vec3> Goal() const = 0;
};

class PointerArrows : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// Priority and colour every goal of the entry points below is queued with.
  static constexpr int kPriority = 1;
  static Color Red() { return Color(1, 0, 0, 1); }

  /// The drawn arrows register themselves (null: gone). Warning: an arrow must clear its slot
  /// before it is destroyed.
  PointerArrow* main = nullptr;
  PointerArrow* renovation = nullptr;

  /// The places the entry points name, given at level load (the merchant, the renovation
  /// start zone) or by the renovation stage (the nearest open frag box; null when none is open).
  Ref<GameObject> sellPos;
  Ref<GameObject> startRenovationZone;
  std::function<Transform*()> nearFragBox;

  /// Points the main arrow at `target` alone (null: at nothing, the arrow goes away).
  void ArrowShow(Transform* target);
  /// Adds the merchant to the main arrow's goals.
  void ArrowShowSellPos();
  /// Adds the renovation start zone (the one given at level load, or `zone`).
  void ArrowShowStartRenovation();
  void ArrowShowStartRenovation(Transform* zone);
  void ArrowShowStartRenovation(const Vec3& zone);
  /// Adds the nearest open frag box, unless the player is in the house; with no box open the
  /// arrow goes off. The box comes from `nearFragBox` or is passed.
  void ArrowIndicatorShowNearFragBox();
  void ArrowIndicatorShowNearFragBox(Transform* nearestBox);
  /// Clears the main arrow's goals.
  void ArrowOff();

 private:
  void Add(const ArrowGoal& goal);
};

}  // namespace junk
