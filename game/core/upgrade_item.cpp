// Saving and loading an upgrade line's level.
#include "game/core/upgrade_item.h"

#include "game/core/save_book.h"

namespace junk {

void UpgradeItem::Save() const { keys::UpgradeLevel.Of(upgradeName).Set(upgradeLevel); }

void UpgradeItem::Load() {
  upgradeLevel = keys::UpgradeLevel.Of(upgradeName).Get();
  // A damaged or hand-edited store must not give a line a level below its first row.
  if (upgradeLevel < 0) upgradeLevel = 0;
}

void UpgradeItem::SaveIfGameSaves() const {
  // Outside a running game (no save book yet) nothing is stored.
  Engine* e = Engine::CurrentOrNull();
  SaveBook* book = e ? e->Find<SaveBook>() : nullptr;
  if (book && book->WillBeSaved) Save();
}

}  // namespace junk
