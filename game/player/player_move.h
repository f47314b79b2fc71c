// Walking: the player's rigid body moved from the joystick, and the walking speed that
// scraping lowers and that recovers over a second after the last scraped frag.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/ease.h"
#include "game/core/actor.h"
#include "game/core/player_data.h"

namespace junk {

class Joystick_02;

class PlayerMove : public Component, public IGameInput {
 public:
  // Authored.
  /// The shared movement record; the current engine's GameAssets record when left empty.
  PlayerData* data = nullptr;
  /// Fraction (0..1) of the lost speed given back over the restore time.
  AnimationCurve restoreSpeedCurve = AnimationCurve::Linear(0, 0, 1, 1);
  /// Where the stair ray starts (a child a little above the feet); none means no stairs.
  Ref<GameObject> RayPoint;
  /// Layers the stair ray hits.
  uint32_t stairLayer = 0;

  // Runtime.
  /// The slow-downs of the frags scraped during the last 0.3 s.
  std::vector<float> decreaseSpeedValues;
  Ref<Rigidbody> myRigitbody;
  Quat rotation{1, 0, 0, 0};
  RoutineHandle restoreSpeed;
  RoutineHandle hardScraping;
  float horizontal = 0;
  float vertical = 0;

  /// Slows the player for one scraped frag; on the first level a frag harder than 1 also
  /// calls the assist car in after half a second.
  void HandleSpeed(float minusSpeed);
  /// Brings the speed back to the default over 1 / timeRestore seconds.
  void RestoreSpeed(float timeRestore);
  /// Back to the default speed at once (leaving a speed-booster zone).
  void RestoreSpeed();
  /// A third of the default speed on top (entering a speed-booster zone).
  void BoostSpeed();

  /// Adds a capsule collider and a rotation-locked, gravity-free body on the "Actor" layer
  /// to `go`, and a PlayerMove using them.
  static PlayerMove* AddWalkingBody(GameObject& go);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void Move();
  void DecreaseSpeed(float minus);
  Routine RemoveDecreaseLater(float m);
  Routine RestoreSpeedRoutine(float timeRestore);
  Routine HardScrapingRoutine();
  void StopHardScraping();
};

}  // namespace junk
