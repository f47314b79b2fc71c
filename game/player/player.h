// The walking character: it carries the scraping tool, the trunk, the body animation and
// the effects; takes the tool out when frags are near; and turns every scraped frag into a
// slow-down of its own walking. It is the actor the game starts with.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/core/actor.h"
#include "game/core/player_data.h"

namespace junk {

class Frag;
class FragStorage;
class PlayerAnimator;
class PlayerFX;
class PlayerMove;
class Scrape;
class Trunk;

class Player : public Component, public IGameActor {
 public:
  /// How close frags must come for the tool to be taken out.
  static constexpr float kNearFragsRadius = 8.f;

  // Authored.
  /// The shared movement record; the current engine's GameAssets record when left empty.
  PlayerData* data = nullptr;
  /// A second collider that pushes loose things; it never collides with the player's own.
  Ref<Collider> collPush;
  /// Layers of the frags that make the player take the tool out (frags still on a car).
  uint32_t fragsDetected = 0;

  // Found on creation: in the children, the effects on the player itself.
  Ref<PlayerMove> playerMove;
  Ref<class Scrape> scrape;
  Ref<Trunk> trunk;
  Ref<PlayerAnimator> playerAnimator;
  Ref<PlayerFX> playerFX;

  // Runtime.
  std::vector<Ref<Collider>> nearFrags;
  bool useScrape = false;

  /// The tool the player carries.
  class Scrape* Scrape() const { return scrape.Get(); }
  FragStorage* Storage() const override;
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  void Reposition(const Vec3& v) override;

  /// Takes the tool out: hands on its grips.
  void EnableScrape();
  /// Puts the tool away.
  void DisableScrape();
  /// Enters (true) or leaves the renovation stage: the tool is put away and the trunk
  /// carries tiles.
  void SetRenovation(bool start);
  /// A tile of renovation point group `index` was taken: hands on the tile.
  void OnTakeRenovationFrag(int index);
  /// The trunk has laid all its tiles: the frag boxes open again.
  void OffRenovationFragsDropFinish(FragStorage* fragStorage);

  /// Add the Player after its children are built (or inside Engine::Batch): it finds its
  /// parts on creation.
  void Awake() override;
  void FixedUpdate() override;

 private:
  void OnScrapFrag(Frag* frag);
  void Scrape_OnModelUpdated(Transform* model);

  ScopedConnection trunkUpgraded_;
  ScopedConnection fragScraping_;
  ScopedConnection modelUpdated_;
  ScopedConnection dropFinished_;
};

}  // namespace junk
