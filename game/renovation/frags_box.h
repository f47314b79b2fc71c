// A frag box: a crate of renovation tiles standing in the level during the renovation stage.
// Standing in it with an empty trunk (or one carrying this box's tiles) fills the trunk in
// bursts that come faster the longer the giving lasts; the trunk then lays the tiles on the
// box's slots. A ring gauge round the box shows how many of its tiles are laid; when all are,
// the box shrinks away and a check mark stays. Tiles thrown into the trash can make it open
// and give again. Its look exists once per material (FragBoxModel children).
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/renovation/renovation_frag_manager.h"

namespace junk {

class MeshRenderer;
class ParticleSystem;
class FragStorage;
class RenovationManager;
class Trunk;

/// One material's look of a box: two stacks of tiles and two flaps.
class FragBoxModel : public Component {
 public:
  Ref<MeshRenderer> frgaRend_0;
  Ref<MeshRenderer> frgaRend_1;
  Ref<GameObject> fenderBox_0;
  Ref<GameObject> fenderBox_1;

  void Start() override;
  /// Plays one of the box's moments: "EnableBox", "OpenBox", "CloseBox", "Idle", "FragBox",
  /// "DisableBox".
  void Play(const std::string& state);
  /// The state last played ("" before any).
  const std::string& State() const { return state_; }

 private:
  std::string state_;
};

/// A world-space ring of segments round a box: the share of its tiles laid.
class TileGauge : public Component {
 public:
  std::vector<Ref<MeshRenderer>> segments;
  Color onColor = Color::Hex(0x4ad66dff);
  Color offColor = Color(0.2f, 0.2f, 0.2f, 0.6f);
  /// 0..1; lights that share of the segments, clockwise from the top.
  void SetFill(float fill);
  float fillAmount = 0;
};

class FragsBox : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  Ref<GameObject> selectZone;
  Ref<FragBoxModel> boxModel;
  Ref<GameObject> closeIcon;
  Ref<TileGauge> percentCircle;
  Ref<ParticleSystem> smoke_FX;
  Ref<GameObject> CheckMark;
  std::vector<Ref<RenovationFragManager>> fragPointManager;
  int index = 0;
  /// Placing effect per material, handed to the point groups.
  std::vector<Ref<GameObject>> playsing_FX;
  /// Tile materials per material choice.
  std::vector<MaterialsGroup> materialsGroups;
  Ref<RenovationManager> renovationManager;

  // Runtime ----------------------------------------------------------------------------------
  int amountCargo = 0;
  int renovFragCount = 0;
  int dropRenovFragCount = 0;
  int takeCount = 0;
  bool isEmptyBox = false;
  bool isOpen = true;
  Ref<Trunk> trunk;
  int materialIndex = 0;

  /// A giving began (with this box's index): the trunk now belongs to this box.
  Event<int> OnTakeRenovationFrag;
  /// Every tile of the box is laid.
  Event<> OnRenovationEnd;
  /// The player stepped out of the box (the house room hides its floor buttons).
  Event<> PlayerLeft;
  /// Optional preview tile of the chosen material (house).
  Ref<MeshRenderer> current_rend;

  void Show(int _materialIndex);
  void Open();
  void Close();
  void StartSelectAnim();
  void StopSelectAnim();
  /// 0: a normal giving (the player stands in the box); n > 0: n tiles back into the trunk at once.
  RoutineHandle StartGiveFrags(int count);
  void EndGiveFrags();
  void NoFrags();
  void OnDropFinish(FragStorage* storage);
  void OnDropToTreshLastFragGroup();
  void OnFragRenovation(const Vec3& pos);
  void HidBox();
  void HidBoxPlase();
  void Save();
  int Load();
  void LoadDecoration(int _materialIndex);
  /// House: the box's materials become `mat` (when not empty), the preview shows the first.
  void SetMaterials(const std::vector<MaterialsGroup>& mat);
  int GetRenovFragsCount() const { return renovFragCount; }
  int GetIndex() const { return index; }
  /// Whether the box is finished (its check mark is up).
  bool Finished() const { return finished_; }
  /// The share of the box's tiles laid, as the gauge shows it.
  float Gauge() const;
  /// A giving of this box runs.
  bool giving() const { return giving_.Running(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Routine GiveFrags(int count);
  void GiveTile(int k);
  void SetGauge();
  void WriteTrunkLoad() const;
  bool TrunkBelongsHere() const;
  Trunk* FindTrunk();

  RoutineHandle giving_;
  bool finished_ = false;
  ScopedConnection saver_;
  ScopedConnection trunkLaid_;
  ScopedConnection takeConn_;
  ScopedConnection dropFinish_;
};

}  // namespace junk
