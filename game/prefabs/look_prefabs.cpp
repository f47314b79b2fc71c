// The look's prefabs: a scene's theme entry.
#include "game/prefabs/look_prefabs.h"

#include <nlohmann/json.hpp>

#include "game/levels/yard_theme.h"

namespace junk::prefabs {

void RegisterLookPrefabs(Engine& e) {
  e.Get<YardThemes>();
  // The factory holds the engine by reference, so it must not run after the engine is gone.
  e.RegisterPrefab("LevelTheme", [&e](Transform* parent, const nlohmann::json& p) {
    GameObject* go = e.CreateObject("LevelTheme", parent);
    auto* theme = go->AddComponent<LevelTheme>();
    auto it = p.find("theme");
    // A missing or non-string value keeps the component's default; unchecked, get would throw on a
    // number.
    if (it != p.end() && it->is_string()) theme->theme = it->get<std::string>();
    return go;
  });
}

}  // namespace junk::prefabs
