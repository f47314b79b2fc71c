// The assist car: a small vehicle the station brings in, which the player boards and drives
// for a while. Its front scrapes the frags still on the junk cars, its bed picks up the loose
// ones, and it carries the trunk's load meanwhile (ScrapeCarStorage). While driven it is the
// current actor: the camera follows it and the joystick drives it.
#pragma once
#include "engine/core/event.h"
#include "engine/gfx/particle_system.h"
#include "game/core/actor.h"
#include "game/vehicles/scrape_car_storage.h"
#include "game/vehicles/vehicle.h"

namespace junk {

class ColliderEvents;
class Frag;
class Joystick_02;

class ScrapeCar : public Vehicle, public IGameActor, public IGameInput {
 public:
  /// The driver figure, shown while the car is driven.
  Ref<GameObject> playerModel;
  /// The car body that bobs while the engine runs.
  Transform* body = nullptr;
  /// Exhaust smoke; its presence starts the engine effect.
  Ref<ParticleSystem> fx_Smoke;
  /// Forwards the contacts of the scraping front.
  Ref<ColliderEvents> collEvents_Scrape;
  Ref<Collider> collScrape;
  Ref<Collider> collPush;
  Ref<ScrapeCarStorage> storage;
  /// Puffs made when the car is boarded and given up (optional templates).
  Ref<GameObject> smok_FX_0;
  Ref<GameObject> smok_FX_1;

  /// Raised for every frag the front scrapes.
  Event<Frag*> OnScrapeFrags;

  /// Drives in from `startPos` to the parking spot `endPos`, then turns to `endRot`.
  void Arrive(const Vec3& startPos, const Vec3& endPos, const Quat& endRot);
  /// Drives away by the offset `endPos` and disappears.
  void Leave(const Vec3& endPos);
  /// The player gets in: the car becomes a body to drive and takes over `otherStorage`'s load.
  void OnTake(FragStorage* otherStorage, float cargoMultiplier);
  /// The player gets out: the load goes back to `otherStorage` and the car goes.
  void OnLose(FragStorage* otherStorage);
  bool Taken() const { return taken_; }

  FragStorage* Storage() const override { return storage.Get(); }
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  /// The car is placed by its own moves: repositioning it does nothing.
  void Reposition(const Vec3&) override {}

  void UpdateState(const Vec3& input) override;
  /// The front touched `other`: a frag still on a junk car is scraped off.
  void Scrape_OnCollEnter(GameObject* other);

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Puff(const Ref<GameObject>& fx);

  ConnectionBag conns_;
  double lastHaptic_ = -1;
  bool taken_ = false;
};

}  // namespace junk
