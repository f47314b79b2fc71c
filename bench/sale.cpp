// Selling a full trunk at the merchant: the trunk's load flies into the sell place frag by
// frag, each landed frag is sold, a coin every fourth flies onto the pile, and the player
// then walks over the pile and takes every coin. One iteration is one whole sale; the
// counters give the cost of a frame while it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/coordinator/game_manager.h"
#include "game/core/layers.h"
#include "game/economy/merchant.h"
#include "game/economy/merchant_storage.h"
#include "game/economy/money3d.h"
#include "game/prefabs/level_prefabs.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"

namespace junk {
namespace {

// Stands in for the player on the walker: through IStorageHolder it hands out whatever storage it
// was given, here the trunk.
class Seller : public Component, public IStorageHolder {
 public:
  Ref<FragStorage> storage;
  FragStorage* Storage() const override { return storage.Get(); }
};

// One world serves all iterations, so sold counts, money and frag ids carry over from sale to
// sale. Callers compare against values read before a sale rather than against zero.
struct SellPlace {
  SellPlace() : engine(std::make_unique<Engine>()) {
    GameLayers::Install();
    GameObject* floor = engine->CreateObject("floor");
    floor->setLayer(GameLayers::kGround);
    floor->transform().setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({200, 1, 200});
    gm = engine->CreateObject("gm")->AddComponent<GameManager>();
    engine->Batch([&] {
      GameObject* m = engine->CreateObject("merchant");
      m->setLayer(GameLayers::kZone);
      auto* zone = m->AddComponent<BoxCollider>();
      zone->setIsTrigger(true);
      zone->setSize({4, 4, 4});
      GameObject* st = engine->CreateObject("storage", &m->transform());
      GameObject* stack = engine->CreateObject("stack", &st->transform());
      auto* ms = st->AddComponent<MerchantStorage>();
      ms->container = stack;
      merchant = m->AddComponent<Merchant>();
      merchant->storage = ms;
      // The benchmark divides the balance gain by this same 25 to count coins, so both numbers
      // must change together.
      merchant->moneyPriceInLevel = {25};
      // The first position is the pile the walker sweeps in the pick-up.
      merchant->moneyGroupPos = {{4, 0, 0}, {0, 0, 8}};
      GameObject* coin = prefabs::CoinTemplate(*engine, nullptr);
      coin->SetActive(false);
      merchant->Coin = coin;

      GameObject* w = engine->CreateObject("walker");
      w->setLayer(GameLayers::kActor);
      // Starts 30 units out, well clear of the merchant's zone, which reaches 2 units from its
      // centre; a sale begins when the benchmark moves the walker to the origin.
      w->transform().setPosition({-30, 0, 0});
      w->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* cap = w->AddComponent<CapsuleCollider>();
      cap->setRadius(0.4f);
      cap->setHeight(1.8f);
      cap->setCenter({0, 0.9f, 0});
      seller = w->AddComponent<Seller>();
      GameObject* t = engine->CreateObject("trunk", &w->transform());
      t->setLayer(GameLayers::kActor);
      t->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* tb = t->AddComponent<BoxCollider>();
      tb->setIsTrigger(true);
      tb->setSize({2, 2, 2});
      GameObject* c = engine->CreateObject("stack", &t->transform());
      c->transform().setLocalPosition({0, 1, -0.5f});
      trunk = t->AddComponent<Trunk>();
      trunk->container = c;
      // 1 << 20 is 1048576, far above the 500 frags loaded, so capacity does not limit the load.
      trunk->MaxCargo = 1 << 20;
      seller->storage = trunk;
    });
    engine->StepFrames(2);
  }

  // Creates the frags in one batch and loads them only after it closes. Ids keep counting across
  // calls: 1 to 500 for the first load, 501 to 1000 for the second.
  void Fill(int n) {
    engine->Batch([&] {
      for (int i = 0; i < n; ++i) {
        GameObject* g = engine->CreateObject("frag", trunk->Container());
        g->transform().setLocalScale({0.5f, 0.3f, 0.4f});
        g->AddComponent<MeshRenderer>(MeshKind::Box);
        Frag* f = g->AddComponent<Frag>();
        f->ID = ++nextId;
        frags.push_back(f);
      }
    });
    for (Frag* f : frags) trunk->AddFrag(f);
    // Emptied so that the next Fill does not add these frags a second time.
    frags.clear();
  }

  /// One frame, timed.
  void Frame() {
    const auto t0 = std::chrono::steady_clock::now();
    engine->Step(1.f / 60.f);
    // The elapsed time is taken before push_back runs, so growth of the vector stays out of the
    // sample.
    frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }

  std::unique_ptr<Engine> engine;
  GameManager* gm = nullptr;
  Merchant* merchant = nullptr;
  Seller* seller = nullptr;
  Trunk* trunk = nullptr;
  std::vector<Frag*> frags;
  std::vector<double> frameUs;
  int nextId = 0;
};

void BM_SellTrunkAndTakeCoins(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SellPlace place;
  double coinsTaken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    place.Fill(n);
    place.seller->transform().setPosition({0, 0, 0});
    const float before = place.gm->MoneyBalance();
    // The target builds on the running total: with 500 already sold and 500 loaded, the sale ends
    // at 1000.
    const int sold = place.merchant->soldCount + n;
    state.ResumeTiming();
    // The sale: the trunk walks in, then waits until its load is sold and the coins settle.
    for (int f = 0; f < 60 * 60 && place.merchant->soldCount < sold; ++f) place.Frame();
    for (int f = 0; f < 90; ++f) place.Frame();
    // The pick-up: back and forth over the pile until every coin is taken.
    const Vec3 pile = place.merchant->transform().position() + place.merchant->moneyGroupPos[0];
    // Stops after 1200 frames even if coins remain, so a stuck coin cannot hang the run; it shows
    // as a lower coins_taken.
    for (int f = 0; f < 60 * 20 && place.merchant->Money3DCount() > 0; ++f) {
      const float s = static_cast<float>(f % 240) / 240.f;
      // Each 240-frame pass moves x from 7 past the pile's origin to -1 at frame 120 and back,
      // while z steps through -1, 0, 1, 2 from pass to pass.
      place.seller->transform().setPosition(pile + Vec3(-1 + 8 * std::abs(s * 2 - 1), 0, -1 + (f / 240) % 4));
      place.Frame();
    }
    for (int f = 0; f < 60; ++f) place.Frame();
    state.PauseTiming();
    // A gain of 3125 means 125 coins.
    coinsTaken += (place.gm->MoneyBalance() - before) / 25.f;
    place.seller->transform().setPosition({-30, 0, 0});
    // Stepped directly, not through Frame(), so these frames leave no samples; they let the world
    // register the walker's departure before the next load.
    place.engine->StepFrames(5);
    state.ResumeTiming();
  }
  std::vector<double> us = place.frameUs;
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  state.counters["frames"] = static_cast<double>(us.size()) / static_cast<double>(state.iterations());
  state.counters["frame_mean_us"] = us.empty() ? 0 : sum / static_cast<double>(us.size());
  // Taken over the frames of all sales together: of 1000 sorted samples it reads index 990.
  state.counters["frame_p99_us"] = us.empty() ? 0 : us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["frame_max_us"] = us.empty() ? 0 : us.back();
  state.counters["coins_taken"] = coinsTaken / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SellTrunkAndTakeCoins)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace junk
