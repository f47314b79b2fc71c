// The character: a jointed worker's body with its animation controller and pose layer, and the
// player's model built on it (the hand targets for a carried tile, the walking speed fed in).
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace junk::prefabs {

/// A posed body named `name` under `parent`, standing on its origin and facing +Z, dressed in
/// the default looks: a PlayerBody, an Animator (states "Idle" and "Walk" on "walkSpeed") and a
/// CharacterPose. Without `ownController` it has no Animator and is posed from the nearest one
/// above it (a body that is copied: a controller does not copy).
GameObject* CharacterModel(Engine& e, Transform* parent, const std::string& name, bool ownController = true);

/// Customer `index`'s body under `parent`: a CharacterModel in that customer's outfit, the shirt
/// in CustomerShirt(index).
GameObject* CustomerModel(Engine& e, Transform* parent, int index, bool ownController = true);

/// The player's model under the player's root: a CharacterModel with a PlayerAnimator and its
/// tile targets. Params: "wear", a list of part ids put on over the defaults.
GameObject* PlayerModel(Engine& e, Transform* player, const nlohmann::json& p);

}  // namespace junk::prefabs
