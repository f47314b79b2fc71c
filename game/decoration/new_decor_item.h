// A decoration box: the wrapped piece of furniture the trunk carries (its object also carries a
// Frag, so the trunk can hold it). In a level it comes out of the decoration car; in the house
// the furniture chooser (DecorPlaceHolder) makes it.
#pragma once
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/storage/trunk.h"

namespace junk {

class Collider;
class DecorPlaceHolder;
class NewDecorPos;
class ParticleSystem;

class NewDecorItem : public ReturnableCargo {
 public:
  /// Its spot (house).
  Ref<NewDecorPos> newDecorPos;
  Ref<ParticleSystem> FX_Paste;
  bool isCollideAfterPlaysing = true;
  Vec3 startPos;
  Quat startRot;
  Ref<Collider> myCollider;
  bool inPos = false;
  Event<> OnPastInPlace;
  /// The chooser that made it (house).
  Ref<DecorPlaceHolder> currentHolder;

  /// Offers the box to the player's trunk; false when the trunk refused it.
  bool TakeBox();
  bool IsInPos() const { return inPos; }
  /// A box dropped without being placed goes back where it started, ready to be taken again.
  void RePosition() override;
  /// Flies the box into `pos` and shows `trueDecor` there.
  void PasteInPlace(Transform* pos, GameObject* trueDecor);

  /// A copy keeps the settings; it finds its own collider when it wakes.
  std::unique_ptr<Component> Clone() const override;
  void Awake() override;
  void Start() override;
  /// The player touching a box that lies about takes it into the trunk.
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& c) override;
  /// A loose box the player walks into is taken even where no contact was reported.
  void FixedUpdate() override;

  // House ------------------------------------------------------------------------------------
  void SetCurrentDecor(GameObject* newDecor);
  void SetPos(const Vec3& pos);
  void SetHolder(DecorPlaceHolder* holder);

 private:
  Routine PasteFlight(Ref<GameObject> place, Ref<GameObject> trueDecor);
  void Touched(Collider* other);
};

}  // namespace junk
