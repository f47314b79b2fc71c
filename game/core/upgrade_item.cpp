// Saving and loading an upgrade line's level.
#include "game/core/upgrade_item.h"

#include "engine/core/log.h"
#include "game/core/save_book.h"

namespace junk {

void UpgradeItem::Save() const { keys::UpgradeLevel.Of(upgradeName).Set(upgradeLevel); }

void UpgradeItem::Load() {
  const int32_t stored = keys::UpgradeLevel.Of(upgradeName).Get();
  // A damaged or hand-edited store must not give a line a level below its first row, nor one
  // so high that its prices and gains stop meaning anything.
  upgradeLevel = stored < 0 ? 0 : stored > kMaxLevel ? kMaxLevel : stored;
  if (upgradeLevel != stored)
    Log::Warn("saved \"", SaveKey(), "\" is ", stored, ", outside 0..", kMaxLevel, "; the line is at level ",
              upgradeLevel);
}

void UpgradeItem::SaveIfGameSaves() const {
  // Outside a running game (no save book yet) nothing is stored.
  Engine* e = Engine::CurrentOrNull();
  SaveBook* book = e ? e->Find<SaveBook>() : nullptr;
  if (book && book->WillBeSaved) Save();
}

}  // namespace junk
