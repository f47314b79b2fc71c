// The skin catalogue: every skin the character can wear, grouped by body part (head, torso,
// pants), each group with its ladder of gem prices. Read from content/skins.json:
//
//   { "groups": [ { "category": "Head", "default": "head_default", "prices": [60, 120, 240],
//                   "skins": [ { "id": "head_default", "part": "head.default", "color": "#f5c7a0",
//                                "name": { "zh": "...", "en": "..." } }, ... ] }, ... ] }
//
// A skin's unlock state is kept under "Skin.Data_" + its id and written at once. The default
// skin of each group counts as unlocked from the start.
//
// Bad data: a skin without an id, part or both names, a second skin with an id already taken
// and (once a body to dress is known, DropUnwearable) a skin whose part the body has no look
// for are reported once and left out; a file that cannot be read as a catalogue at all gets
// one message and the built-in catalogue.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/skin_wearer.h"
#include "game/core/strings.h"

namespace junk {

/// One skin: what it is called, which look of the body it puts on, whether it is unlocked.
class SkinData {
 public:
  static constexpr const char* SKIN_ID_FORMAT = "Skin.Data_{0}";

  std::string ID;
  /// The body's look this skin wears (SkinWearer part id, "head.cap").
  std::string partId;
  SkinCategory category = SkinCategory::Head;
  std::string nameZh, nameEn;
  /// The colour of the slot's picture (0xRRGGBBAA; "color": "#rrggbb" in the file).
  uint32_t color = 0x8a93a8ff;
  /// Counts as unlocked from the start (the default of its group).
  bool forceUnlocked = false;
  bool IsUnlocked = false;

  /// Reads the stored unlock state (a forced skin is stored unlocked first).
  void Load();
  /// Marks the skin unlocked and stores it at once.
  void Unlock();
  /// Marks it locked and stores it at once.
  void Lock();
  int SkipCount() const;
  void SetSkipCount(int n) const;
  const std::string& Name(Language l) const { return l == Language::English ? nameEn : nameZh; }
};

/// The skins of one body part, in slot order, and the price of the next unlock.
class SkinsGroup {
 public:
  SkinCategory skinCategory = SkinCategory::Head;
  /// Gem price by the number of skins already unlocked; the last rung repeats.
  std::vector<int> prices;
  std::vector<SkinData*> skinDatas;
  /// The skin worn when nothing else is chosen.
  SkinData* defaultSkin = nullptr;
  int Price = 0;

  SkinData* Item(int i) const;
  int Lenght() const { return static_cast<int>(skinDatas.size()); }
  bool HaveLockedSkin() const { return GetUnlockedSkinsCount() < Lenght(); }
  int GetUnlockedSkinsCount() const;
  /// Price ← the rung of the number of unlocked skins (clamped to the ladder).
  void UpdatePrice();
  void UnlockAll();
  int GetIndexOf(const SkinData* data) const;
  /// Slot indexes of the locked skins, ascending.
  std::vector<int> GetLockedSkinsIndexes() const;
  bool HasBuyableItem(int money) const { return money >= Price; }
};

class SkinCatalogue {
 public:
  /// Messages go to the log unless a test listens.
  using Report = std::function<void(const std::string&)>;

  SkinCatalogue();
  SkinCatalogue(const SkinCatalogue&) = delete;
  SkinCatalogue& operator=(const SkinCatalogue&) = delete;

  /// Reads a catalogue; `name` names it in messages. A text that is not a catalogue at all
  /// leaves the built-in one (and returns false); bad records are skipped.
  bool Parse(std::string_view text, const std::string& name, const Report& report = {});
  /// Reads the file; a missing file is one message and the built-in catalogue.
  bool LoadFile(const std::string& path, const Report& report = {});
  /// The built-in catalogue (every part look, modest prices).
  void UseDefaults();
  /// Leaves out the skins whose part `wearer` has no look for (each reported once); a group
  /// that loses its default takes its first remaining skin. Returns how many were dropped.
  int DropUnwearable(const SkinWearer& wearer, const Report& report = {});
  /// Reads every skin's stored unlock state and every group's price.
  void LoadStates();

  /// Groups in tab order: head, torso, pants.
  std::array<SkinsGroup, kSkinCategoryCount>& groups() { return groups_; }
  SkinsGroup& group(SkinCategory c) { return groups_[static_cast<size_t>(c)]; }
  int Lenght() const { return static_cast<int>(skins_.size()); }
  SkinData* Item(int i) const;
  SkinData* GetDataByID(std::string_view id) const;
  int GetIndexOf(const SkinData* data) const;
  int GetUnlockedSkinsCount() const;
  void UnlockAll();
  /// Grows at every change of the set of skins (a screen built from an older one rebuilds).
  int revision() const { return revision_; }

 private:
  void Clear();
  std::vector<std::unique_ptr<SkinData>> skins_;
  std::array<SkinsGroup, kSkinCategoryCount> groups_;
  int revision_ = 0;
};

/// "Head", "Torso", "Pants".
const char* SkinCategoryName(SkinCategory c);

}  // namespace junk
