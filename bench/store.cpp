// Costs of saving: one settings write (committed at once), one settings read, an atomic
// JSON file save, and building a content scene of many prefab instances.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/settings_store.h"
#include "bench/temp_dir.h"

namespace {

using namespace junk;

using bench::TempDir;

// The store is declared after the folder, so it is destroyed first and the folder is removed only
// once the store is gone. Keys cycle through 64 names while the value keeps changing: iteration 70
// writes 70 to "Game.Upgrade.6".
void BM_SettingsSetInt(benchmark::State& state) {
  TempDir dir;
  SettingsStore s;
  s.Open(dir.path + "/settings.db");
  int i = 0;
  for (auto _ : state) {
    s.SetInt("Game.Upgrade." + std::to_string(i % 64), i);
    ++i;
  }
}
BENCHMARK(BM_SettingsSetInt)->Unit(benchmark::kMicrosecond);

void BM_SettingsGetInt(benchmark::State& state) {
  SettingsStore s;
  s.OpenInMemory();
  for (int i = 0; i < 500; ++i) s.SetInt("key" + std::to_string(i), i);
  const std::string key = "key250";
  // The key string is built before the loop, so the timing holds the lookup and not the
  // concatenation.
  for (auto _ : state) benchmark::DoNotOptimize(s.GetInt(key, 1));
}
BENCHMARK(BM_SettingsGetInt);

void BM_OpenStoreWith500Keys(benchmark::State& state) {
  TempDir dir;
  {
    // The inner scope destroys the filling store before the timed loop opens the same path again.
    SettingsStore s;
    s.Open(dir.path + "/settings.db");
    for (int i = 0; i < 500; ++i) s.SetString("key" + std::to_string(i), "value");
  }
  for (auto _ : state) {
    // Declared inside the loop, so each iteration pays for construction, opening, one lookup and
    // destruction.
    SettingsStore s;
    s.Open(dir.path + "/settings.db");
    benchmark::DoNotOptimize(s.HasKey("key1"));
  }
}
BENCHMARK(BM_OpenStoreWith500Keys)->Unit(benchmark::kMicrosecond);

void BM_JsonSaveAtomic(benchmark::State& state) {
  TempDir dir;
  nlohmann::json frags = nlohmann::json::array();
  // Ids start at 1 and states cycle through 0, 1 and 2: i = 4 gives id 5, state 1.
  for (int i = 0; i < state.range(0); ++i) frags.push_back({{"id", i + 1}, {"state", i % 3}});
  for (auto _ : state) Json::SaveAtomic(dir.path + "/FragsData.json", frags);
}
BENCHMARK(BM_JsonSaveAtomic)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildContentScene(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  nlohmann::json objects = nlohmann::json::array();
  // Objects lie on a grid 100 wide: i = 250 lands at x 50, z 2.
  for (int i = 0; i < state.range(0); ++i)
    objects.push_back({{"prefab", "Frag"},
                       {"position", {i % 100, 0, i / 100}},
                       {"rotation", {0, i % 360, 0}},
                       {"params", {{"id", i + 1}}},
                       {"children", {{{"name", "Mesh"}, {"scale", 0.5}}}}});
  nlohmann::json doc = {{"objects", objects}};
  for (auto _ : state) {
    Engine e;
    // The prefab callback holds the engine by reference, which works because both live within one
    // iteration.
    e.RegisterPrefab("Frag", [&e](Transform* parent, const nlohmann::json&) { return e.CreateObject("Frag", parent); });
    ContentScenes::Build(e, doc, "bench.json", "");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildContentScene)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
