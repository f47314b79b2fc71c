// The game's settings access: one settings store per engine, reached from anywhere through
// static helpers, so game code reads like Prefs::GetInt("level", 1).
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/store/settings_store.h"

namespace junk {

class Prefs : public EngineSystem {
 public:
  explicit Prefs(Engine& e) : EngineSystem(e) { store_.OpenInMemory(); }
  /// Runs with the other engine-level services, before anything that reads settings.
  int Order() const override { return -90; }

  /// Moves the settings to `path` (see SettingsStore::Open). Values set before the call are
  /// dropped: open the store before the game reads anything.
  bool Open(const std::string& path) { return store_.Open(path); }
  SettingsStore& store() { return store_; }

  // Static helpers on the current engine's store --------------------------------------------
  /// The current engine's store. Warning: creates the system on an engine without one; in
  /// teardown and OnDestroy paths use engine.Find<Prefs>() instead.
  static SettingsStore& Store() { return Engine::Current().Get<Prefs>().store_; }
  static int GetInt(const std::string& key, int def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0.f) { return Store().GetFloat(key, def); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return Store().GetString(key, def);
  }
  static void SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
  static void SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
  static void SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }

 private:
  SettingsStore store_;
};

}  // namespace junk
