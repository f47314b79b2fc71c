// A renovation point group: a set of tile slots laid out on one surface of the customer's
// place (a floor, a path, a wall, a roof). Each direct child is a Frag that marks where one tile
// goes and is itself the finished tile, invisible until the trunk lays a tile on it. The group
// belongs to one frag box, is dressed in the chosen material, lights up while the trunk carries
// its box's tiles, glides a small marker to the nearest empty slot and keeps which of its
// slots are filled (one store key per filled slot, the slot's id as text).
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "game/core/save_book.h"
#include "game/storage/frag.h"

namespace junk {

class MeshRenderer;
class Trunk;

/// The tile materials of one material choice: the first (and second) dress the box, the whole
/// list dresses the slots.
struct MaterialsGroup {
  std::vector<MaterialPtr> materials;
};

class RenovationFragManager : public TileSlotGroup {
 public:
  // Authored ---------------------------------------------------------------------------------
  /// Small marker that glides to the nearest empty slot while the group is lit.
  Ref<GameObject> indicatorPoint;
  /// The placing effect of the chosen material (handed over by the box).
  Ref<GameObject> effect;
  /// The group's highlight; its first child is a second layer. Without it the group never lights.
  Ref<MeshRenderer> selectZoneRend;
  /// Which material of the chosen set every slot gets; -1: a random one per slot.
  int tileIndex = -1;

  // Runtime ---------------------------------------------------------------------------------------
  /// Slots not yet known to be filled, in child order.
  std::vector<Ref<Frag>> notPlayceFrags;
  int fragsCount = 0;
  /// The owning box's index: the trunk lays tiles only on groups of the box it carries from.
  int fragManagerIndex = 0;
  Vec3 indicatorPos{1, 1, 1};
  RoutineHandle showIndicatorCorou;

  /// Every slot gets `material`.
  void SetMaterialRenovation(const MaterialPtr& material);
  /// Every slot gets entry `tileIndex` of `materials`, or a random entry when it is -1.
  void SetMaterialRenovation(const std::vector<MaterialPtr>& materials);
  /// Lights the group and starts the marker (select), or puts both out.
  void SelectManager(bool select, Trunk* trunk);
  void SetIndex(int index) { fragManagerIndex = index; }
  int GetIndex() const override { return fragManagerIndex; }
  GameObject* PlacingEffect() const override { return effect.Get(); }
  /// Writes the filled slot's key at once, in one commit with the trunk's remaining load.
  void OnSlotFilled(Frag& slot, int tilesLeft) override;
  /// Writes the key of every filled slot.
  void Save();
  /// Shows the slots saved as filled; returns how many it found.
  int Load();
  /// Lets the trunk reach the empty slots (the renovation began) or no slot at all.
  void OpenSlots(bool open);
  /// Forgets every slot key of the group (a renovation starting from scratch).
  void ClearSaved();
  /// The slots (direct children), in child order.
  std::vector<Frag*> Slots() const;
  /// The number of slots (the child count, before Start too).
  int SlotCount() const;
  /// Slots filled so far.
  int FilledCount() const;
  /// The share of slots not yet known to be filled.
  float UnfilledShare() const;

  void Start() override;
  void OnDestroy() override;

 private:
  Routine ShowIndicator();
  void FillSlot(Frag& slot);
  MaterialPtr highlight_;  // the highlight's own material, faded in and out
  bool started_ = false;
  ScopedConnection dropConn_;
  ScopedConnection saver_;
};

/// The store key of a filled slot: its id as decimal text.
SavedKey<int> SlotKey(const Frag& slot);

}  // namespace junk
