// A spot for one piece of furniture. Its glowing aura (child 0) rises once boxes are carried;
// stepping on it with a box in the trunk drops the box there and shows the furniture with a
// puff. The spots of the content scene are counted per engine (DecorCounts): the stage is done
// when none is left empty.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

class Collider;
class MeshRenderer;
class ParticleSystem;

/// The spots of the current content scene, and the box-taken signal every spot listens to.
/// Reset whenever a scene has loaded.
struct DecorCounts : EngineSystem {
  using EngineSystem::EngineSystem;
  /// Spots that started since the last reset, and those still empty.
  int newDecorStartCount = 0;
  int newDecorCount = 0;
  /// Raised whenever a decoration box is taken into the trunk.
  Event<> OnTakeDecorBox;
  /// The last empty spot was filled: by a box that arrived (false), or by a saved spot read
  /// back as the level loaded (true).
  Event<bool> AllPlaced;
};

class NewDecorPos : public Component {
 public:
  /// The piece of furniture shown once the spot is filled (optional).
  Ref<GameObject> myDecor;
  /// Its object is copied as the placing puff.
  Ref<ParticleSystem> FX_Paste;
  std::vector<Ref<MeshRenderer>> decorRends;
  bool inPos = false;
  /// Raised when the player drops a box on the spot.
  Event<> OnPastBox;

  void EnableAura();
  void DisableAura();
  /// Both counters back to 0 (every scene load).
  static void ResetDecorCount(Engine& e);
  /// Fills the spot: the box has arrived.
  void ActivateNewDecor();
  void SetMyDecor(GameObject* decor);
  /// Writes the spot's key while it is filled (in the commit of the drop, so a kill keeps it).
  void Save();
  void Load();
  /// The spot's key: "decorInPos" + level + its sibling index.
  std::string SaveKey() const;
  /// The aura is up (boxes are about and the spot is empty).
  bool AuraShown() const;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine LoadAtEndOfFrame();
  void Filled();
  GameObject* Aura() const;
  ScopedConnection takeConn_;
  bool counted_ = false;
};

}  // namespace junk
