// The assist car's drive-in, boarding, scraping front and giving up.
#include "game/vehicles/scrape_car.h"

#include "engine/tween/tween.h"
#include "game/player/joystick.h"
#include "game/services/haptic.h"
#include "game/storage/frag.h"
#include "game/util/collider_events.h"

namespace junk {

// Solid and trigger contacts of the front both end in Scrape_OnCollEnter, so a frag is scraped
// whichever kind of collider reports it.
void ScrapeCar::Awake() {
  Vehicle::Awake();
  if (ColliderEvents* front = collEvents_Scrape.Get()) {
    conns_ += front->OnCollEnter.Subscribe([this](const Collision& c, Component*) { Scrape_OnCollEnter(c.gameObject); });
    conns_ += front->OnTrigEnter.Subscribe([this](Collider& c, Component*) { Scrape_OnCollEnter(&c.gameObject()); });
  }
  // The front's colliders belong to the same car as this box; without the exclusion the car could
  // collide with itself.
  if (auto* own = GetComponent<BoxCollider>()) {
    if (collScrape) Physics::IgnoreCollision(own, collScrape.Get());
    if (collPush) Physics::IgnoreCollision(own, collPush.Get());
  }
  if (ParticleSystem* smoke = fx_Smoke.Get()) {
    smoke->Play();
    if (body) Tweens::LocalMoveY(*body, 0.07f, 0.1f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
  }
}

void ScrapeCar::FixedUpdate() {
  if (Joystick_02* joy = JoyStick.Get()) UpdateState(Vec3(joy->Direction.x, 0, joy->Direction.y));
}

void ScrapeCar::UpdateState(const Vec3& input) {
  Vehicle::UpdateState(input);
  const float d = glm::length(input);
  // A stick pushed past 0.4 gives a steady 0.3; below that the speed is drawn anew from 1 to 3 on
  // each physics step.
  if (ParticleSystem* smoke = fx_Smoke.Get()) smoke->startSpeed = d > 0.4f ? 0.3f : Random::Range(1.f, 3.f);
}

void ScrapeCar::Scrape_OnCollEnter(GameObject* other) {
  // Contacts count only between OnTake and OnLose, so a car that is arriving, parked or leaving
  // scrapes nothing.
  if (!taken_ || !other || !other->CompareTag(FragTags::kGround)) return;
  Frag* frag = other->GetComponent<Frag>();
  if (!frag) return;
  frag->OnScrape();
  OnScrapeFrags(frag);
  const double now = Time::realtimeSinceStartup();
  // Limits the pulses to one per 0.1 s of real time: contacts at 0, 0.05 and 0.12 s give pulses at
  // 0 and 0.12. The initial -1 lets the first one through.
  if (lastHaptic_ < 0 || now - lastHaptic_ >= 0.1) {
    lastHaptic_ = now;
    Haptic::Light();
  }
}

void ScrapeCar::Arrive(const Vec3& startPos, const Vec3& endPos, const Quat& endRot) {
  Vec3 toEnd = endPos - startPos;
  // Height is dropped so that the car faces its way without pitching; with almost no horizontal
  // distance there is no direction to face, and endRot is used.
  toEnd.y = 0;
  transform().SetPositionAndRotation(startPos, glm::length(toEnd) > 1e-4f ? LookRotation(toEnd) : endRot);
  Tweens::Move(transform(), endPos, 2.f).SetDelay(0.7f);
  // The move runs from 0.7 to 2.7 s and the turn from 1.8 to 2.6 s, so the car swings into its
  // final rotation while still rolling.
  Tweens::RotateQuaternion(transform(), endRot, 0.8f).SetDelay(1.8f);
}

void ScrapeCar::Leave(const Vec3& endPos) {
  // Tweens left over from Arrive would pull the car back towards the parking spot.
  Tweens::Kill(&transform());
  const Vec3 target = transform().position() + endPos;
  Vec3 dir = endPos;
  dir.y = 0;
  if (glm::length(dir) > 1e-4f) Tweens::RotateQuaternion(transform(), LookRotation(dir), 0.8f);
  Tweens::Move(transform(), target, 2.f).SetDelay(0.7f);
  // The move ends at 2.7 s, so the car is destroyed 0.3 s after it stops.
  engine().Destroy(&gameObject(), 3.f);
}

void ScrapeCar::OnTake(FragStorage* otherStorage, float cargoMultiplier) {
  taken_ = true;
  // This must come before the scale tweens below, which act on the same transform and would be
  // killed too.
  Tweens::Kill(&transform());
  if (playerModel) playerModel->SetActive(true);
  if (auto* box = GetComponent<BoxCollider>()) box->setEnabled(true);
  if (Rigidbody* b = rBody.Get()) b->setIsKinematic(false);
  rotationStep = 0;
  Tweens::Scale(transform(), 1.3f, 0.2f);
  // The pop grows until 0.2 s, holds, and shrinks from 0.4 to 0.55 s.
  Tweens::Scale(transform(), 1.f, 0.15f).SetDelay(0.4f);
  if (ScrapeCarStorage* s = storage.Get()) s->TakeFromOtherStorage(otherStorage, cargoMultiplier);
  Ref<ScrapeCar> self(this);
  Tweens::DelayedCall(0.1f, [self] {
    if (ScrapeCar* car = self.Get()) car->Puff(car->smok_FX_0);
  });
}

void ScrapeCar::OnLose(FragStorage* otherStorage) {
  taken_ = false;
  if (auto* box = GetComponent<BoxCollider>()) box->setEnabled(false);
  if (Rigidbody* b = rBody.Get()) {
    b->setVelocity(Vec3(0, 0, 0));
    b->setIsKinematic(true);
  }
  if (playerModel) playerModel->SetActive(false);
  // The load is handed back now, because the car and its storage are destroyed one second later.
  if (ScrapeCarStorage* s = storage.Get()) s->GiveToOtherStorage(otherStorage);
  Ref<GameObject> self(&gameObject());
  Tweens::DelayedCall(1.f, [self] {
    if (GameObject* go = self.Get()) go->engine().Destroy(go);
  });
  Puff(smok_FX_1);
}

void ScrapeCar::Puff(const Ref<GameObject>& fx) {
  if (const GameObject* t = fx.Get()) engine().Instantiate(*t, transform().position(), Quat(1, 0, 0, 0));
}

}  // namespace junk
