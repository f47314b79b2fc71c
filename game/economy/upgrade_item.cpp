// Saving and loading an upgrade line's level.
#include "game/economy/upgrade_item.h"

#include "engine/store/prefs.h"
#include "game/core/game_manager.h"

namespace junk {

void UpgradeItem::Save() const { Prefs::SetInt(SaveKey(), upgradeLevel); }

void UpgradeItem::Load() {
  upgradeLevel = Prefs::GetInt(SaveKey(), 0);
  // A damaged or hand-edited store must not give a line a level below its first row.
  if (upgradeLevel < 0) upgradeLevel = 0;
}

void UpgradeItem::SaveIfGameSaves() const {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->WillBeSaved) Save();
}

}  // namespace junk
