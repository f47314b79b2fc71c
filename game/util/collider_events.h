// Forwards the physics contacts of one object as events, so that another component (for
// example a scrape car's body) can react to contacts of a part it does not sit on.
#pragma once
#include "engine/core/event.h"
#include "engine/physics/physics.h"

namespace junk {

class ColliderEvents : public Component {
 public:
  using TriggerDelegate = Event<Collider&, Component*>;
  using CollisionDelegate = Event<const Collision&, Component*>;

  /// The component passed along with every event; the first other component on this object
  /// when left unset.
  Ref<Component> mono;

  /// The collider on this object, looked up on first use.
  Collider* GetCollider();

  TriggerDelegate OnTrigEnter, OnTrigStay, OnTrigExit;
  CollisionDelegate OnCollEnter, OnCollStay, OnCollExit;  // the stay events are never raised

  void Awake() override;
  void OnTriggerEnter(Collider& other) override { OnTrigEnter(other, mono.Get()); }
  void OnTriggerExit(Collider& other) override { OnTrigExit(other, mono.Get()); }
  void OnCollisionEnter(const Collision& c) override { OnCollEnter(c, mono.Get()); }
  void OnCollisionExit(const Collision& c) override { OnCollExit(c, mono.Get()); }

 private:
  Ref<Collider> collider_;
};

}  // namespace junk
