// The level's truck and its exit zone. The player starts beside the truck; when the level's
// goal is reached its door swings open and the exit zone appears, and walking into that zone
// ends the level: the door shuts, the camera shows the truck and the truck drives off. During
// the renovation and decoration stages the truck is driven out of the way and comes back
// when the exit opens.
//
// Assembly (prefab "Truck"): the Truck component on the root; the root's child 0 is the
// vehicle body that drives (its colliders ride along); a "Door" child of the body, rotated
// about Y; marker children for the player start and the drive-off target; the upgrade zone;
// an exhaust ParticleSystem; and the exit zone: a child object holding a trigger collider on
// the zone layer plus NextLevelTrigger, left inactive until the exit opens.
#pragma once
#include <array>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"

namespace junk {

class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class VirtualCamera;

class Truck : public Component {
 public:
  static constexpr float kDoorOpenYaw = -80.f;

  // Authored -------------------------------------------------------------------------------
  /// The door; swings about the vertical axis (0 shut, -80 degrees open).
  Ref<GameObject> door;
  /// Where the body drives when the level ends.
  Ref<GameObject> driveToNextLevelPoint;
  /// How far the body drives away when the truck is hidden (and back when it returns).
  Vec3 driveForward{0, 0, 14};
  /// The player's start is measured from here.
  Ref<GameObject> playerStartPoint;
  /// The exit zone (carries NextLevelTrigger); hidden until the exit opens. May be unset.
  Ref<GameObject> nextLevelZone;
  /// The view of the truck while it leaves.
  Ref<VirtualCamera> carShowCamera;
  /// The close view of the shop; switched by the upgrade zone, not here.
  Ref<VirtualCamera> upgradeShowCamera;
  EaseSpec CarDoorCloseCurve{Ease::OutBack};
  EaseSpec CarDoorOpenCurve{Ease::OutCubic};
  /// The upgrade zone's two floor sprites, faded out when the truck drives away.
  std::array<Ref<SpriteRenderer>, 2> ubgradeRend;
  Ref<GameObject> upgradeZone;
  /// The exhaust; its emission rate is 0 while parked and 100 while driving.
  Ref<ParticleSystem> FX_smoke;

  // Runtime ----------------------------------------------------------------------------------
  /// The truck has been driven out of the way (renovation or decoration stage).
  bool isHide = false;

  /// World position of the player's start marker (the truck's own position when unset).
  Vec3 playerStartPos() const;
  /// The moving body: child 0, else the truck itself.
  Transform& Body();

  /// Door open at once, then swinging shut a frame later over 0.5 s (each level begins so).
  void Close_Door();
  /// Opens the door over 0.5 s after a 1 s wait.
  void OpenDoor();
  /// Brings the truck back if hidden, points the arrow at the exit, shows the exit zone and
  /// opens the door. Does nothing in the house.
  void OpenNextLevelZone();
  /// Drives the body back by driveForward (0.5 s wait, 1 s out-circ). isHide stays set.
  void MoveBeack();
  /// Drives the truck out of the way: at once when resuming a saved stage (`isLoad`), else
  /// with the upgrade zone fading out and a 1 s in-circ drive.
  void Hid(bool isLoad);
  /// The player went into the exit: door shut, camera on the truck.
  void EnterNextLevelTrigger();
  /// Shows the truck's view and stops the actor for 2.5 s; gives both back when `showBeack`.
  void ShowCar(bool showBeack);
  /// Smoke on, and after 0.5 s the body drives to driveToNextLevelPoint over 1 s (in-circ).
  void DriveToNextLevel();

  /// The exhaust's emission rate, 0 without an exhaust.
  float SmokeRate() const;

  void Start() override;

 private:
  Routine CloseDoor();
  Routine OpenDoorRoutine();
  Routine ShowCarRoutine(bool showBeack);
  void SetSmokeRate(float rate);
  void RotateDoor(float yaw, float duration, const EaseSpec& ease);
};

/// The exit zone: when shown it presents itself (camera, glow, label) while the actor waits,
/// and the player walking in ends the level. It fires once, then hides itself.
class NextLevelTrigger : public Component {
 public:
  /// The zone's own view, active during the presentation.
  Ref<VirtualCamera> virtualCamera;
  /// The zone's glow; grows back from half width and no height.
  Ref<GameObject> aura;
  Ref<SpriteRenderer> auraBot;
  Ref<TextMesh> text;

  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine Show();
};

}  // namespace junk
