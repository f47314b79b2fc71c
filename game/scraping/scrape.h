// The scraping tool the player carries. Its head touching a frag that still sits on a junk car
// scrapes that frag (FragScraping). The tool also shows the upgrades: a new model every ten
// power levels, a head that widens with each level and a short glow; it is taken out when frags
// come near and put away when none are; and it turns red and pulses while the player is slowed
// hard by scraping.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/tween/ease.h"
#include "game/core/player_data.h"
#include "game/core/upgrade_item.h"

namespace junk {

class Frag;
class ColliderEvents;

class Scrape : public Component {
 public:
  // Authored -----------------------------------------------------------------------------
  /// The shared movement record; the current engine's GameAssets record when left unset.
  PlayerData* playerData = nullptr;
  /// Tool model templates; model k serves power levels 10k+1 ... 10k+10, cyclically. Each has
  /// the head at child 0 / child 0 and the hand grips at child 1 / children 0 and 1.
  std::vector<Ref<GameObject>> scrapeModels;
  /// The put-away pose (its local position and rotation are used).
  Ref<GameObject> scrapeOffPos;
  /// Easing of the head-size tween after a model change (linear when empty).
  AnimationCurve ScrapeUpdateCurve_1;
  /// The colour the tool pulses to while the player is slowed hard.
  Color redChangeColor{1, 0.5f, 0.f, 1};
  /// Burst made at the head on each upgrade.
  Ref<GameObject> particleUp;
  /// Played when the model changes.
  Ref<ParticleSystem> scrapeChage_FX;
  /// The scrape-power line and the head-size line.
  Ref<ScrapeUpgrade> upgrader;
  Ref<ScrapeScaleUpgrade> scaleUpgrader;

  // Runtime ------------------------------------------------------------------------------
  Ref<GameObject> scrapeHead;  // the current model's child 0 / child 0
  Ref<GameObject> scrape;      // the current model instance, a child of this object
  Vec3 scrapeDeffPos{0, 0, 0};
  Vec3 scrapeDeffRot{0, 0, 0};  // degrees
  Vec3 scrapeDefaultScale{1, 1, 1};
  float scrapeScaleX = 0.6f;
  bool isInHardState = false;
  int scrapeModelIndex = -1;

  // Events -------------------------------------------------------------------------------
  /// The tool touched a frag tagged "GroundFrag".
  Event<Frag*> FragScraping;
  /// A power upgrade was applied.
  Event<> Upgraded;
  /// A new tool model was made (its transform; the hand grips are under child 1).
  Event<Transform*> ModelUpdated;
  /// The tool model changed, with its index.
  Event<int> ScrapeToolChanged;

  // Operations ---------------------------------------------------------------------------
  /// Takes the tool out (true) or puts it away (false). A running move is finished first.
  void UseScrape(bool use);
  /// Starts the red pulse until the player's speed is back to 4.5; does nothing while it runs.
  void HardScrapeFeedback();
  /// Applies a power level: model, head width, glow, burst, and the power into PlayerData.
  void OnUpgrade(const ScrapeUpgradeData& upgradeData);
  /// Makes tool model `index` unless it is the current one.
  void UpdateScrapeModel(int index);
  /// Sets the local scale of the current model's head (its child 0 / child 0; the model is
  /// this object's child), stopping a running head tween that would undo it.
  void SetHeadScale(const Vec3& scale);

  /// Whether any collider on `layers` lies within `radius` of `center` (one overlap query).
  static bool AnyFragNear(const Vec3& center, float radius, uint32_t layers = kFragsDetectedLayers);
  /// Takes the tool out when a frag is within `radius` of `center` and puts it away when none
  /// is; true when that changed whether the tool is out.
  bool TakeOutNearFrags(const Vec3& center, float radius = kNearFragsRadius,
                        uint32_t layers = kFragsDetectedLayers);
  /// Whether the tool is out (UseScrape(true) was the last call).
  bool IsOut() const { return isOut_; }

  /// How close frags must come for the tool to be taken out.
  static constexpr float kNearFragsRadius = 8.f;
  /// Frags still on a junk car.
  static const uint32_t kFragsDetectedLayers;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void ListenToUpgrades();
  void OnContact(GameObject* other);
  /// Relays the contacts of every collider under this object (the model's head among them):
  /// contacts reach a collider's own object and its body's, never this holder in between.
  void ListenToToolColliders();
  std::vector<MeshRenderer*> ModelRenderers() const;
  Routine EmissionRoutine(Ref<MeshRenderer> rend);
  Routine RedRoutine(Ref<MeshRenderer> rend);

  ScopedConnection upgradeConn_;
  std::vector<ScopedConnection> modelContactConns_;
  bool isOut_ = false;
  double reportedStep_ = -1;
  std::vector<Ref<Frag>> reportedThisStep_;
};

}  // namespace junk
