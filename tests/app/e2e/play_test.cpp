// Whole runs of the headless game with the autoplay bot, on the shipped content and a fresh
// data folder: the bot passes the first levels, and a run stopped in the middle of a level
// and started again on the same folder goes on from exactly where it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "game/core/run_stats.h"
#include "game/economy/merchant.h"
#include "game/core/upgrade_item.h"
#include "game/levels/level_loader.h"
#include "game/levels/truck.h"
#include "game/services/ads.h"
#include "game/ui/ui.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/frag_storage.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class PlayTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_e2e_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<Session> Start(int levels) {
    Options o = HeadlessRun(dir);
    o.levels = levels;
    return StartSession(o);
  }
  static const RunStats& Stats(Session& s) { return *s.engine().Find<RunStats>(); }
  static bool InLevel(Session& s, int n) {
    GameManager* gm = GameManager::Instance();
    return gm && Engine::Current().Get<LevelFlow>().Level() == n && s.engine().scenes().GetSceneByName("Level_" + std::to_string(n)) &&
           gm->GetActorTr() && gm->playerData->CanMove;
  }

  std::string dir;
};

TEST_F(PlayTest, TheBotPassesTheFirstThreeLevelsFromAFreshInstall) {
  auto s = Start(3);
  ASSERT_TRUE(RunUntil(*s, 1800, [&] { return Stats(*s).levelsPassed >= 3; }))
      << "passed " << Stats(*s).levelsPassed << " levels; stuck in level " << Stats(*s).currentLevel;
  EXPECT_GT(Stats(*s).upgradesBought, 0) << "the bot spends its money on upgrades";
  s->Quit();
  EXPECT_EQ(Prefs::GetInt("level", 0), 4) << "the next level is saved";
}

std::string Tags(Engine& e) {
  std::map<std::string, int> tags;
  for (Frag* f : e.FindObjectsOfType<Frag>(true))
    tags[f->gameObject().tag() + (f->gameObject().activeInHierarchy() ? "" : "(inactive)") + (f->GetComponent<Rigidbody>() ? "+rb" : "")]++;
  std::string out;
  for (auto& [t, n] : tags) out += " " + t + "=" + std::to_string(n);
  return out;
}

/// What a restart must give back.
struct Snapshot {
  int level = 0;
  float money = 0, gems = 0;
  int groundCoins = 0;
  std::map<std::string, int> upgrades;
  std::vector<FragSaveData> frags;
};

Snapshot Take() {
  Snapshot s;
  GameManager* gm = GameManager::Instance();
  s.level = Engine::Current().Get<LevelFlow>().Level();
  s.money = gm->MoneyBalance();
  s.gems = gm->GemBalance();
  if (Merchant* m = Engine::Current().FindObjectOfType<Merchant>()) s.groundCoins = m->Money3DCount();
  for (auto& u : gm->upgrades)
    if (u) s.upgrades[u->upgradeName] = u->upgradeLevel;
  s.frags = FragSaveLoad::Records();
  return s;
}

TEST_F(PlayTest, ARunStoppedInLevelTwoResumesWithItsMoneyUpgradesAndFragsAndTheBotFinishesIt) {
  Snapshot before;
  {
    auto s = Start(0);
    ASSERT_TRUE(RunUntil(*s, 900, [&] { return Stats(*s).levelsPassed >= 1 && InLevel(*s, 2); }));
    // Well into level 2: frags scraped, some lying, some sold, upgrades bought.
    const long long scraped = Stats(*s).fragsScraped, sold = Stats(*s).fragsSold;
    ASSERT_TRUE(RunUntil(*s, 300, [&] {
      return Stats(*s).fragsScraped > scraped + 80 && Stats(*s).fragsSold > sold + 20;
    }));
    before = Take();
    s->Quit();
    before.frags = FragSaveLoad::Records();  // as the quit wrote them
  }
  ASSERT_EQ(before.level, 2);
  ASSERT_FALSE(before.frags.empty());
  ASSERT_TRUE(fs::exists(dir + "/" + FragSaveLoad::kFileName));

  auto s = Start(1);
  ASSERT_TRUE(RunUntil(*s, 30, [&] { return InLevel(*s, 2); })) << "the run goes back into level 2";
  RunUntil(*s, 0.5, [] { return false; });  // the frags read their records a moment after the load
  Snapshot after = Take();
  EXPECT_EQ(after.money, before.money);
  EXPECT_EQ(after.gems, before.gems);
  EXPECT_EQ(after.upgrades, before.upgrades);
  EXPECT_EQ(after.groundCoins, before.groundCoins) << "the coins on the ground come back";
  ASSERT_EQ(after.frags.size(), before.frags.size());

  // Every frag is as it was left: sold ones gone, lying ones where they lay.
  std::map<int32_t, Frag*> live;
  for (Frag* f : s->engine().FindObjectsOfType<Frag>(true)) live[f->Id()] = f;
  int lying = 0, sold = 0;
  for (const FragSaveData& r : before.frags) {
    SCOPED_TRACE("frag " + std::to_string(r.Id));
    auto it = live.find(r.Id);
    if (r.State == FragSaveState::delete_) {
      ++sold;
      EXPECT_TRUE(it == live.end() || it->second->gameObject().IsDestroying());
    } else if (r.State == FragSaveState::idle) {
      ++lying;
      ASSERT_TRUE(it != live.end());
      EXPECT_LT(Distance(it->second->transform().position(), r.Position), 1e-3f);
      EXPECT_TRUE(it->second->CompareTag(FragTags::kCollect));
    }
  }
  EXPECT_GT(sold, 0);
  EXPECT_GT(lying + sold, 0);

  ASSERT_TRUE(RunUntil(*s, 900, [&] { return Stats(*s).levelsPassed >= 1; }))
      << "the bot finishes level 2; " << s->ProgressLine() << " remaining " << GameManager::Instance()->flow().fragsRemainingCount
      << " of " << GameManager::Instance()->flow().startFragsCount << Tags(s->engine());
  s->Quit();
  EXPECT_EQ(Prefs::GetInt("level", 0), 3);
}

}  // namespace
}  // namespace junk::app

namespace junk::app {
namespace {

// The frags left behind are priced when the offer opens at the exit; the bot answers it the way
// a player would: with a video when one can be shown, else by turning it down. Either way the
// level is left (the panel's buttons used to reach nobody, stranding the player at the exit).
TEST_F(PlayTest, TheLastOfferOfTheMoneyLeftBehindIsAnsweredAndTheLevelIsLeft) {
  struct Case {
    const char* what;
    RewardedVideoService::Fill fill;
    bool paid;
  } cases[] = {{"a video is shown: the money is paid out", RewardedVideoService::Fill::Always, true},
               {"no video: the offer is turned down", RewardedVideoService::Fill::Never, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    auto s = Start(1);
    RewardedVideoService::SetFill(c.fill);
    LevelFlow& flow = s->engine().Get<LevelFlow>();
    Truck* truck = nullptr;
    ASSERT_TRUE(RunUntil(*s, 900, [&] {
      truck = s->engine().FindObjectOfType<Truck>();
      return truck && truck->nextLevelZone && truck->nextLevelZone->activeInHierarchy();
    })) << s->ProgressLine();
    flow.BehindMoney = 1;  // stands in for the collector's price of the frags left behind
    bool offered = false;
    float moneyAtOffer = 0, behindAtOffer = 0;
    UI* ui = UI::Instance();
    ASSERT_NE(ui, nullptr);
    ScopedConnection opened = ui->BehindPanelOpening.Subscribe([&] { offered = true; });
    ScopedConnection priced = ui->BehindRVWanted.Subscribe([&](bool) {
      moneyAtOffer = GameManager::Instance()->MoneyBalance();
      behindAtOffer = flow.BehindMoney;
    });
    ASSERT_TRUE(RunUntil(*s, 300, [&] { return Stats(*s).levelsPassed >= 1; }))
        << "stranded at the exit: " << s->ProgressLine();
    EXPECT_TRUE(offered);
    if (c.paid) {
      EXPECT_GT(behindAtOffer, 0.f) << "the frags still on the cars are worth something";
      EXPECT_GE(GameManager::Instance()->MoneyBalance(), moneyAtOffer + behindAtOffer - 1.f);
    }
    s->Quit();
  }
}

}  // namespace
}  // namespace junk::app
