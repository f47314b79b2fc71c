/*
 * Builds the list of wearable skins from JSON text or from the tables below, and tracks unlocks
 * and prices. The catalogue's skins_ owns the records, while each group holds raw pointers to them
 * in slot order, so the two must change together. Filling a catalogue through Parse or UseDefaults
 * sets neither IsUnlocked nor Price: LoadStates has to follow, reading the stored states first and
 * then deriving prices from the unlocked counts. Input that is no catalogue ends in UseDefaults,
 * while a bad group or record inside one is reported and passed over.
 */
#include "game/skins/skin_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "game/core/save_book.h"

namespace junk {

namespace {

using json = nlohmann::json;

// A catalogue bigger than this is a typing slip (or a hostile file), not content.
constexpr size_t kMaxSkinsPerGroup = 200;
// A ladder longer than this rejects its whole group, whereas a group with too many skins keeps the
// first kMaxSkinsPerGroup.
constexpr size_t kMaxPrices = 100;
// Must stay within int, because Parse checks prices as long long and then stores them as int.
constexpr int kMaxPrice = 1000000;

// An empty std::function tests false, so the default Report argument sends messages to the log.
void Say(const SkinCatalogue::Report& report, const std::string& line) {
  if (report) report(line);
  else Log::Warn(line);
}

// Matches SkinCategoryName exactly, case included, so "head" is refused and changing a name there
// changes what files may say. On false, *out is left unset.
bool ParseCategory(const json& j, SkinCategory* out) {
  if (!j.is_string()) return false;
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (j.get<std::string>() == SkinCategoryName(static_cast<SkinCategory>(c))) {
      *out = static_cast<SkinCategory>(c);
      return true;
    }
  return false;
}

// A missing key and a value that is not a string both give an empty string, which lets Parse treat
// them alike as lacking.
std::string StringField(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One row of the fallback tables. The first row of each table becomes its group's default, so row
// order matters. The colour already carries its alpha byte, unlike the "#rrggbb" form in the file.
struct BuiltIn {
  const char* id;
  const char* part;
  const char* zh;
  const char* en;
  uint32_t color;
};

// The catalogue the game falls back on when content/skins.json is unusable.
const BuiltIn kHeads[] = {{"head_default", "head.default", "短发", "Short hair", 0xf5c7a0ffu},
                          {"head_cap", "head.cap", "棒球帽", "Cap", 0xe5484dffu},
                          {"head_hard_hat", "head.hard_hat", "安全帽", "Hard hat", 0xffc53dffu},
                          {"head_beanie", "head.beanie", "毛线帽", "Beanie", 0x3d8bffffu},
                          {"head_long_hair", "head.long_hair", "长发", "Long hair", 0x8a5a2bffu},
                          {"head_cowboy_hat", "head.cowboy_hat", "牛仔帽", "Cowboy hat", 0xb07a3fffu},
                          {"head_headphones", "head.headphones", "耳机", "Headphones", 0x2b2f3affu},
                          {"head_mohawk", "head.mohawk", "莫西干头", "Mohawk", 0x3ccf6effu}};
const BuiltIn kTorsos[] = {{"torso_default", "torso.default", "T恤", "T-shirt", 0x2f7fd8ffu},
                           {"torso_vest", "torso.vest", "反光背心", "Safety vest", 0xff8a1fffu},
                           {"torso_overalls", "torso.overalls", "背带工装", "Overalls", 0x4767a8ffu},
                           {"torso_hoodie", "torso.hoodie", "连帽衫", "Hoodie", 0x9b59d0ffu},
                           {"torso_tank_top", "torso.tank_top", "背心", "Tank top", 0xf2f2f2ffu},
                           {"torso_jacket", "torso.jacket", "夹克", "Jacket", 0x5a3d2bffu},
                           {"torso_plaid", "torso.plaid", "格子衫", "Plaid shirt", 0xc8343affu}};
const BuiltIn kPants[] = {{"pants_default", "pants.default", "长裤", "Trousers", 0x33405cffu},
                          {"pants_shorts", "pants.shorts", "短裤", "Shorts", 0xd9b77affu},
                          {"pants_work", "pants.work", "工装裤", "Work pants", 0x6b6f3affu},
                          {"pants_joggers", "pants.joggers", "运动裤", "Joggers", 0x5d6880ffu},
                          {"pants_overall_legs", "pants.overall_legs", "背带裤", "Overall legs", 0x4767a8ffu},
                          {"pants_camo", "pants.camo", "迷彩裤", "Camo", 0x5f7a3affu},
                          {"pants_rolled", "pants.rolled", "卷边裤", "Rolled-up", 0x3b5e9effu}};

}  // namespace

const char* SkinCategoryName(SkinCategory c) {
  switch (c) {
    case SkinCategory::Head: return "Head";
    case SkinCategory::Torso: return "Torso";
    case SkinCategory::Pants: return "Pants";
  }
  // Reached only by a value outside the enum.
  return "?";
}

// SkinData ------------------------------------------------------------------------------------

void SkinData::Load() {
  // Storing the 1 keeps the skin unlocked in later runs even if another skin has become the
  // default by then. Nothing is written when the stored value is already positive.
  if (forceUnlocked && keys::SkinData.Of(ID).Get() <= 0) keys::SkinData.Of(ID).Set(1);
  IsUnlocked = forceUnlocked || keys::SkinData.Of(ID).Get() > 0;
}

void SkinData::Unlock() {
  IsUnlocked = true;
  keys::SkinData.Of(ID).Set(1);
}

// On a forced skin this lasts only until the next Load, which stores 1 again.
void SkinData::Lock() {
  IsUnlocked = false;
  keys::SkinData.Of(ID).Set(0);
}

// The count lives only in the store, with no copy in the object, which is why the setter can be
// const.
int SkinData::SkipCount() const { return keys::SkinSkipCount.Of(ID).Get(); }
void SkinData::SetSkipCount(int n) const { keys::SkinSkipCount.Of(ID).Set(n); }

// SkinsGroup ----------------------------------------------------------------------------------

SkinData* SkinsGroup::Item(int i) const {
  return i >= 0 && i < Lenght() ? skinDatas[static_cast<size_t>(i)] : nullptr;
}

int SkinsGroup::GetUnlockedSkinsCount() const {
  return static_cast<int>(std::count_if(skinDatas.begin(), skinDatas.end(), [](const SkinData* s) { return s->IsUnlocked; }));
}

void SkinsGroup::UpdatePrice() {
  // Without this exit the upper bound below would be -1, and std::clamp is undefined when the low
  // bound exceeds the high one.
  if (prices.empty()) {
    Price = 0;
    return;
  }
  // With the seven built-in head prices, 3 unlocked skins give prices[3], 160, and all 8 are
  // clamped to index 6, 300. The forced default counts as unlocked too.
  const int rung = std::clamp(GetUnlockedSkinsCount(), 0, static_cast<int>(prices.size()) - 1);
  Price = prices[static_cast<size_t>(rung)];
}

// Skips skins already unlocked, so their state is not stored again. Price keeps its old value
// until UpdatePrice runs; the catalogue's UnlockAll does that itself.
void SkinsGroup::UnlockAll() {
  for (SkinData* s : skinDatas)
    if (!s->IsUnlocked) s->Unlock();
}

// Compares addresses, not ids. DropUnwearable relies on the -1 to tell which records no group
// holds any more.
int SkinsGroup::GetIndexOf(const SkinData* data) const {
  auto it = std::find(skinDatas.begin(), skinDatas.end(), data);
  return it == skinDatas.end() ? -1 : static_cast<int>(it - skinDatas.begin());
}

std::vector<int> SkinsGroup::GetLockedSkinsIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < Lenght(); ++i)
    if (!skinDatas[static_cast<size_t>(i)]->IsUnlocked) out.push_back(i);
  return out;
}

// SkinCatalogue -------------------------------------------------------------------------------

SkinCatalogue::SkinCatalogue() { UseDefaults(); }

// Destroys every record, so any SkinData pointer taken earlier dangles afterwards. The group
// objects themselves stay in place and are only reset.
void SkinCatalogue::Clear() {
  skins_.clear();
  for (int c = 0; c < kSkinCategoryCount; ++c) {
    groups_[static_cast<size_t>(c)] = SkinsGroup{};
    // A fresh SkinsGroup says Head, so each one needs its own category put back.
    groups_[static_cast<size_t>(c)].skinCategory = static_cast<SkinCategory>(c);
  }
  ++revision_;
}

void SkinCatalogue::UseDefaults() {
  Clear();
  auto fill = [this](SkinCategory c, const auto& table, std::vector<int> prices) {
    SkinsGroup& g = group(c);
    g.prices = std::move(prices);
    for (const BuiltIn& b : table) {
      auto s = std::make_unique<SkinData>();
      s->ID = b.id;
      s->partId = b.part;
      s->category = c;
      s->nameZh = b.zh;
      s->nameEn = b.en;
      s->color = b.color;
      // The raw pointer has to be taken before the move below, which leaves s null.
      g.skinDatas.push_back(s.get());
      skins_.push_back(std::move(s));
    }
    // front() needs at least one row in the table.
    g.defaultSkin = g.skinDatas.front();
    g.defaultSkin->forceUnlocked = true;
  };
  fill(SkinCategory::Head, kHeads, {40, 80, 120, 160, 200, 250, 300});
  fill(SkinCategory::Torso, kTorsos, {50, 100, 150, 200, 250, 300});
  fill(SkinCategory::Pants, kPants, {50, 100, 150, 200, 250, 300});
}

// On failure the catalogue is still usable, holding the built-in skins. Both outcomes replace the
// earlier records, so pointers to them must be dropped and LoadStates called again.
bool SkinCatalogue::LoadFile(const std::string& path, const Report& report) {
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, 1u << 20, &why);
  if (!text) {
    Say(report, path + ": " + why + "; the built-in skins are used");
    UseDefaults();
    return false;
  }
  return Parse(*text, path, report);
}

bool SkinCatalogue::Parse(std::string_view text, const std::string& name, const Report& report) {
  std::string error;
  std::optional<json> doc = Json::Parse(text, name, &error);
  // Always returns false, so a caller can report, fall back and leave in one statement.
  auto fail = [&](const std::string& why) {
    Say(report, why + "; the built-in skins are used");
    UseDefaults();
    return false;
  };
  if (!doc) return fail(error);
  if (!doc->is_object() || !doc->contains("groups") || !(*doc)["groups"].is_array())
    return fail(name + ": not a skin catalogue (an object with a \"groups\" list)");

  // The old catalogue goes only once the text has the right outer shape. From here on problems
  // skip a group or a record, and Parse returns true.
  Clear();
  // Shared by all groups, because GetDataByID and the stored unlock state go by id alone, without
  // the category.
  std::set<std::string> ids;
  std::array<bool, kSkinCategoryCount> seen{};
  const json& groups = (*doc)["groups"];
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const json& gj = groups[gi];
    const std::string where = name + ": groups[" + std::to_string(gi) + "]";
    SkinCategory cat;
    // The contains test must come before the lookup: operator[] on a const json object requires
    // the key to exist.
    if (!gj.is_object() || !gj.contains("category") || !ParseCategory(gj["category"], &cat)) {
      Say(report, where + ": \"category\" must be \"Head\", \"Torso\" or \"Pants\"; the group is skipped");
      continue;
    }
    if (seen[static_cast<size_t>(cat)]) {
      Say(report, where + ": a second " + SkinCategoryName(cat) + " group; it is skipped");
      continue;
    }
    SkinsGroup& g = group(cat);
    auto prices = gj.find("prices");
    bool pricesOk = prices != gj.end() && prices->is_array() && !prices->empty() && prices->size() <= kMaxPrices;
    // The type test comes first in the chain because get would throw on a string. One bad price
    // refuses the ladder, since leaving it out would shift the later rungs.
    if (pricesOk)
      for (const json& p : *prices)
        pricesOk = pricesOk && p.is_number_integer() && p.get<long long>() >= 0 && p.get<long long>() <= kMaxPrice;
    if (!pricesOk) {
      Say(report, where + ": \"prices\" must be a list of 1 to " + std::to_string(kMaxPrices) +
                      " whole gem prices from 0 to " + std::to_string(kMaxPrice) + "; the group is skipped");
      continue;
    }
    auto skins = gj.find("skins");
    if (skins == gj.end() || !skins->is_array()) {
      Say(report, where + ": no \"skins\" list; the group is skipped");
      continue;
    }
    // Marked only after prices and skins have passed, so a malformed Head group does not block a
    // good one later in the file. A group whose skins all turn out bad does block it.
    seen[static_cast<size_t>(cat)] = true;
    for (const json& p : *prices) g.prices.push_back(p.get<int>());
    for (size_t si = 0; si < skins->size(); ++si) {
      const json& sj = (*skins)[si];
      const std::string at = where + ".skins[" + std::to_string(si) + "]";
      // Counts accepted skins, not records read. The break leaves only this loop, so the default
      // is still chosen from those kept.
      if (g.skinDatas.size() >= kMaxSkinsPerGroup) {
        Say(report, at + ": more than " + std::to_string(kMaxSkinsPerGroup) + " skins in a group; the rest are skipped");
        break;
      }
      if (!sj.is_object()) {
        Say(report, at + ": not a skin record; skipped");
        continue;
      }
      auto s = std::make_unique<SkinData>();
      s->category = cat;
      s->ID = StringField(sj, "id");
      s->partId = StringField(sj, "part");
      if (auto n = sj.find("name"); n != sj.end() && n->is_object()) {
        s->nameZh = StringField(*n, "zh");
        s->nameEn = StringField(*n, "en");
      }
      if (const std::string c = StringField(sj, "color"); !c.empty()) {
        char* end = nullptr;
        // strtoul sets end only when the text has seven characters and starts with '#'; otherwise
        // end stays null and the test below fails.
        const unsigned long v = c.size() == 7 && c[0] == '#' ? std::strtoul(c.c_str() + 1, &end, 16) : 0;
        // "#f5c7a0" parses to 0xf5c7a0, and the shift and the or make it 0xf5c7a0ff, fully opaque.
        // In "#12345g" parsing stops at the g, *end is not 0, and the skin keeps its default
        // colour.
        if (end && *end == 0) s->color = static_cast<uint32_t>(v << 8 | 0xffu);
        else Say(report, at + ": \"color\" must be \"#rrggbb\"; the grey picture is used");
      }
      // Gathers all the gaps so that a record gets one message, such as: no "id", "part"; skipped.
      std::vector<std::string> lacks;
      if (s->ID.empty()) lacks.push_back("\"id\"");
      if (s->partId.empty()) lacks.push_back("\"part\"");
      if (s->nameZh.empty() || s->nameEn.empty()) lacks.push_back("\"name\" with \"zh\" and \"en\"");
      if (!lacks.empty()) {
        std::string list;
        for (size_t i = 0; i < lacks.size(); ++i) list += (i ? ", " : "") + lacks[i];
        Say(report, at + (s->ID.empty() ? "" : " (\"" + s->ID + "\")") + ": no " + list + "; skipped");
        continue;
      }
      // Comes after the check for gaps, so an incomplete record does not reserve its id.
      if (!ids.insert(s->ID).second) {
        Say(report, at + ": the id \"" + s->ID + "\" is taken by an earlier skin; skipped");
        continue;
      }
      g.skinDatas.push_back(s.get());
      skins_.push_back(std::move(s));
    }
    // Leaves defaultSkin null, so users of a group must allow for having no default.
    if (g.skinDatas.empty()) continue;
    const std::string wanted = StringField(gj, "default");
    // An absent "default" gives an empty string, which matches nothing because accepted ids are
    // not empty.
    for (SkinData* s : g.skinDatas)
      if (s->ID == wanted) g.defaultSkin = s;
    if (!g.defaultSkin) {
      g.defaultSkin = g.skinDatas.front();
      Say(report, where + (wanted.empty() ? ": no \"default\"" : ": the default \"" + wanted + "\" is not one of its skins") +
                      "; \"" + g.defaultSkin->ID + "\" is the default");
    }
    g.defaultSkin->forceUnlocked = true;
  }
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (group(static_cast<SkinCategory>(c)).skinDatas.empty())
      Say(report, name + ": no " + std::string(SkinCategoryName(static_cast<SkinCategory>(c))) + " skins");
  return true;
}

// Works in two stages: each group is cut and given a new default if needed, then the records no
// group lists are destroyed. Callers must let go of pointers to dropped skins.
int SkinCatalogue::DropUnwearable(const SkinWearer& wearer, const Report& report) {
  int dropped = 0;
  for (SkinsGroup& g : groups_) {
    // Keeps slot order on both sides. If the body lacks only the cap, default, cap, beanie becomes
    // default, beanie, cap, with keep pointing at cap.
    auto keep = std::stable_partition(g.skinDatas.begin(), g.skinDatas.end(),
                                      [&](const SkinData* s) { return wearer.HasPart(s->category, s->partId); });
    for (auto it = keep; it != g.skinDatas.end(); ++it) {
      Say(report, "skin \"" + (*it)->ID + "\": the character has no " + SkinCategoryName(g.skinCategory) +
                      " look \"" + (*it)->partId + "\"; the skin is left out");
      ++dropped;
    }
    // Has to be asked before the erase, while the dropped pointers are still in the list. An empty
    // group has a null default, which is not found, so nothing is lost.
    const bool lostDefault = std::find(keep, g.skinDatas.end(), g.defaultSkin) != g.skinDatas.end();
    g.skinDatas.erase(keep, g.skinDatas.end());
    if (lostDefault) {
      g.defaultSkin = g.skinDatas.empty() ? nullptr : g.skinDatas.front();
      if (g.defaultSkin) {
        g.defaultSkin->forceUnlocked = true;
        // The new default was perhaps locked until now; Load stores it as unlocked and sets
        // IsUnlocked.
        g.defaultSkin->Load();
      }
    }
    // The count of unlocked skins may have changed either way, through drops or through the new
    // default.
    g.UpdatePrice();
  }
  if (dropped == 0) return 0;
  // This frees the records, so it must follow the messages and the searches above, which still
  // read them.
  std::erase_if(skins_, [this](const std::unique_ptr<SkinData>& s) {
    return group(s->category).GetIndexOf(s.get()) < 0;
  });
  ++revision_;
  return dropped;
}

// All states come before the prices, because a price depends on how many skins of its group are
// unlocked.
void SkinCatalogue::LoadStates() {
  for (auto& s : skins_) s->Load();
  for (SkinsGroup& g : groups_) g.UpdatePrice();
}

// Counts across all groups in the order the skins were added, so this index is not a group's slot
// index.
SkinData* SkinCatalogue::Item(int i) const {
  return i >= 0 && i < Lenght() ? skins_[static_cast<size_t>(i)].get() : nullptr;
}

SkinData* SkinCatalogue::GetDataByID(std::string_view id) const {
  for (auto& s : skins_)
    if (s->ID == id) return s.get();
  return nullptr;
}

int SkinCatalogue::GetIndexOf(const SkinData* data) const {
  for (size_t i = 0; i < skins_.size(); ++i)
    if (skins_[i].get() == data) return static_cast<int>(i);
  return -1;
}

int SkinCatalogue::GetUnlockedSkinsCount() const {
  return static_cast<int>(std::count_if(skins_.begin(), skins_.end(), [](const auto& s) { return s->IsUnlocked; }));
}

void SkinCatalogue::UnlockAll() {
  for (auto& s : skins_)
    if (!s->IsUnlocked) s->Unlock();
  for (SkinsGroup& g : groups_) g.UpdatePrice();
}

}  // namespace junk
