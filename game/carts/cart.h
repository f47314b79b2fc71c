// The carts that extend what the player can carry. A `Cart` stands at its place in a scrape
// level: once owned it takes the player's whole load, drives it to the merchant, sells it
// there and drives back. The `MiniCart` is a trailer that follows the trunk and takes half
// the trunk's capacity as extra room, filled before the trunk.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/actor.h"
#include "game/storage/cart_storage.h"

namespace junk {

class Animator;
class Collider;
class RVBoosterUI;
class Trunk;

/// Plays a cart's activation: the authored animation when there is one, else a short bounce.
class CartActivator : public Component {
 public:
  Ref<Animator> anim;
  void Activate();
};

class Cart : public Component, public IStorageHolder {
 public:
  // Authored ---------------------------------------------------------------------------------
  /// The cart's save name ("CartTaken" + ID).
  std::string ID;
  /// The offer pop-up (the HUD's booster offer when unset).
  Ref<RVBoosterUI> popUp;
  /// The volume in which the player hands over frags (or sees the offer).
  Ref<Collider> trigger;
  /// The cart's body; on only once owned, so the merchant's trigger sees it.
  Ref<Collider> cartCollider;
  Ref<CartStorage> storage;
  /// A free tutorial cart: offered, not owned from the start.
  bool freetUse = false;
  Ref<CartActivator> cartActivator;

  // Runtime ----------------------------------------------------------------------------------
  /// The merchant's position, taken at start.
  Vec3 destination{0, 0, 0};
  bool isActive = false;
  Vec3 defPosition{0, 0, 0};
  Quat defRotation = QuatIdentity();

  /// Raised on activation.
  Event<> Activated;

  FragStorage* Storage() const override;
  /// Takes ownership (the offer's button).
  void OnActivate();
  /// True from the hand-over of a load until the cart is home again.
  bool OnTrip() const { return onTrip_; }

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// The trip's legs: where the cart stops before the merchant, and how long it drives there.
  struct Leg {
    Vec3 stop;
    float duration;
  };
  /// Stops 4 units short of `destination` (or stays put when it is nearer); 0.1 s a unit.
  static Leg TripLeg(const Vec3& from, const Vec3& destination);

 private:
  void Hide();
  void RemoveSaveDate();
  void OnStorageDropFinish(FragStorage* from);
  void OfferTapped();
  void ShowOffer();
  void HideOffer();
  Routine GoToSellFrags();

  ScopedConnection hideConn_;
  ScopedConnection removeSaveConn_;
  ScopedConnection dropConn_;
  ScopedConnection offerConn_;
  bool onTrip_ = false;
  int actorCollidersInZone_ = 0;  // while offered: the offer stays up until the last one leaves
};

class MiniCart : public Component, public IStorageHolder {
 public:
  using MoveDelegate = void (MiniCart::*)();

  // Authored ---------------------------------------------------------------------------------
  Ref<RVBoosterUI> popUp;
  /// Authored, not used by the code.
  Ref<GameObject> container;
  Ref<MiniCartStorage> storage;
  Ref<Collider> trigger;
  /// The offer marking, hidden once owned.
  Ref<GameObject> sellZone;
  bool freetUse = false;
  /// The visible trailer.
  Ref<GameObject> model;
  Ref<CartActivator> cartActivator;

  // Runtime ----------------------------------------------------------------------------------
  /// The followed trunk; set means owned.
  Ref<GameObject> target;
  float targetDist = 3.5f;
  Ref<Trunk> trunk;
  /// The follow step run every frame.
  MoveDelegate moving = &MiniCart::MoveInBack;

  /// Raised when the mini cart starts following.
  Event<> Activated;

  FragStorage* Storage() const override;
  bool IsCartActivated() const { return target.Valid(); }
  /// Takes ownership; it starts following a second later.
  void OnActivate();
  /// Trails `targetDist` behind the trunk, facing it.
  void MoveInBack();
  /// Rides 2 units in front of the trunk, facing it.
  void MoveInFront();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void OnRenovationState();
  void RemoveSaveDate();
  void Follow();

  ScopedConnection renovationConn_;
  ScopedConnection removeSaveConn_;
};

}  // namespace junk
