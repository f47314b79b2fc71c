#include "game/ui/ui.h"

namespace junk {

Ref<UI> UI::instance_;

UI* UI::Instance() {
  if (!instance_) {
    Engine* e = Engine::CurrentOrNull();
    if (e) instance_ = e->FindObjectOfType<UI>(true);
  }
  return instance_.Get();
}

void UI::Awake() {
  if (!instance_) instance_ = this;
}

void UI::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

}  // namespace junk
