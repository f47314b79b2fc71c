// The pick-up that brings a later stage's supplies. Before its stage it stands parked and grey
// with a lock and the level at which it unlocks; on the level before, it is unlocked in a short
// show; from its stage on it drives in, opens its tailgate on the boxes in its bed and leaves.
//
// Which car it is comes from unlockIndex: 0 the renovation car, 1 the decoration car (which also
// stands as a teaser on the renovation levels before decoration, and drives away while the
// renovation car works). Per level the car is one of:
//
//   hidden            its stage is behind the player (or, for the decoration car, not yet near)
//   parked, locked    grey, the lock over it, "关卡 N"; on level N - 1 the unlock show runs when
//                     the player walks into the exit
//   working           a starter drives it in (MoveToDestination), opens the tailgate and sends
//                     it off again (DisableCar)
//
// Every subscription is a scoped member: the level scene (and the car with it) is unloaded while
// the level flow and the loader live on.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/gfx/material.h"
#include "game/core/level_flow.h"

namespace junk {

class MeshRenderer;
class ParticleSystem;
class TextMesh;
class VirtualCamera;

class RenovationCar : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  /// The car body, bobbed while driving.
  Ref<GameObject> body;
  /// The tailgate's hinge, turned to open.
  Ref<GameObject> tailgate;
  /// Where the car stops when it drives in; made from standOffset at start when not set.
  Ref<GameObject> stendPos;
  Ref<ParticleSystem> FX_smoke;
  /// Where the locked car is parked; made where the car stands at start when not set.
  Ref<GameObject> inactivePos;
  /// The view of the unlock show.
  Ref<VirtualCamera> vCamera;
  /// 0 the renovation car, 1 the decoration car; other values skip the stage logic.
  int unlockIndex = 0;
  Ref<ParticleSystem> FX_unlock;
  /// The lock over the parked car.
  Ref<GameObject> unlockImage;
  Ref<TextMesh> unlockText;
  /// The boxes shown in the bed, one per material.
  std::vector<Ref<GameObject>> bedBoxes;
  /// The stand, in the car's own axes from where it is placed, used when stendPos is not set.
  Vec3 standOffset{0, 0, 12};

  // Runtime ----------------------------------------------------------------------------------
  /// The smoke's emission; its rate is switched between 0 and 100.
  Ref<ParticleSystem> emissSmoke;
  /// Subscribed to the scrape target (the decoration car's drive-away).
  bool hidLockCarSubscribe = false;
  /// Every renderer under the car, in hierarchy order, as taken when it was greyed.
  std::vector<Ref<MeshRenderer>> rends;
  /// Copies of the renderers' own materials, in renderer order.
  std::vector<MaterialPtr> materialsTrueSettings;

  // Operations -------------------------------------------------------------------------------
  /// Decides whether the car stands locked this level, and greys it. Runs at start.
  void WillBeRenovated();
  /// The loader began a change of scene: the car stops listening for its level.
  void OnSceneChange(SceneType type);
  /// Drives in to `stendPos` with the body bobbing.
  void MoveToDestination();
  /// Opens the tailgate on the boxes in the bed.
  void OpenTailgate();
  /// Drives off and hides the car's parent.
  void DisableCar();
  /// Drives the parked (locked) car away.
  void HidLockCar();
  /// Parks the locked car again.
  void ShowLockCar();
  /// Plays the unlock show.
  void UnlockCar();
  /// Gives every renderer its own colours back.
  void ChangeColorToDefault();
  /// Box place `material` of the bed (0 the free material, 1 the premium one), or null.
  GameObject* BedBox(int material) const;

  /// The locked look of a colour: its hue and value less 0.3, no saturation, opaque (not
  /// clamped, so a dark colour goes below black).
  static Color LockedColor(const Color& c);
  /// The locked look of a shade colour: hue and value kept, no saturation.
  static Color LockedShade(const Color& c);

  /// Whether the unlock show is running.
  bool unlocking() const { return unlocking_; }

  void Start() override;
  void OnDestroy() override;

 private:
  Routine _UnlockCar();
  void SetEmission(float rate);
  void SetView(bool on);
  void MakeMarkers();

  bool unlocking_ = false;
  ScopedConnection unlockConn_;  // RenovationCarUnlocked, on the level before the stage
  ScopedConnection showConn_;    // RenovationCarStartMoving (the decoration car parks again)
  ScopedConnection hideConn_;    // OnEnoughtFragScrap (the decoration car drives away)
  ScopedConnection sceneConn_;   // the loader's SceneChanged
  std::vector<Ref<GameObject>> markers_;  // stand and parking spots made at start
};

}  // namespace junk
