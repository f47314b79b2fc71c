/*
 * Builds the jointed bodies of the game's people in layers. CharacterModel makes the bare body
 * with its pose and, on request, a two-state controller driven by the "walkSpeed" float.
 * CustomerModel and PlayerModel both start from it and then dress the PlayerBody it added, so that
 * component must exist before either calls Wear. The customer's outfit follows from an index, the
 * player's from the prefab parameters.
 */
#include "game/prefabs/character_prefab.h"

#include <iterator>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/pose.h"
#include "engine/core/log.h"
#include "game/player/player_animator.h"
#include "game/player/player_body.h"
#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

namespace {
// Below this "walkSpeed" the body stands (about 1.2 m/s of walking).
constexpr float kWalkThreshold = 0.3f;
}  // namespace

GameObject* CharacterModel(Engine& e, Transform* parent, const std::string& name, bool ownController) {
  GameObject* model = e.CreateObject(name, parent);
  PlayerBody::Build(*model);
  if (!ownController) {
    // The reciprocal of the animator's scale turns "walkSpeed" units back into metres; both
    // branches must use the same one.
    model->AddComponent<CharacterPose>()->metresPerUnit = 1.f / PlayerAnimator::kWalkSpeedScale;
    return model;
  }
  auto* anim = model->AddComponent<Animator>();
  anim->AddState({"Idle", 1.f, true, "", {}});
  anim->AddState({"Walk", 0.6f, true, "", {}});
  anim->AddTransition({"Idle", "Walk", [](const Animator& a) { return a.GetFloat("walkSpeed") > kWalkThreshold; }});
  // The exact complement of the test above: a value of 0.3 stands and anything greater walks, so
  // the two transitions can't both hold at once.
  anim->AddTransition({"Walk", "Idle", [](const Animator& a) { return a.GetFloat("walkSpeed") <= kWalkThreshold; }});
  auto* pose = model->AddComponent<CharacterPose>();
  pose->anim = anim;
  pose->metresPerUnit = 1.f / PlayerAnimator::kWalkSpeedScale;
  return model;
}

GameObject* CustomerModel(Engine& e, Transform* parent, int index, bool ownController) {
  // A hat and trousers per customer; the shirt's colour is the customer's own.
  static constexpr const char* kHeads[] = {"head.cap", "head.long_hair", "head.beanie", "head.cowboy_hat"};
  static constexpr const char* kPants[] = {"pants.default", "pants.shorts", "pants.joggers", "pants.rolled"};
  constexpr int n = static_cast<int>(std::size(kHeads));
  // The second modulo keeps a negative index in range: -1 % 4 is -1, plus 4 is 3, so customer -1
  // wears the fourth outfit.
  const int i = ((index % n) + n) % n;
  GameObject* model = CharacterModel(e, parent, "Body", ownController);
  auto* body = model->GetComponent<PlayerBody>();
  body->Wear(SkinCategory::Head, kHeads[i]);
  body->Wear(SkinCategory::Pants, kPants[i]);
  const MaterialPtr shirt = SharedMaterial(e, "customer shirt", CustomerShirt(index));
  std::vector<MeshRenderer*> torso = body->LookRenderers(SkinCategory::Torso);
  const Color plain = torso.empty() ? Color::White() : torso.front()->sharedMaterial->color();
  // Only torso parts in the first part's colour take the shirt, so differently coloured details
  // stay. Each renderer gets another material; the old one is not recoloured, since other bodies
  // may share it.
  for (MeshRenderer* r : torso)
    if (r->sharedMaterial && r->sharedMaterial->color() == plain) r->sharedMaterial = shirt;
  return model;
}

GameObject* PlayerModel(Engine& e, Transform* player, const nlohmann::json& p) {
  GameObject* model = CharacterModel(e, player, "Model");
  auto* body = model->GetComponent<PlayerBody>();
  if (auto it = p.find("wear"); it != p.end() && it->is_array()) {
    for (const auto& id : *it) {
      if (!id.is_string()) continue;
      const std::string part = id.get<std::string>();
      bool worn = false;
      // The list gives ids without categories, so each category is asked. A later id for the same
      // category is put on after an earlier one.
      for (int c = 0; c < kSkinCategoryCount; ++c) {
        if (!body->HasPart(static_cast<SkinCategory>(c), part)) continue;
        body->Wear(static_cast<SkinCategory>(c), part);
        worn = true;
      }
      if (!worn) Log::Warn("Player: no look '", part, "' to wear; keeping the one it has");
    }
  }
  auto* animator = model->AddComponent<PlayerAnimator>();
  // Where the hands hold a carried tile: in front of the chest, arms nearly straight.
  GameObject* tileL = e.CreateObject("TileL", &model->transform());
  tileL->transform().setLocalPosition({-0.22f, 1.02f, 0.42f});
  GameObject* tileR = e.CreateObject("TileR", &model->transform());
  tileR->transform().setLocalPosition({0.22f, 1.02f, 0.42f});
  animator->leftHendPointTakeTile = tileL;
  animator->rightHendPointTakeTile = tileR;
  return model;
}

}  // namespace junk::prefabs
