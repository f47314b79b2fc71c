/*
 * Builds the skins screen under the HUD, makes the HUD's skin button open it, and gives the tagged
 * player a SkinPresenter if it has none. HUD and player are looked up once, when the prefab is
 * placed, so both must exist by then.
 */
#include "game/prefabs/skins_prefabs.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/skins/skin_presenter.h"
#include "game/skins/skins_screen.h"
#include "game/ui/ui.h"
#include "game/ui/upgrade_buttons.h"

namespace junk::prefabs {

namespace {

GameObject* Skins(Engine& e, Transform* parent) {
  GameObject* holder = e.CreateObject("Skins", parent);
  UI* ui = nullptr;
  for (UI* u : e.FindObjectsOfType<UI>(true)) ui = u;
  if (!ui) {
    Log::Warn("the skins screen needs the HUD; place \"Skins\" after \"GameRoot\"");
    return holder;
  }
  SkinsScreen* screen = SkinsScreen::Create(&ui->transform());
  if (LeftButonGroup* g = ui->leftButonGroup.Get())
    if (Button* b = g->skinBtn.Get()) {
      Ref<SkinsScreen> ref = screen;
      // The subscription holds a checked Ref, so a click after the screen is destroyed does
      // nothing.
      b->onClick.SubscribeForever([ref] {
        if (SkinsScreen* s = ref.Get()) s->Show();
      });
    }
  if (GameObject* player = e.FindWithTag("Player"))
    if (!player->GetComponent<SkinPresenter>()) player->AddComponent<SkinPresenter>();
  return holder;
}

}  // namespace

void RegisterSkinsPrefabs(Engine& e) {
  e.RegisterPrefab("Skins", [&e](Transform* parent, const nlohmann::json&) { return Skins(e, parent); });
}

}  // namespace junk::prefabs
