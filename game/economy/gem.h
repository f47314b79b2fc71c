// A gem: it bounces out where it is spawned, lies on the ground, and flies to the player who
// touches it, adding one gem. Gems lying in the level are saved and put back on the next load.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class Collider;
class Rigidbody;

class Gem : public Component {
 public:
  /// Pick-up trigger; off while the gem bounces out. Found on the gem when unset.
  Ref<Collider> myTrigger;
  /// Solid collider it lies on the ground with. Found on the gem when unset.
  Ref<Collider> myCollider;
  /// The gem's rigid body. Found on the gem when unset.
  Ref<Rigidbody> body;
  /// Burst where it is taken and glow on the player (optional templates).
  Ref<GameObject> FX;
  Ref<GameObject> FX_aura;
  /// The gem has reached the player.
  Event<> Taking;

  /// Flies to `player` at a random speed (the coordinator's "take all gems").
  void Take_Game(Transform* player);
  /// True from the touch until the gem is gone.
  bool IsTaking() const { return taking_; }

  /// Stores the position of every gem lying in the loaded scenes.
  static void Save();
  /// Recreates the stored gems from `tmpl` (each bounces out again) and forgets them in the
  /// store. Returns the new gems.
  static std::vector<Gem*> Load(const GameObject& tmpl);

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  /// A copy keeps the effect templates; it finds its own colliders and body.
  std::unique_ptr<Component> Clone() const override;

 private:
  Routine StartPhysics();
  Routine GravityAnim(Vec3 pos);
  Routine TakeGem(Ref<GameObject> player, float speed);
  ScopedConnection takingConn_;
  bool taking_ = false;
};

}  // namespace junk
