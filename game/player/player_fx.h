// How the player's body shows effort and upgrades: smoke and sweat, the body turning red
// and the not-enough-power sign while scraping slows it hard, and the flash and burst when
// the trunk is upgraded.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/tween/ease.h"
#include "game/core/player_data.h"

namespace junk {

class Player;
class PlayerBody;

class PlayerFX : public Component {
 public:
  /// Speeds below which each feedback starts: the tool reddens, the body reddens (and the
  /// sign shows after a while), smoke and sweat come out.
  static constexpr float kToolRedSpeed = 4.f;
  static constexpr float kBodyRedSpeed = 3.f;
  static constexpr float kSmokeSpeed = 2.f;
  /// The body and the sign recover once the speed is back to this.
  static constexpr float kRecoverSpeed = 3.5f;
  /// Material slots of the body: these glow on an upgrade, this one turns red.
  static constexpr int kGlowSlots[3] = {1, 3, 2};
  static constexpr int kBodySlot = 4;

  // Authored.
  /// The shared movement record; the current engine's GameAssets record when left empty.
  PlayerData* data = nullptr;
  Ref<Player> player;
  /// Easing of the upgrade scale pulse (out-back when empty).
  AnimationCurve ScaleCurve;
  /// The body's material slots, one renderer per slot (used when there is no `body`).
  std::vector<Ref<MeshRenderer>> rend;
  /// The jointed body, whose slots hold every renderer of a look; it is found on the player
  /// when left empty.
  Ref<PlayerBody> body;
  /// Template of the upgrade burst.
  Ref<GameObject> partialUp;
  Ref<ParticleSystem> smoke;
  Ref<ParticleSystem> sweat;

  // Runtime.
  bool isRed = false;

  /// The trunk was upgraded: scale pulse, glow and burst.
  void OnTrunkUpgrade();
  /// Turns the body red until the speed recovers; does nothing while it is already red.
  void BecomeRed();

  void Awake() override;
  void FixedUpdate() override;

 private:
  std::vector<MeshRenderer*> Slot(int index) const;
  void SetEmitting(ParticleSystem* ps, bool on);
  Routine NotEnoughPowerRoutine();
  Routine BodyRedRoutine(int slot);
  Routine EmissionRoutine(int slot);
};

}  // namespace junk
