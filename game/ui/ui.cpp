#include "game/ui/ui.h"

namespace junk {

Ref<UI> UI::instance_;

UI* UI::Instance() {
  static Engine::FindMemo memo;
  if (instance_) return instance_.Get();
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindOnce(instance_, memo) : nullptr;
}

void UI::Awake() {
  if (!instance_) instance_ = this;
}

void UI::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

}  // namespace junk
