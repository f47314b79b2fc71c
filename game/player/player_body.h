// The character's body: a jointed low-poly worker (HumanRig) with bare skin, boots and a face,
// dressed in one look per skin category. Skins dress it through SkinWearer; the effects find
// its materials by slot.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/core/engine.h"
#include "engine/gfx/mesh_renderer.h"
#include "game/core/skin_wearer.h"

namespace junk {

class PlayerBody : public Copyable<PlayerBody>, public SkinWearer {
 public:
  /// The material slots the effects know: details (eyes, boots), the head, pants and torso
  /// looks, and the skin, which with the torso look is the body that reddens with effort.
  enum Slot { kDetailsSlot = 0, kHeadSlot = 1, kPantsSlot = 2, kTorsoSlot = 3, kSkinSlot = 4, kSlotCount = 5 };

  static constexpr std::array<std::string_view, kSkinCategoryCount> kDefaultLooks = {"head.default", "torso.default",
                                                                                     "pants.default"};

  /// Makes the joints and the bare body under `model`, puts on the default looks and adds the
  /// body component to `model`.
  static PlayerBody* Build(GameObject& model, const HumanProportions& proportions = {});

  bool HasPart(SkinCategory category, std::string_view partId) const override;
  void Wear(SkinCategory category, std::string_view partId) override;
  /// The id of the look worn in `category`.
  const std::string& Worn(SkinCategory category) const;

  /// The renderers of the look worn in `category`.
  std::vector<MeshRenderer*> LookRenderers(SkinCategory category) const;
  /// The renderers of one material slot (empty for an unknown slot).
  std::vector<MeshRenderer*> SlotRenderers(int slot) const;
  const HumanRig& rig() const { return rig_; }

  void Awake() override;

 private:
  void PutOn(SkinCategory category, std::string_view partId);
  std::vector<MeshRenderer*> Named(std::string_view name) const;

  HumanRig rig_;
  std::array<std::string, kSkinCategoryCount> worn_;
};

}  // namespace junk
