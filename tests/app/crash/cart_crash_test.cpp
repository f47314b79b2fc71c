// A kill while a cart drives a load to the merchant: the load was the player's, its frags are
// carried in the frag file, and on the restart they are back in the trunk once each; none is
// sold twice or lost.
//
// The first run is a forked child that plays level 3 with the bot until a cart has taken a
// load, saves as the app does when it is sent to the background, notes the cart's frags and is
// killed at a random moment of the trip (before, during or after the sale at the merchant).
// The second run opens the same folder and reports where those frags are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "app/session.h"
#include "tests/app/crash/run_child.h"
#include "tests/app/run_options.h"
#include "engine/store/files.h"
#include "game/carts/cart.h"
#include "game/coordinator/game_manager.h"
#include "game/core/save_book.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

Options LevelThree(const std::string& dir) {
  Options o = HeadlessRun(dir);
  o.level = 3;
  return o;
}

/// A cart on its way with a load the player has finished handing over.
Cart* LoadedCart(Session& s) {
  GameManager* gm = GameManager::Instance();
  FragStorage* trunk = gm ? gm->GetActorStorage() : nullptr;
  if (!trunk || trunk->IsBusy()) return nullptr;
  for (Cart* c : s.engine().FindObjectsOfType<Cart>())
    if (c->OnTrip() && c->storage && c->storage->AmountCargo() > 0) return c;
  return nullptr;
}

/// The first run: plays until a cart carries a load, saves, writes the load's ids to `idsFile`
/// and dies `killAfter` seconds of game time later.
[[noreturn]] void LoadACartAndDie(const std::string& dir, const std::string& idsFile, float killAfter) {
  Session s(LevelThree(dir));
  std::string error;
  if (!s.Init(error)) _exit(3);
  Cart* cart = nullptr;
  while (!(cart = LoadedCart(s))) {
    if (s.simulatedSeconds() > 900) _exit(6);  // the bot never used a cart
    s.Step(kDt);
  }
  s.engine().Get<SaveBook>().Save();
  std::set<int32_t> ids;
  for (const Ref<Frag>& f : cart->storage->GetFrags())
    if (f) ids.insert(f->ID);
  if (!Files::WriteAtomic(idsFile, json(ids).dump())) _exit(4);
  const double until = s.simulatedSeconds() + killAfter;
  while (s.simulatedSeconds() < until) s.Step(kDt);
  raise(SIGKILL);
  _exit(7);
}

/// The restart: once the level is up and its frags are restored, where the noted frags are.
[[noreturn]] void ReportWhereTheyAre(const std::string& dir, const std::string& idsFile, const std::string& outFile) {
  Session s(LevelThree(dir));
  std::string error;
  if (!s.Init(error)) _exit(3);
  while (!LevelUp(s) && s.simulatedSeconds() < 60) s.Step(kDt);
  for (int i = 0; i < 120; ++i) s.Step(kDt);  // restored frags fly into the trunk
  std::ifstream in(idsFile);
  const std::set<int32_t> ids = json::parse(in).get<std::set<int32_t>>();
  std::map<int32_t, int> alive;
  for (Frag* f : s.engine().FindObjectsOfType<Frag>())
    if (ids.count(f->ID)) ++alive[f->ID];
  std::set<int32_t> carried;
  bool full = false;
  if (auto* trunk = dynamic_cast<Trunk*>(GameManager::Instance()->GetActorStorage())) {
    for (const Ref<Frag>& f : trunk->GetFrags())
      if (f) carried.insert(f->ID);
    FragStorage* mini = trunk->MiniCart();
    if (mini)
      for (const Ref<Frag>& f : mini->GetFrags())
        if (f) carried.insert(f->ID);
    full = trunk->AmountCargo() >= trunk->MaxCargo && (!mini || mini->AmountCargo() >= mini->MaxCargo);
  }
  // What the full trunk refused stays where it is, to be picked up again.
  std::set<int32_t> collectable;
  for (Frag* f : s.engine().FindObjectsOfType<Frag>())
    if (ids.count(f->ID) && f->gameObject().CompareTag(FragTags::kCollect) && f->myCollider &&
        f->myCollider->enabled())
      collectable.insert(f->ID);
  std::set<int32_t> sold;
  for (const FragSaveData& r : FragSaveLoad::Records())
    if (ids.count(r.Id) && r.State == FragSaveState::delete_) sold.insert(r.Id);
  json out = {{"alive", json::object()}, {"carried", carried}, {"collectable", collectable}, {"full", full},
              {"sold", sold}};
  for (auto& [id, n] : alive) out["alive"][std::to_string(id)] = n;
  if (!Files::WriteAtomic(outFile, out.dump())) _exit(4);
  _exit(0);
}

TEST(CartCrash, AKillDuringACartTripNeitherLosesNorDoublesNorResellsAFrag) {
  std::mt19937 rng(7);
  // Before the cart reaches the merchant, while the load flies onto the table, and once home.
  for (float killAfter : {0.5f, std::uniform_real_distribution<float>(1.4f, 2.2f)(rng), 4.f}) {
    SCOPED_TRACE("killed " + std::to_string(killAfter) + " s into the trip");
    const std::string dir = testing::TempDir() + "junk_cart_crash_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string ids = dir + "/ids.json", out = dir + "/out.json";

    const int first = RunChild([&] { LoadACartAndDie(dir, ids, killAfter); });
    ASSERT_TRUE(WIFSIGNALED(first) && WTERMSIG(first) == SIGKILL) << "status " << first;
    const int second = RunChild([&] { ReportWhereTheyAre(dir, ids, out); });
    ASSERT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << "status " << second;

    std::ifstream idsIn(ids), outIn(out);
    const std::set<int32_t> load = json::parse(idsIn).get<std::set<int32_t>>();
    const json where = json::parse(outIn);
    ASSERT_FALSE(load.empty());
    const auto carried = where.at("carried").get<std::set<int32_t>>();
    const auto collectable = where.at("collectable").get<std::set<int32_t>>();
    for (int32_t id : load) {
      const std::string key = std::to_string(id);
      EXPECT_EQ(where.at("alive").value(key, 0), 1) << "frag " << id << " is not there exactly once";
      if (carried.count(id)) continue;
      EXPECT_TRUE(where.at("full").get<bool>()) << "frag " << id << " did not come back into a trunk with room";
      EXPECT_TRUE(collectable.count(id)) << "frag " << id << " is neither carried nor there to pick up";
    }
    EXPECT_TRUE(where.at("sold").empty()) << "a frag the saved money never paid for counts as sold";
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace junk::app
