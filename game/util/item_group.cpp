/*
 * Spreads the copies evenly over the path parameter t, both ends included: with itemCount 5 they
 * land at 0, 0.25, 0.5, 0.75 and 1.
 */
#include "game/util/item_group.h"

#include "engine/core/engine.h"

namespace junk {

void ItemGroup::Start() {
  if (!path || itemCount <= 0 || (!itemTemplate && itemPrefab.empty())) return;
  for (int i = 0; i < itemCount; ++i) {
    // A single copy sits at the start of the curve.
    float t = itemCount > 1 ? static_cast<float>(i) / static_cast<float>(itemCount - 1) : 0.f;
    GameObject* copy = itemTemplate ? engine().Instantiate(*itemTemplate, &transform())
                                    : engine().Instantiate(itemPrefab, &transform());
    if (!copy) return;
    copy->SetActive(true);
    copy->transform().setPosition(path->PointAt(t));
  }
}

}  // namespace junk
