// The pick-up that brings a later stage's supplies. Before its stage it stands parked and grey
// with a lock and the level at which it unlocks; on the level before, it is unlocked in a short
// show; from its stage on it drives in, opens its tailgate on the boxes in its bed and leaves.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class ParticleSystem;
class TextMesh;
class VirtualCamera;

class RenovationCar : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  Ref<GameObject> body;
  Ref<GameObject> tailgate;
  Ref<GameObject> stendPos;
  Ref<ParticleSystem> FX_smoke;
  Ref<GameObject> inactivePos;
  Ref<VirtualCamera> vCamera;
  /// 0 the renovation car, 1 the decoration car.
  int unlockIndex = 0;
  Ref<ParticleSystem> FX_unlock;
  Ref<GameObject> unlockImage;
  Ref<TextMesh> unlockText;

  /// Drives in to `stendPos`.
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
};

}  // namespace junk
