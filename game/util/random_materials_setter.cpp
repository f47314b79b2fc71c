/*
 * Draws separately for each direct child, so neighbours may get the same material, and deeper
 * descendants are left alone.
 */
#include "game/util/random_materials_setter.h"

#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"

namespace junk {

void RandomMaterialsSeter::Start() {
  if (randMaterials.empty()) return;  // nothing to pick from
  const int n = static_cast<int>(randMaterials.size());
  for (Transform* child : transform().children()) {
    // The upper bound is exclusive, so r is a valid index.
    int r = Random::Range(0, n);
    if (auto* rend = child->gameObject().GetComponent<MeshRenderer>()) rend->sharedMaterial = randMaterials[r];
  }
}

}  // namespace junk
