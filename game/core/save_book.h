// The save book: every key the game keeps in the settings store, with its type, the value an
// absent key reads as and what it means, and the savers that write the game's state when the
// app pauses or quits.
//
// Adding a saved key: add one row to JUNK_SAVED_KEYS (a fixed key) or JUNK_SAVED_PREFIXES (a
// key composed of a prefix and a number or name), then read and write it through the typed
// constant the row makes in `keys::`:
//
//   keys::LevelStage.Get()            the stored int, or 0 when absent
//   keys::Money.Set(12.5f)            written (and committed) at once
//   keys::GemPos.Of(2, 0).Has()       "gem20"
//
// Adding a saver: SaveBook::AddSaver returns the connection that keeps it registered; hold it in
// a ScopedConnection member so a saver leaves with its owner.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/store/prefs.h"

namespace junk {

enum class SavedType { Int, Float, String, Flag };

// X(constant name, C++ type, key, value when absent, meaning). Flags are tested by presence.
#define JUNK_SAVED_KEYS(X)                                                                                  \
  X(Money, float, "Game.Currency.Money", 0.f, "Money balance")                                             \
  X(Gem, float, "Game.Currency.Gem", 0.f, "Gem balance")                                                   \
  X(LevelStage, int, "LevelStage", 0, "Stage of the current level: 0 Scrape, 1 Renovation, 2 Decoration")  \
  X(BehindMoney, float, "behindMoney", 0.f, "Money value of the frags left behind when renovation began")  \
  X(RenovationMaterial, int, "renovationMaterial", 0, "Chosen renovation material: 0 free, 1 by a video")  \
  X(GroundMoneySaveCount, int, "GroundMoneySaveCount", 0, "Money bundles lying at the merchant")           \
  X(PlayerPosX, float, "Player.pos_x", 0.f, "The player's x at the last save")                             \
  X(PlayerPosZ, float, "Player.pos_z", 0.f, "The player's z at the last save")                             \
  X(FrgasCount, int, "frgasCount", 0, "Frags in the left-behind bunch")                                    \
  X(MonryCountCollect, int, "monryCountCollect", 0, "Money bundles the left-behind bunch is worth")         \
  X(GemCount, int, "gemCount", 0, "Gems lying in the level")                                               \
  X(MiniCartTaken, int, "MiniCartTaken", 0, "The mini cart has been activated (flag)")                     \
  X(ScrapeCarRVFreeOneTime, int, "ScrapeCarRV_freeOneTime", 0, "When 1, the assist car also comes on level 1") \
  X(CarArriveFirstTime, int, "CarArriveFirstTime", 0, "The assist car has arrived once (flag)")            \
  X(BoxIndex, int, "Box_Index", -1, "Frag box being emptied")                                              \
  X(BoxFragsCount, int, "Box_FragsCount", 0, "Tiles carried from that box")                                \
  X(DecorBoxCount, int, "DecorBoxCount", 0, "Decoration boxes carried")                                    \
  X(Level, int, "level", 1, "Current level number")                                                        \
  X(IsInHouseScene, int, "isInHouseScene", 0, "1 while the house is the content scene")                    \
  X(HouseRoomsUnlocked, int, "House.RoomsUnlocked", 0, "Unlock index of the last house room unlocked")             \
  X(RMLastLocation, int, "RM_lastLocation", 0, "Road map: the last location")                              \
  X(RMThisLocation, int, "RM_thisLocation", 0, "Road map: this location")                                  \
  X(RMNextLocation, int, "RM_nextLocation", 0, "Road map: the next location")                              \
  X(CustomerLast, int, "customer_last", 0, "Road map: the last customer")                                  \
  X(CustomerThis, int, "customer_this", 0, "Road map: this level's customer, worn by the merchant")         \
  X(CustomerNext, int, "customer_next", 0, "Road map: the next customer")                                  \
  X(UniqueLevelStart, int, "UniqueLevelStart", 0, "Last level whose start was reported")                   \
  X(TutorPlayTime, float, "Analytics.TutorPlayTime", 0.f, "Seconds played in the level for the tutorial")  \
  X(SettingsSound, int, "Settings.Sound", 1, "1 sound on, 0 off")                                          \
  X(SettingsVibro, int, "Settings.Vibro", 1, "1 vibration on, 0 off")                                      \
  X(SettingsLanguage, std::string, "Settings.Language", "", "Language code (\"zh\", \"en\"); empty: from the system") \
  X(SettingsConsent, int, "Settings.Consent", -1, "Data consent: -1 not asked yet, 0 refused, 1 given")     \
  X(SettingsCollectorUrl, std::string, "Settings.CollectorUrl", "", "Where analytics batches are sent; empty: nowhere") \
  X(SettingsAttributionKey, std::string, "Settings.AttributionKey", "", "The install-attribution service's developer key") \
  X(SettingsEventsApiKey, std::string, "Settings.EventsApiKey", "", "The event-analytics key, also sent to the collector") \
  X(SettingsStoreUrl, std::string, "Settings.StoreUrl", "https://junkyard.example/review", "The store page the review prompt opens") \
  X(SettingsPrivacyUrl, std::string, "Settings.PrivacyUrl", "https://junkyard.example/privacy", "The privacy-policy page") \
  X(SkinAvatarHead, std::string, "Skin.Avatar.Head", "", "Skin id worn on the head")                       \
  X(SkinAvatarTorso, std::string, "Skin.Avatar.Torso", "", "Skin id worn on the torso")                    \
  X(SkinAvatarPants, std::string, "Skin.Avatar.Pants", "", "Skin id worn as pants")                        \
  X(FinishTutor, int, "FinishTutor", 0, "Tested only (flag)")

// X(constant name, C++ type, prefix, value when absent, meaning): the key is the prefix followed
// by the parts given to Of(), each as decimal text or a name.
#define JUNK_SAVED_PREFIXES(X)                                                                   \
  X(UpgradeLevel, int, "Game.Upgrade.", 0, "Level of the upgrade line named after the prefix") \
  X(GemPos, float, "gem", 0.f, "Position of a lying gem: gem index, then coordinate 0 x, 1 y, 2 z") \
  X(CartTaken, int, "CartTaken", 0, "That cart has been activated (flag)")                     \
  X(DecorInPos, int, "decorInPos", 0, "A decoration is placed: level number, then sibling index") \
  X(PlayTime, float, "Analytics.PlayTime.", 0.f, "Seconds played in the stage named after the prefix") \
  X(SkinData, int, "Skin.Data_", 0, "Skin unlocked when above 0")                              \
  X(SkinSkipCount, int, "Skin.SkipCount.", 0, "Times the skin's unlock was skipped")           \
  X(TutorialIsFinised, int, "TutorialIsFinised.", 0, "That tutorial is finished (flag)")       \
  X(TutorialStepIndex, int, "TutorialStep.", 0, "Step an unfinished tutorial resumes at")     \
  X(HouseRoomStep, int, "House.Room.", 0, "Step a house room reached (0 locked ... 6 restored): its unlock index") \
  X(HouseRoomScraped, int, "House.Scraped.", 0, "Junk frags scraped off a house room's floor: its unlock index") \
  X(HouseRoomFloor, int, "House.Floor.", -1, "Floor material chosen in a house room: its unlock index")  \
  X(HouseDecorChoice, int, "House.Decor.", 0, "Furniture chosen on a house room's chooser, 1 + variant: room, '.', chooser") \
  X(HouseDecorPlaced, int, "House.Placed.", 0, "That chooser's furniture stands on its spot (flag): room, '.', chooser") \
  X(TileInPlace, int, "", 0, "A renovation tile is in place: the key is its slot's id as decimal text (1)")

namespace saved_detail {
inline void Write(const std::string& k, int v) { Prefs::SetInt(k, v); }
inline void Write(const std::string& k, float v) { Prefs::SetFloat(k, v); }
inline void Write(const std::string& k, const std::string& v) { Prefs::SetString(k, v); }
inline int Read(const std::string& k, int absent) { return Prefs::GetInt(k, absent); }
inline float Read(const std::string& k, float absent) { return Prefs::GetFloat(k, absent); }
inline std::string Read(const std::string& k, const std::string& absent) { return Prefs::GetString(k, absent); }
inline void Append(std::string& k, int part) { k += std::to_string(part); }
inline void Append(std::string& k, const std::string& part) { k += part; }
inline void Append(std::string& k, const char* part) { k += part; }
}  // namespace saved_detail

/// One key of the current engine's settings store, with the value it reads as when absent.
template <typename T> struct SavedKey {
  std::string key;
  T absent;
  T Get() const { return saved_detail::Read(key, absent); }
  void Set(const T& v) const { saved_detail::Write(key, v); }
  bool Has() const { return Prefs::HasKey(key); }
  void Delete() const { Prefs::DeleteKey(key); }
};

/// A family of keys sharing a prefix ("Game.Upgrade." + name).
template <typename T> struct SavedPrefix {
  const char* prefix;
  T absent;
  template <typename... Parts> SavedKey<T> Of(const Parts&... parts) const {
    std::string k = prefix;
    (saved_detail::Append(k, parts), ...);
    return SavedKey<T>{std::move(k), absent};
  }
};

namespace keys {
#define JUNK_KEY_CONST(name, type, key, absent, meaning) inline const SavedKey<type> name{key, absent};
#define JUNK_PREFIX_CONST(name, type, key, absent, meaning) inline constexpr SavedPrefix<type> name{key, absent};
JUNK_SAVED_KEYS(JUNK_KEY_CONST)
JUNK_SAVED_PREFIXES(JUNK_PREFIX_CONST)
#undef JUNK_KEY_CONST
#undef JUNK_PREFIX_CONST
}  // namespace keys

/// One row of the catalogue of saved keys.
struct SavedKeyInfo {
  std::string key;  // the key, or the prefix of a composed key
  SavedType type;
  bool prefix;
  std::string meaning;
};

class SaveBook : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// Every saved key and prefix, in catalogue order.
  static const std::vector<SavedKeyInfo>& Catalogue();

  /// Whether pausing or quitting the app saves; the tutorial switches it off for a while, and
  /// upgrade lines store a new level only while it is set.
  bool WillBeSaved = true;

  /// Raised by Save(): every saver writes its state now.
  Event<> SavedData;

  /// Registers a saver; it stays registered while the returned connection lives.
  [[nodiscard]] Connection AddSaver(std::function<void()> saver) { return SavedData.Subscribe(std::move(saver)); }

  /// Runs every saver, in the order they registered, as one commit.
  void Save() {
    Commit([this] { SavedData(); });
  }
  /// The app is pausing or quitting: saves while WillBeSaved is set.
  void SaveIfAllowed() {
    if (WillBeSaved) Save();
  }

  // Commits -----------------------------------------------------------------------------------
  // Some saved values rely on a file beside the store: the balance counts the frags the frag
  // file marks as sold. A commit writes those files first and the store after them, so a kill
  // at any moment leaves the store at most as far as the files: a frag whose money is saved is
  // never back on the ground. When a file cannot be written the store holds its writes in
  // memory (they are retried at the next commit) instead of getting ahead of the file.

  /// Registers the writer of a file the store relies on (`name` for messages: "the frag file");
  /// it runs first at every commit and returns false when the file could not be written (it
  /// logs why).
  [[nodiscard]] Connection AddFileWriter(std::string name, std::function<bool()> writer) {
    return fileWriters_.Subscribe([n = std::move(name), w = std::move(writer), this] {
      if (w()) return;
      filesFailed_ += (filesFailed_.empty() ? "" : ", ") + n;
    });
  }
  /// Writes the files, then runs `storeWrites` and flushes the store. A commit inside a
  /// commit only runs its writes. True when everything reached the disk.
  bool Commit(const std::function<void()>& storeWrites);
  /// Raised after a commit that reached the disk, files and store alike.
  Event<> Committed;

  /// What of this run's progress is not on disk yet: empty when everything is, else one line
  /// naming the files and how many store writes wait (for the message at exit).
  std::string Unsaved() const;

 private:
  Event<> fileWriters_;
  std::string filesFailed_;  // the files the last commit could not write, for the exit message
  bool filesBehind_ = false;
  int depth_ = 0;
};

}  // namespace junk
