// A coin lying by the merchant: the player touches it, it flies to the character and its
// price is credited at once, and the floating "+N" label counts it on its way to the HUD.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class Collider;

class Money3D : public Component {
 public:
  /// Index of the "Actor" layer (the player character); read at start.
  int actor = -1;
  /// Money credited when taken.
  float price = 0;
  /// Burst shown where the coin ends its flight (optional template).
  Ref<GameObject> MoneyEffect;
  /// The coin has reached the player and is about to go.
  Event<Money3D*> Taken;
  /// The coin may be taken. Sale coins get it once they have settled on the pile.
  bool CanTake = false;

  /// Sets the money credited when taken.
  void SetPrise(float _price) { price = _price; }
  /// Enables every collider of the coin, lets it drop onto the pile and makes it takeable.
  void ActivatePhysics();
  /// True from the touch until the coin is gone.
  bool IsTaking() const { return taking_; }

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  /// A copy keeps price, effect and whether it may be taken; listeners are not copied.
  std::unique_ptr<Component> Clone() const override;

 private:
  Routine OnTaken(Ref<GameObject> player);
  bool taking_ = false;
};

}  // namespace junk
