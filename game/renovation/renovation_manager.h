// The renovation stage of a level. Finishing the scrape stage brings the renovation car; its
// opening show (RenovationStarter) shows a start zone behind it; stepping in opens the material
// choice; the coordinator's StartRenovation then hands over to the RenovationManager, which
// shows the frag boxes one by one, counts the tiles laid on the HUD's progress bar, drops an
// occasional gem, points at the nearest unfinished box and, when every box is done, plays the
// end and finishes the stage (the exit opens, or the decoration stage follows).
//
//   RenovationManager   the stage itself (a StageComponent), parent of the frag boxes
//   RenovationStarter   the opening show: the car drives in, the start zone grows out of the ground
//   StartRenovTrigger   the start zone's trigger: the material choice
//   HideOnRenovation    scrape-stage dressing that goes when renovation begins
//   ConstructionEnvironment  a short building show some levels play before the boxes come
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/level_flow.h"

namespace junk {

class CollectorLeftFrags;
class FragsBox;
class MeshRenderer;
class RenovationCar;
class Trunk;
class VirtualCamera;

/// The decoration stage as the renovation sees it. The stage's starter (game/decoration) derives
/// from it, so the renovation hands over to it, and the decoration car fills its teaser bed,
/// without knowing the folder above them.
class DecorationEntry : public StageComponent {
 public:
  LevelStage Stage() const override { return LevelStage::Decoration; }
  /// The renovation is done: `decorCount` boxes of material `decorIndex` come in the car.
  virtual void StartDecoration(int decorCount, int decorIndex) = 0;
  /// Fills the decoration car's bed with `count` boxes of material `decorIndex`.
  virtual void SpownDecorBox(int count, int decorIndex) = 0;
  /// A level resumed in the decoration stage: the boxes still to place come back.
  virtual void Load(int renovationMaterialIndex) = 0;
};

class RenovationManager : public StageComponent {
 public:
  // Authored ---------------------------------------------------------------------------------
  std::vector<Ref<FragsBox>> fragsBoxes;
  Ref<GameObject> trachCan;
  std::vector<Ref<GameObject>> newDecors;  // one per material
  /// The decoration stage that follows (levels without one leave it unset).
  Ref<DecorationEntry> decorationStarter;
  std::vector<Ref<GameObject>> newWalls;   // one per material, with oldWalls
  Ref<GameObject> oldWalls;
  Ref<VirtualCamera> virtualCamera;
  /// The gem laid tiles may drop (an inactive template).
  Ref<GameObject> gemTemplate;
  /// Moving target of the guiding arrow: follows the nearest unfinished box.
  Ref<GameObject> nearFragBoxPoint;

  // Runtime ----------------------------------------------------------------------------------
  Ref<CollectorLeftFrags> fragsCollector;
  RoutineHandle pastPointNearBox_Corou;
  float startRenovFragsCount = 0;
  float renovFragsCount = 0;
  float gemSpownPersent = 1;
  bool isTotorTake = true;
  int materialsIndex = 0;
  int renovEndBoxCount = 0;
  /// The box whose giving runs (one at a time across the level's boxes).
  Ref<FragsBox> giveFrags;

  /// The stage was entered fresh (the scrape stage just finished): the coordinator plays the
  /// renovation car's arrival.
  Event<> OpeningWanted;
  /// The end sequence began (the review prompt and the gems are the coordinator's).
  Event<> EndStarted;
  /// A tile was laid (for the run's counters).
  Event<> TileLaid;

  // The stage --------------------------------------------------------------------------------------
  LevelStage Stage() const override { return LevelStage::Renovation; }
  bool Available(int level) const override;
  void Enter() override;
  void Leave() override;

  // Operations -----------------------------------------------------------------------------------
  void StartCollect();
  void ActivateRenovationManager();
  void ActivateFragBox(int _materialsIndex);
  void SetGemSpownPersent(int _materialsIndex);
  RoutineHandle ShowFragBox(int _materialsIndex);
  void _StartDecoration();
  void StartDecoration();
  void SetSelectedBoxIndex(int index);
  void OpenAllBoxes();
  void OnFragRenovation(const Vec3& pos);
  bool HasOpenBox() const;
  /// Starts the nearest-box follower and returns its point.
  GameObject* GetNearBox();
  void StopPastPoint_NearBox();
  void ProgressBarUbdate(int count);
  /// Restores a level resumed in the renovation or decoration stage.
  void Load();
  /// The progress the HUD shows: 1 - tiles left / all tiles.
  float Progress() const;
  /// Whether the end sequence has begun.
  bool Ending() const { return ending_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine ShowFragBoxRoutine(int material);
  Routine EndPlaysingFrags();
  Routine PastPoint_NearBox();
  Routine SpownGem(Vec3 pos);
  void GetAllRenovFragsCount();
  void Subscribe();
  Trunk* FindTrunk();

  Ref<Trunk> trunk_;
  bool subscribed_ = false;
  bool ending_ = false;
  ScopedConnection trunkConn_;
  ConnectionBag boxConns_;
};

class RenovationStarter : public Component {
 public:
  Ref<GameObject> startRenovationTrigger;
  /// Glowing ground ring of the start zone.
  Ref<MeshRenderer> auraBot;
  Ref<VirtualCamera> virtualCamera;
  Ref<RenovationCar> car;
  /// The boxes in the car's bed, one per material.
  std::vector<Ref<GameObject>> fragBoxes;

  void DisableCar();
  void DisableBox(int index);
  void ShowStartRenovation();
  /// Whether the start zone is up (the opening show has shown it).
  bool ZoneShown() const;

  void Start() override;

 private:
  Routine ShowStartRenovationRoutine();
};

/// The start zone: stepping in opens the material choice.
class StartRenovTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  /// Raised when the player steps in before the renovation has begun (the coordinator opens the choice).
  Event<> Entered;
};

class HideOnRenovation : public Component {
 public:
  float offDelay = 0;
  void OnEnable() override;
  void OnDisable() override;
  void Hide();

 private:
  ScopedConnection conn_;
};

class ConstructionEnvironment : public Component {
 public:
  Ref<GameObject> FX_Smoke;
  Ref<VirtualCamera> vCamera;
  std::vector<Ref<GameObject>> environments;

  void Awake() override;
  void Update() override;
  void Activate();
  /// Whether the show is running.
  bool Running() const { return running_.Running(); }

 private:
  Routine ActivateRoutine();
  RoutineHandle running_;
};

}  // namespace junk
