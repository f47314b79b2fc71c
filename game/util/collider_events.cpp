/*
 * Picks the component sent along with contact events, keeping a preset one and passing over
 * colliders, and caches the collider.
 */
#include "game/util/collider_events.h"

namespace junk {

void ColliderEvents::Awake() {
  if (mono) return;
  for (auto& c : gameObject().components())
    if (c.get() != this && !dynamic_cast<Collider*>(c.get())) {
      mono = c.get();
      return;
    }
}

Collider* ColliderEvents::GetCollider() {
  if (!collider_) collider_ = GetComponent<Collider>();
  return collider_.Get();
}

}  // namespace junk
