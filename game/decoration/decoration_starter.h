// The decoration stage of a level: the decoration car drives in with one wrapped box for every
// new piece of furniture, the boxes jump from its bed into the trunk while the player stands in
// the pick-up zone behind it (faster and faster), the car leaves when the bed is empty, and the
// stage is done once every spot (NewDecorPos) holds its piece.
//
//   DecorationStarter   the stage itself: the bed, the opening show, the giving, the saved load
//   TakeDecorTrigger    the pick-up zone's trigger: giving while the player stands in it
//   Flower              a plant that grows once the scrap lying on it is gone
//
// What a kill must not lose is written as it changes: the trunk's box count with every box taken
// or dropped, a spot's key in the commit of its drop. Boxes still in the car are rebuilt from the
// spots left empty.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/renovation/renovation_manager.h"

namespace junk {

class MeshRenderer;
class RenovationCar;
class VirtualCamera;

class DecorationStarter : public DecorationEntry {
 public:
  // Authored ---------------------------------------------------------------------------------
  /// The view of the opening show.
  Ref<VirtualCamera> virtualCamera;
  /// The decoration car (a RenovationCar with unlockIndex 1).
  Ref<RenovationCar> car;
  /// The pick-up zone (carries TakeDecorTrigger).
  Ref<GameObject> DecorBoxGivTrigger;
  /// The glowing ring of the pick-up zone.
  Ref<MeshRenderer> auraBot;
  /// Its children are the box places in the load bed.
  Ref<GameObject> pointsForDecorBox;
  /// Parent of the boxes in the bed: its child count is the number of boxes left.
  Ref<GameObject> conteinerForDecorBox;
  /// The decoration box (inactive): wrappings as children 0 and 1, a collider, a NewDecorItem.
  Ref<GameObject> decorBoxTemplate;
  /// The renovation whose decoration sets the spots stand in.
  Ref<RenovationManager> renovationManager;
  /// Pause between two boxes; every giving starts it at 0.3 s.
  float giveBoxDelay = 0.3f;

  // Runtime ----------------------------------------------------------------------------------
  RoutineHandle startGiveBoxCorou;
  RoutineHandle giveBoxAccelerationCorou;

  // The stage ------------------------------------------------------------------------------------
  bool Available(int level) const override;
  /// Nothing to do: the renovation's end starts the stage, its load restores it.
  void Enter() override {}
  void Leave() override;

  // Operations -----------------------------------------------------------------------------------
  void StartDecoration(int decorCount, int decorIndex) override;
  void SpownDecorBox(int count, int decorIndex) override;
  void Load(int renovationMaterialIndex) override;
  void Show_StartDecoration();
  void StartGiveBox();
  void StopGiveBox();
  /// Writes the trunk's box count ("DecorBoxCount").
  void Save();
  /// Puts `count` boxes from the bed into the trunk, one every hundredth of a second.
  void LoadTakenBox(int count);
  /// Sends the car away.
  void EnableCar();

  /// Boxes still in the bed.
  int BoxesInCar() const;
  /// The opening show is over and the player may walk again.
  bool ShowDone() const { return shown_; }
  /// The pick-up zone is up.
  bool ZoneShown() const;
  /// The last piece is placed: the end panel plays or has played.
  bool Ending() const { return ending_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ShowStartDecorationRoutine();
  Routine StartGiveBoxRoutine();
  Routine GiveBoxAcceleration();
  Routine EndDecoration();
  void GivingEnded();
  void ClearSpotKeys(int decorIndex);

  bool shown_ = false;
  bool ending_ = false;
  bool carSent_ = false;
  ScopedConnection saver_;
  ScopedConnection taken_;
  ScopedConnection placed_;
};

/// The pick-up zone: boxes are given while the player stands in it.
class TakeDecorTrigger : public Component {
 public:
  Ref<DecorationStarter> decorationStarter;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

/// A plant that shrinks away at start and grows back two seconds after the last scrap lying on
/// it (a collider tagged "FragsPoint") has left.
class Flower : public Component {
 public:
  /// The authored scale, remembered at start.
  Vec3 scale{1, 1, 1};
  void Start() override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace junk
