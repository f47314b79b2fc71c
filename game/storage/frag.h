// A frag: one piece of scrap. It sits on a junk car ("GroundFrag"), is scraped off and falls
// ("IdleFrag"), lies on the ground as a collectable ("FragToClen", layer 6), is taken into a
// frag storage and is finally sold or removed. Each step that matters after a restart is
// written to the frag registry under the frag's id.
#pragma once
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "engine/physics/physics.h"
#include "game/storage/frag_save.h"

namespace junk {

class MeshRenderer;

/// What a scraped frag of one junk car turns into (a setting of its scrape frag manager).
enum class FragScrapeType : int32_t {
  Default = 0,  ///< keeps its mesh; its colour fades to the manager's end material
  Round = 1,    ///< its renderer is hidden and a random lump model is placed inside it
};

namespace FragTags {
inline constexpr const char* kGround = "GroundFrag";   // still on its car
inline constexpr const char* kIdle = "IdleFrag";       // scraped, falling, not yet collectable
inline constexpr const char* kCollect = "FragToClen";  // lying ready to be picked up
}  // namespace FragTags

/// What a frag asks of the junk car it was torn off (the car's scrape frag manager, in
/// game/scraping/): how a scraped frag looks and moves.
class FragSource : public Component {
 public:
  virtual FragScrapeType ScrapeType() const = 0;
  virtual bool ScaleAfterDrag() const = 0;
  /// A lump model for a round frag (null when there is none).
  virtual GameObject* FragChangeModel() const = 0;
  virtual const MaterialPtr& EndMaterial() const = 0;
  /// The effect played where a frag is scraped (null for none).
  virtual GameObject* Effect() const = 0;
  /// A random tilt for a rounded model, in degrees.
  virtual float GetFragRandRot() const = 0;
};

class Frag;

/// What the trunk asks of the group of tile slots a renovation slot belongs to (the renovation
/// point group, in game/renovation/): which box's tiles it takes, the effect played where a
/// tile lands, and the news that one of its slots was filled.
class TileSlotGroup : public Component {
 public:
  /// The index of the frag box whose tiles fill these slots.
  virtual int GetIndex() const = 0;
  /// The placing effect of the chosen material (null for none).
  virtual GameObject* PlacingEffect() const = 0;
  /// `slot` was just filled; `tilesLeft` tiles are still in the trunk that filled it.
  virtual void OnSlotFilled(Frag& slot, int tilesLeft) = 0;
};

class Frag : public Component {
 public:
  /// The owning renovation point group (renovation tiles and slots only; null for scrap).
  Ref<TileSlotGroup> renovFragManag;
  /// Cached on creation: the frag's body, its own renderer (may be absent), its box collider.
  Ref<Rigidbody> myRigitbody;
  Ref<MeshRenderer> myRend;
  Ref<BoxCollider> myCollider;
  /// A renovation tile already laid on its slot.
  bool inPlace = false;
  /// Authored identity: non-zero and distinct across all levels; 0 = never saved.
  int32_t ID = 0;
  /// The running scrape routine, so a take can stop it.
  RoutineHandle scrapingCorutine;

  /// Caches the renderer, body and collider and shrinks the collider to 0.7 of its size.
  /// Add the Frag after its collider and body (or inside Engine::Batch).
  void Awake() override;
  /// A copy keeps only the authored id; the copy caches its own parts.
  std::unique_ptr<Component> Clone() const override;

  /// Set by the scrape frag manager at its start; restores the saved state 0.1 s later
  /// (real time).
  void Init(FragSource* manager, bool willRemoved, float minusSpeed);
  /// The scrape tool (or the assist car) tore this frag off its car: it falls, changes its
  /// look and becomes collectable. The first step runs inside this call.
  void OnScrape();
  /// A storage accepted this frag: stops the scrape routine, drops collider and body, turns
  /// it upright and records it as carried (or gone when it is marked for removal).
  void OnTake();
  /// Plays the scrape effect of the owning manager at the frag.
  void UseParticle();
  /// The frag's record as of now.
  FragSaveData CreateData(FragSaveState state) const;

  int32_t Id() const { return ID; }
  /// Its renderer's bounds measured below 1 at the scrape: it turns collectable at once.
  bool IsSmall() const { return isSmall_; }
  /// Destroyed on landing in a storage instead of being sold (a car that gives no money).
  bool WillRemoved() const { return willRemoved_; }
  /// Slow-down handed to the player's movement per scrape.
  float MinusSpeed() const { return minusSpeed_; }
  /// The owning scrape frag manager (null for renovation tiles and before Init).
  FragSource* Manager() const { return scrapeFragManag.Get(); }
  /// The lump model placed by a round scrape or restore (null otherwise).
  GameObject* RoundModel() const { return roundModel_.Get(); }

 private:
  Routine OnScrapeRoutine();
  void LoadData();
  void ChangeRoundModel(bool load);
  void FinishScrape();
  void ShadowsOn();

  Ref<FragSource> scrapeFragManag;
  Ref<GameObject> roundModel_;
  bool isSmall_ = false;
  bool willRemoved_ = false;
  float minusSpeed_ = 0;
};

/// The world-space box around a renderer's mesh or model (its transform included).
Bounds RendererBounds(const MeshRenderer& r);

}  // namespace junk
