// The level flow: the player's level number, the stage the current level is in, the count of
// the level's frags, and the stage machine that walks a level through the stage components its
// scene holds.
//
// A level goes through its stages in order (Scrape, then Renovation, then Decoration). Each
// stage is a component in the level scene (a StageComponent): the flow enters the saved stage
// when the level loads, and when a stage raises Finished it enters the next stage the level
// holds and allows, or, with none left, raises StagesDone (the truck opens its exit). Every
// level has the scrape stage: the flow adds one to a level scene that places none.
//
// Adding a stage: derive from StageComponent in the stage's own folder, say which LevelStage it
// is and from which level on it plays (Available), enter the stage's routine in Enter, raise
// Finished when it is done, and have the level prefab or scene file place it.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/level_stage.h"

namespace junk {

/// The kind of content scene beside the main scene.
enum class SceneType { level = 0, house = 1, roadMap = 2 };

/// One stage of a level, held by the level scene.
class StageComponent : public Component {
 public:
  virtual LevelStage Stage() const = 0;
  /// Whether the stage plays on level `level` (a later stage starts from a configured level).
  virtual bool Available(int /*level*/) const { return true; }
  /// The flow makes this the current stage.
  virtual void Enter() = 0;
  /// The level is being left: the stage stops listening.
  virtual void Leave() {}
  /// The stage is done: the flow goes on to the next one.
  Event<> Finished;
};

/// The scrape stage: scrape the junk cars and sell their frags until fewer than a fifth are
/// left (the flow's OnEnoughtFragScrap).
class ScrapeStage : public StageComponent {
 public:
  LevelStage Stage() const override { return LevelStage::Scrape; }
  void Enter() override;
  void Leave() override { enough_.Disconnect(); }
  void OnDisable() override { Leave(); }

 private:
  ScopedConnection enough_;
};

class LevelFlow : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  // Level number -----------------------------------------------------------------------------
  /// The player's level number, 1-based ("level", 1 when absent). A stored value outside
  /// 1..kMaxSavedLevel reads as the nearest bound, with one warning.
  int Level() const;
  /// The highest level number a save may hold: far past any real run, low enough that the
  /// prices computed from it stay finite.
  static constexpr int kMaxSavedLevel = 1000000;
  /// Sets the level number and writes "level" (in a run on a chosen level only a higher one).
  void SetLevel(int level);
  /// Plays `level` in this run without lowering the saved "level": from here on the number is
  /// kept here, and "level" only ever grows to it.
  void PlayChosenLevel(int level);
  /// Number of authored levels in one cycle; later levels reuse these scenes.
  static constexpr int MaxLevel = 9;
  /// True once all authored levels are passed: the game goes on with generated values.
  bool IsLevelCycleEnded() const { return Level() > MaxLevel; }
  /// Whether the house was the content scene at the last house load ("isInHouseScene" = 1).
  bool IsInHouseScene() const;
  /// The kind of content scene most recently requested through the level / road-map path.
  SceneType sceneType = SceneType::level;

  // Stage ----------------------------------------------------------------------------------------
  /// The first levels with a renovation and a decoration stage (remote values "UnlockRenovL").
  int LevelStartRenovation = 2;
  int LevelStartDecoration = 4;
  /// The stage of the current level, from the store (Scrape when absent or damaged).
  LevelStage GetLevelStage() const;
  void SetLevelStage(LevelStage stage);

  // Frag count -------------------------------------------------------------------------------------
  int startFragsCount = 0;
  int fragsRemainingCount = 0;
  /// Fewer than a fifth of the level's frags are left unsold (passed once per level).
  bool isEnoughFrags = false;
  /// Money value of the frags left behind.
  float BehindMoney = 0;
  /// A junk car with money frags counts them in: the level's total and what is left grow.
  void UpdateFragsCount(int count);
  /// One frag of the level was sold: below a fifth left, OnEnoughtFragScrap (once per level).
  void OnRemoveFrag();
  /// The share of the level's frags sold, 0..1 (0 for a level without money frags).
  float SoldShare() const;

  // The stage machine ---------------------------------------------------------------------------------
  /// A level scene has loaded: finds its stages (adding the scrape stage if it has none) and
  /// enters the saved stage.
  void BeginLevel(Scene& level);
  /// The level is being left: no stage of it goes on.
  void EndLevel();
  /// The stage of the current level the flow last entered, or null.
  StageComponent* CurrentStage() const { return current_.Get(); }
  /// The stage `stage` of the current level, or null when the level holds none.
  StageComponent* FindStage(LevelStage stage) const;

  // Events ----------------------------------------------------------------------------------------------
  /// Fewer than 20 % of the level's frags are left unsold (once per level, or by a debug skip).
  Event<> OnEnoughtFragScrap;
  /// After every frag sold, with what is left.
  Event<int> FragSold;
  /// The last stage of the level is done: the exit opens.
  Event<> StagesDone;
  /// First step of leaving a level.
  Event<> FinishedLevel;
  Event<> RenovationCarUnlocked;
  Event<> RenovationCarStartMoving;
  Event<> RenovationStarted;
  /// The player walked into the truck's exit zone.
  Event<> ExitEntered;
  /// The trunk laid its last tile: the frag boxes should open again.
  Event<> FragBoxesToOpen;

 private:
  void Advance(LevelStage from);

  mutable int warnedLevel_ = 1;  // the last out-of-range stored level warned about
  std::vector<Ref<StageComponent>> stages_;
  Ref<StageComponent> current_;
  ConnectionBag stageConns_;

 private:
  int chosenLevel_ = 0;  // > 0 in a run started on a chosen level
};

}  // namespace junk
