// A junk car's frags. ScrapeFragManager sits on the car object whose children are its frags:
// it counts them into the level's frag total, gives them their look, hands each its slow-down
// value and the settings deciding what a scraped frag turns into, and reports how many are
// left. Junk is a loose piece knocked away when scrap hits it; ShowRightScrapeZone fades in a
// marker showing where to scrape.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/tween/ease.h"
#include "game/storage/frag.h"

namespace junk {

class ScrapeFragManager : public FragSource {
 public:
  // Authored -----------------------------------------------------------------------------
  /// The look of a scraped frag; its colour is where the colour fade ends.
  MaterialPtr endMaterial;
  /// When not empty, each frag gets one of these at random at start.
  std::vector<MaterialPtr> randMaterials;
  /// Effect made where a frag is scraped.
  Ref<GameObject> effect;
  /// Rounded lump models for Round frags.
  std::vector<Ref<GameObject>> fragChangeModel;
  /// The frags count toward the level's progress and sell for money; otherwise they are
  /// removed when taken and never slow the player.
  bool giveMoney = true;
  /// The frags' renderers start hidden.
  bool hiddenAtStart = false;
  /// Round frags are squashed after being scraped.
  bool scaleAfterDrag = false;
  /// This car's index among the level's cars, for the slow-down of repeated levels.
  int indexForLoopMinusSpeed = 0;
  FragScrapeType scrapeType = FragScrapeType::Default;
  /// Slow-down handed to each frag.
  float minusSpeed = 3.f;
  /// Bound of the random tilt (degrees) of rounded models.
  float modelRandRot = 0.f;

  // Runtime ------------------------------------------------------------------------------
  bool isRenStarted = false;
  /// The frags still present (destroyed ones are dropped when counting).
  std::vector<Ref<Frag>> frags;
  /// Frag count when counting was (re)started by SetFragStatus(true).
  int startCount = 0;

  /// For the house room the junk lies in: counting (re)started with this many frags, and the
  /// junk was cleared by CheckRenovation.
  Event<int> FragsCounted;
  Event<> JunkCleared;

  // Read by the frags ------------------------------------------------------------------------
  FragScrapeType ScrapeType() const override { return scrapeType; }
  bool ScaleAfterDrag() const override { return scaleAfterDrag; }
  /// A random entry of fragChangeModel on each read (null when there is none).
  GameObject* FragChangeModel() const override;
  const MaterialPtr& EndMaterial() const override { return endMaterial; }
  GameObject* Effect() const override { return effect.Get(); }
  /// A random tilt in [-modelRandRot, modelRandRot].
  float GetFragRandRot() const override;

  // Operations ---------------------------------------------------------------------------
  /// With true, (re)starts counting from the frags present now; switches every frag's
  /// collider on or off.
  void SetFragStatus(bool status);
  /// Percent of the counted frags still present (100 before counting has started).
  float CheckFragCount();
  /// Fraction of the counted frags still present, 0 ... 1 (1 before counting has started).
  float GetScrapedFragPerc();
  /// Once fewer than 20 % of the counted frags remain: clears the rest and starts the room's
  /// renovation. Fires once.
  void CheckRenovation();

  /// The slow-down of the cars of a repeated level (past the authored ones).
  static float LoopMinusSpeed(int indexForLoopMinusSpeed, int level);

  /// Takes the active frags below it and adds them to the level's total: add the manager
  /// after its frags (or inside Engine::Batch, as prefabs are built).
  void Awake() override;
  /// Gives the frags their look and slow-down and hands them to their manager.
  void Start() override;

 private:
  /// Drops destroyed frags; returns how many are left.
  int DropGoneFrags();
};

/// A loose piece of junk: scrap hitting it (or a forced push) knocks it away, then it shrinks
/// a little, stops blocking and is gone after a few seconds.
class Junk : public Component {
 public:
  Ref<Rigidbody> rBody;
  bool isTriggered = false;
  /// The layer named "Scrap".
  int scrapeLayer = -1;

  /// Pushes the junk away at once, hit or not.
  void ForcedPush();

  /// Takes the body and the layer before the first physics step can report a hit.
  void Awake() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  Routine PushRoutine();
};

/// A marker over the place to scrape: fades in from clear three times, after a short wait.
class ShowRightScrapeZone : public Component {
 public:
  Ref<MeshRenderer> rend;
  /// Easing of each fade in (linear when empty).
  AnimationCurve AlphaCurve;

  void Start() override;
};

}  // namespace junk
