// Collectors gather many frags at once into a pile, with a short camera show: a trigger sweeps
// across the yard and every frag it touches is parented to one of the pile's slots.
//
//   FragsCollector         the base: the pile's slots, the sweep and its camera show
//   FragsCollectorTrigger  the sweeping trigger; hands what it touches to its collector
//
// The magnet booster (magnet_collector.h) and the left-frags pile of the renovation start
// (collector_left_frags.h) derive from FragsCollector.
#pragma once
#include "engine/camera/camera_rig.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

namespace junk {

class Frag;
struct PlayerData;

class FragsCollector : public Component {
 public:
  /// Seconds of the show: the sweep, the camera's travel, the wait before the label shows.
  static constexpr float kSweepTime = 5.f;
  static constexpr float kCameraTravelTime = 3.f;
  static constexpr float kSettleTime = 0.5f;

  // Authored -----------------------------------------------------------------------------
  Ref<GameObject> myTrigger;
  /// Position nodes are objects: only their transforms count.
  Ref<GameObject> triggerEndPos;
  /// The pile's slots are its children.
  Ref<GameObject> collectPos;
  Ref<VirtualCamera> virtualCamera;
  Ref<GameObject> cameraEndPos;
  /// The pile's label (or offer), shown once the sweep is under way.
  Ref<GameObject> popUpText;
  /// The shared movement record; the actor control's one when left unset.
  PlayerData* playerData = nullptr;

  // Runtime ------------------------------------------------------------------------------
  Vec3 triggerStartPos{0, 0, 0};
  Vec3 cameraStartPos{0, 0, 0};
  /// The next slot to fill.
  int frgasnumber = 0;
  /// Frags gathered so far.
  int fragsCount = 0;

  /// Starts the sweep and its camera show (Start_Collect).
  virtual void StartCollect();
  /// Puts one frag on the pile: the next slot (going round when all are used), kinematic,
  /// turned and moved onto the slot over 0.5 s. Where a frag has a saved record, the
  /// record follows it to the slot, so a restart finds it on the pile.
  virtual void CollectFrag(Frag* frag);
  /// The slot `index` (children of collectPos), or null.
  Transform* Slot(int index) const;
  int SlotCount() const;
  /// True while a sweep runs.
  bool Collecting() const { return collecting_; }

 protected:
  Routine Start_Collect();
  PlayerData& Data() const;

 private:
  bool collecting_ = false;
};

class FragsCollectorTrigger : public Component {
 public:
  /// The collector among this object's parents, found at start.
  Ref<FragsCollector> fragsCollector;
  Ref<Collider> myCollider;
  /// Only scraped frags lying collectable are taken (the magnet); otherwise frags still on
  /// their cars are torn off with them (the left-frags pile).
  bool takeOnlyBrokenFrags = false;
  /// The layer named "StoneFrag".
  int StoneFragLayer = -1;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace junk
