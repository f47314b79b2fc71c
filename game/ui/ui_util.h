// Small helpers the HUD's pieces share: fading a canvas group, switching an object that may be
// missing, and the object of a reference that may be empty.
#pragma once
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace junk::ui_util {

inline TweenRef FadeGroup(CanvasGroup* g, float end, float duration) {
  return Tweens::To([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, end, duration).SetTarget(g);
}

inline void SetActive(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

template <typename T>
GameObject* ObjectOf(const Ref<T>& r) {
  T* p = r.Get();
  return p ? &p->gameObject() : nullptr;
}

}  // namespace junk::ui_util
