// What the character wears: the skin chosen for each body part, kept for the run by the
// current engine's SkinsAvatar and announced by SkinUpdated; the skin presenter on the
// character puts each announced skin on its body (SkinWearer).
//
// The avatar owns the skin catalogue (content/skins.json, read on first use). The selection is
// stored under "Skin.Avatar.Head", "Skin.Avatar.Torso" and "Skin.Avatar.Pants" when the app
// pauses or quits (a save-book saver); unlocks are stored at once by the skins themselves.
#pragma once
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/skins/skin_catalogue.h"

namespace junk {

class SkinsAvatar : public EngineSystem {
 public:
  explicit SkinsAvatar(Engine& e);

  /// The catalogue, read from the game's content folder the first time it is asked for.
  SkinCatalogue& dataBase();
  /// Reads the catalogue from `path` now instead (tools and tests); the selection starts over.
  void LoadCatalogue(const std::string& path);
  /// Uses a catalogue given as text (tests); the selection starts over.
  void ParseCatalogue(const std::string& text, const SkinCatalogue::Report& report = {});

  /// Sets the category's skin and raises SkinUpdated (nothing is raised for none).
  void SetData(SkinCategory category, SkinData* data);
  SkinData* GetData(SkinCategory category) const { return current_[static_cast<size_t>(category)]; }
  SkinData* SkinDataHead() const { return GetData(SkinCategory::Head); }
  SkinData* SkinDataTorso() const { return GetData(SkinCategory::Torso); }
  SkinData* SkinDataPants() const { return GetData(SkinCategory::Pants); }

  /// Reads the stored selection: head, torso, pants in turn. An empty key, or one naming a skin
  /// the catalogue no longer has, gives the group's default (the latter with one message).
  void Load();
  bool loaded() const { return loaded_; }
  /// Stores the id of every part that has a skin.
  void Save() const;
  /// Leaves out the catalogue's skins `wearer` cannot wear; a part wearing one of them goes
  /// back to its group's default.
  void DropUnwearable(const SkinWearer& wearer, const SkinCatalogue::Report& report = {});

  Event<SkinCategory, SkinData*> SkinUpdated;

 private:
  void Reset();
  SkinCatalogue catalogue_;
  bool catalogueRead_ = false;
  bool loaded_ = false;
  std::array<SkinData*, kSkinCategoryCount> current_{};
  ScopedConnection saver_;
};

}  // namespace junk
