// The pile of frags left in the yard when the renovation stage starts: every frag still on
// the junk cars or lying about is swept onto it, and the player may turn it into coins (for a
// video, through the HUD's behind panel). After a restart the pile is rebuilt from look-alike
// models, as many as it held.
#pragma once
#include <vector>

#include "game/collectors/frags_collector.h"

namespace junk {

class CollectorLeftFrags : public FragsCollector {
 public:
  /// Seconds of real time between the start of the show and the gathering.
  static constexpr float kGatherDelay = 3.f;
  /// Children of a look-alike group that a rebuilt pile picks from.
  static constexpr int kGroupModels = 10;

  // Authored -----------------------------------------------------------------------------
  /// Groups of look-alike frag models (each with at least 10 children) to rebuild the pile.
  std::vector<Ref<GameObject>> fragsParentForSave;
  /// Where the pile's money is put.
  Ref<GameObject> moneySpownPos;

  /// Coins the pile is worth.
  int MoneyCount = 0;

  /// The renovation stage begins: the show, the pile's worth (the level's remaining frags,
  /// four to a coin), and 3 s later every active frag of every junk car onto the pile.
  void StartCollect() override;
  /// Reads the saved pile; a pile that held frags is shown again with look-alike models.
  void Load();
  /// The player walked into the pile: the HUD offers its money.
  void OnPlayerEnterBunch();
  /// Hides the pile.
  void RemoveBunch();
  /// Where the pile's coins go.
  Vec3 GetCollectPos() const;
  /// Turns the pile into money once: hides it, forgets it ("frgasCount" and
  /// "monryCountCollect" become 0) and returns the coins to spawn. A pile already paid out
  /// (or never gathered) gives 0.
  int TakeBunch();

  void Awake() override;

 private:
  void SaveBunch() const;
  /// The pile's keys are written only once this level's pile was read or gathered: a pile
  /// not yet loaded must not overwrite a saved one with 0.
  bool known_ = false;
  ScopedConnection saver_;
};

}  // namespace junk
