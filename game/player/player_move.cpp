// Walking and the walking speed under scraping.
#include "game/player/player_move.h"

#include <numeric>

#include "game/core/assets.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/levels/level_loader.h"
#include "game/player/joystick.h"

namespace junk {

namespace {
constexpr float kDecreaseWindow = 0.3f;   // seconds a slow-down counts toward the average
constexpr float kTurnRate = 10.f;         // fraction of the turn per second
constexpr float kStairRayLength = 1.f;
constexpr float kHardScrapeDelay = 0.5f;  // hard scraping on the first level calls the car after this
}  // namespace

PlayerMove* PlayerMove::AddWalkingBody(GameObject& go) {
  go.setLayer(GameLayers::kActor);
  auto* capsule = go.AddComponent<CapsuleCollider>();
  capsule->setRadius(0.5f);
  capsule->setHeight(2.f);
  capsule->setCenter({0, 1, 0});
  auto* body = go.AddComponent<Rigidbody>();
  // The body slides along walls and pushes loose things, but never tips over or falls:
  // height comes from the floor rule in Update and the stair ray.
  body->setUseGravity(false);
  body->setConstraints(RigidbodyConstraints::FreezeRotation);
  return go.AddComponent<PlayerMove>();
}

void PlayerMove::Awake() {
  if (!data) data = &GameAssets::Get().playerData;
  myRigitbody = GetComponent<Rigidbody>();
  // Physics steps may run before Start in the first frame; never let them see speed 0.
  data->MoveSpeed = data->MoveDefaultSpeed();
}

void PlayerMove::Start() {
  myRigitbody = GetComponent<Rigidbody>();
  data->MoveSpeed = data->MoveDefaultSpeed();
}

void PlayerMove::Update() {
  // The yard is flat: whatever pushed the player up or down, it walks on y = 0.
  Vec3 p = transform().position();
  if (p.y != 0.f) transform().setPosition({p.x, 0.f, p.z});
}

void PlayerMove::FixedUpdate() { Move(); }

void PlayerMove::Move() {
  Rigidbody* body = myRigitbody.Get();
  if (body) body->setVelocity(Vec3(0));
  Joystick_02* joy = JoyStick.Get();
  if (!joy || !data->CanMove) return;

  horizontal = joy->Horizontal;
  vertical = joy->Vertical;
  data->MoveCurrentSpeed = glm::length(joy->Direction) * data->MoveSpeed;
  if (glm::dot(joy->Direction, joy->Direction) <= 0.0001f) return;

  rotation = LookRotation(Vec3(horizontal, 0, vertical), Vec3s::up);
  Transform& t = transform();
  t.setRotation(glm::slerp(t.rotation(), rotation, Clamp01(Time::deltaTime() * kTurnRate)));
  Vec3 velocity = t.forward() * data->MoveCurrentSpeed;
  if (body) {
    body->setVelocity(velocity);
  } else {
    t.setPosition(t.position() + velocity * Time::deltaTime());
  }

  GameObject* ray = RayPoint.Get();
  if (!ray || stairLayer == 0) return;
  Transform& rt = ray->transform();
  if (auto hit = Physics::Raycast(rt.position(), -rt.up(), kStairRayLength, stairLayer)) {
    Vec3 p = body ? body->position() : t.position();
    p.y = hit->point.y;
    if (body) {
      body->setPosition(p);
    } else {
      t.setPosition(p);
    }
  }
}

void PlayerMove::HandleSpeed(float minusSpeed) {
  restoreSpeed.Stop();
  if (minusSpeed > 1.f && LevelLoader::Level() == 1) {
    if (!hardScraping.Running()) hardScraping = StartRoutine(HardScrapingRoutine());
  } else {
    StopHardScraping();
  }
  DecreaseSpeed(minusSpeed);
}

void PlayerMove::DecreaseSpeed(float minus) {
  // The scrape power cancels a frag's slow-down up to its value.
  float m = std::max(0.f, minus - data->MovePower);
  decreaseSpeedValues.push_back(m);
  StartRoutine(RemoveDecreaseLater(m));
  float average = std::accumulate(decreaseSpeedValues.begin(), decreaseSpeedValues.end(), 0.f) /
                  static_cast<float>(decreaseSpeedValues.size());
  data->MoveSpeed = std::clamp(data->MoveDefaultSpeed() - (average + data->MoveDefaultMinusSpeed()),
                               data->MoveMinSpeed(), data->MoveDefaultSpeed());
}

Routine PlayerMove::RemoveDecreaseLater(float m) {
  co_await wait(kDecreaseWindow);
  auto it = std::find(decreaseSpeedValues.begin(), decreaseSpeedValues.end(), m);
  if (it != decreaseSpeedValues.end()) decreaseSpeedValues.erase(it);
}

void PlayerMove::RestoreSpeed(float timeRestore) {
  restoreSpeed.Stop();
  restoreSpeed = StartRoutine(RestoreSpeedRoutine(timeRestore));
}

Routine PlayerMove::RestoreSpeedRoutine(float timeRestore) {
  const float from = data->MoveSpeed;
  float t = 0;
  do {
    data->MoveSpeed = from + (data->MoveDefaultSpeed() - from) * Clamp01(restoreSpeedCurve.Evaluate(t));
    t += Time::deltaTime() * timeRestore;
    co_await endOfFrame();
  } while (t < 1.f);
  data->MoveSpeed = data->MoveDefaultSpeed();
  co_await wait(1.f);
  StopHardScraping();
}

Routine PlayerMove::HardScrapingRoutine() {
  co_await wait(kHardScrapeDelay);
  if (GameManager* gm = GameManager::Instance()) gm->ScrapeCareArrive();
}

void PlayerMove::StopHardScraping() {
  hardScraping.Stop();
  hardScraping = RoutineHandle();
}

void PlayerMove::RestoreSpeed() { data->MoveSpeed = data->MoveDefaultSpeed(); }

void PlayerMove::BoostSpeed() { data->MoveSpeed += data->MoveDefaultSpeed() / 3.f; }

void PlayerMove::OnDisable() {
  // The routines stop with the object (while the assist car is driven, between scenes).
  // Their pending work must not be lost: a slow-down that is never taken out of the
  // average would slow every later scrape, and a half-done restore would leave the
  // player slow until the next frag.
  decreaseSpeedValues.clear();
  if (data && data->MoveSpeed < data->MoveDefaultSpeed()) data->MoveSpeed = data->MoveDefaultSpeed();
  restoreSpeed = RoutineHandle();
  hardScraping = RoutineHandle();
}

}  // namespace junk
