// Costs of the frag file for a large level: saving the registry, reading it back at start, and
// every frag looking up its record after the level loads (one lookup per frag).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "game/storage/frag_save.h"
#include "bench/temp_dir.h"

namespace {

using namespace junk;

using bench::TempDir;

// A level's registry of `n` frags with varied positions, rotations and states.
void Fill(int n) {
  std::vector<FragSaveData> list;
  list.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i)
    list.emplace_back(i * 7, Vec3(i * 0.37f, 0.12f + (i % 5) * 0.3f, -i * 0.61f), Euler(i % 90, i % 360, 0),
                      static_cast<FragSaveState>(i % 3));
  FragSaveLoad::SetRecords(std::move(list));
}

void BM_FragFileSave(benchmark::State& state) {
  TempDir dir;
  Engine engine;
  FragSaveLoad::Open(dir.path);
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FragSaveLoad::SaveData());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(FragSaveLoad::SavePath()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FragFileSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FragFileLoad(benchmark::State& state) {
  TempDir dir;
  Engine engine;
  FragSaveLoad::Open(dir.path);
  Fill(static_cast<int>(state.range(0)));
  FragSaveLoad::SaveData();
  for (auto _ : state) {
    FragSaveLoad::LoadData();
    benchmark::DoNotOptimize(FragSaveLoad::Records().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FragFileLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Load, then every frag asks for its record: the restore of a level after a start.
void BM_FragRestoreLevel(benchmark::State& state) {
  TempDir dir;
  Engine engine;
  FragSaveLoad::Open(dir.path);
  const int n = static_cast<int>(state.range(0));
  Fill(n);
  FragSaveLoad::SaveData();
  for (auto _ : state) {
    FragSaveLoad::LoadData();
    int found = 0;
    for (int i = 1; i <= n; ++i) found += FragSaveLoad::GetData(i * 7).Id != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FragRestoreLevel)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
