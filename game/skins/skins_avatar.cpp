/*
 * Holds the skin worn on each body part and announces changes through SkinUpdated. The catalogue
 * is read on the first dataBase() call, Load turns stored ids into records, and Save writes the
 * ids back when the save book runs its saver. current_ points into the catalogue's records, so it
 * must be cleared or refilled whenever those are replaced or dropped.
 */
#include "game/skins/skins_avatar.h"

#include "engine/core/log.h"
#include "game/core/assets.h"
#include "game/core/save_book.h"

namespace junk {

namespace {
const SavedKey<std::string>& AvatarKey(SkinCategory c) {
  switch (c) {
    case SkinCategory::Head: return keys::SkinAvatarHead;
    case SkinCategory::Torso: return keys::SkinAvatarTorso;
    case SkinCategory::Pants: break;
  }
  return keys::SkinAvatarPants;
}
}  // namespace

SkinsAvatar::SkinsAvatar(Engine& e) : EngineSystem(e) {
  saver_ = e.Get<SaveBook>().AddSaver([this] { Save(); });
}

SkinCatalogue& SkinsAvatar::dataBase() {
  if (!catalogueRead_) {
    catalogueRead_ = true;
    const std::string& dir = engine().Get<GameAssets>().contentDir;
    // With no content directory the built-in skins from the catalogue's constructor stay.
    if (!dir.empty()) catalogue_.LoadFile(dir + "/skins.json");
    catalogue_.LoadStates();
  }
  return catalogue_;
}

// The old pointers refer to records that a new catalogue has destroyed. Marking the catalogue as
// read stops dataBase() from replacing it with the content file. Load must run again before
// anything is worn or saved.
void SkinsAvatar::Reset() {
  current_ = {};
  loaded_ = false;
  catalogueRead_ = true;
  catalogue_.LoadStates();
}

void SkinsAvatar::LoadCatalogue(const std::string& path) {
  catalogue_.LoadFile(path);
  Reset();
}

void SkinsAvatar::ParseCatalogue(const std::string& text, const SkinCatalogue::Report& report) {
  catalogue_.Parse(text, "skins.json", report);
  Reset();
}

// A null skin clears the part without an announcement.
void SkinsAvatar::SetData(SkinCategory category, SkinData* data) {
  current_[static_cast<size_t>(category)] = data;
  if (data) SkinUpdated(category, data);
}

void SkinsAvatar::Load() {
  SkinCatalogue& db = dataBase();
  loaded_ = true;
  for (int c = 0; c < kSkinCategoryCount; ++c) {
    const auto category = static_cast<SkinCategory>(c);
    SkinData* fallback = db.group(category).defaultSkin;
    const std::string id = AvatarKey(category).Get();
    SkinData* data = id.empty() ? fallback : db.GetDataByID(id);
    // A stored skin that is gone (or one of another part, from an edited store) would leave
    // the part bare: the default is worn.
    if (!id.empty() && (!data || data->category != category)) {
      Log::Warn("the stored ", SkinCategoryName(category), " skin \"", id, "\" ",
                data ? "is not a " + std::string(SkinCategoryName(category)) + " skin" : "is not in the catalogue",
                "; the default is worn");
      data = fallback;
    }
    SetData(category, data);
  }
}

void SkinsAvatar::Save() const {
  if (!loaded_) return;  // nothing chosen this run: the stored choice stays
  // A part with no skin is passed over, so its stored id survives.
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (const SkinData* s = current_[static_cast<size_t>(c)]) AvatarKey(static_cast<SkinCategory>(c)).Set(s->ID);
}

void SkinsAvatar::DropUnwearable(const SkinWearer& wearer, const SkinCatalogue::Report& report) {
  SkinCatalogue& db = dataBase();
  // Worked out before the drop, which destroys the records that s points to.
  std::array<bool, kSkinCategoryCount> lost{};
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (const SkinData* s = current_[static_cast<size_t>(c)])
      lost[static_cast<size_t>(c)] = !wearer.HasPart(s->category, s->partId);
  if (db.DropUnwearable(wearer, report) == 0) return;
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (lost[static_cast<size_t>(c)]) {
      const auto category = static_cast<SkinCategory>(c);
      current_[static_cast<size_t>(c)] = nullptr;
      // If the group is now empty the default is null, and the part stays unset.
      SetData(category, db.group(category).defaultSkin);
    }
}

}  // namespace junk
