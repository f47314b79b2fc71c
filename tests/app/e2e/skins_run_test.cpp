// The skins screen in whole headless runs: the bot, started with the screen open, closes it and
// plays on; a skin bought in one run is still unlocked and worn in the next, and its gems stay
// spent even though the game saves its own gem balance when it quits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/session.h"
#include "engine/core/time.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/core/wallet.h"
#include "game/skins/skins_screen.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class SkinsRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_skins_e2e_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(SkinsRun, TheBotClosesTheScreenItStartsWithAndPlaysOn) {
  Options o = HeadlessRun(dir);
  o.openPanel = "skins";
  auto s = StartSession(o);
  ASSERT_TRUE(RunUntil(*s, 1, [] { return SkinsScreen::Instance() && SkinsScreen::Instance()->isOpen(); }));
  ASSERT_TRUE(RunUntil(*s, 5, [] { return !SkinsScreen::Instance()->isOpen(); })) << "the screen stays open";
  EXPECT_EQ(Engine::Current().clock().timeScale, 1.f);
  EXPECT_TRUE(RunUntil(*s, 90, [] { return Engine::Current().Get<RunStats>().fragsScraped > 0; }));
}

TEST_F(SkinsRun, ABoughtSkinIsStillUnlockedWornAndPaidForInTheNextRun) {
  std::string bought;
  {
    auto s = StartSession(HeadlessRun(dir, false));
    RunUntil(*s, 2, [] { return false; });
    Engine& e = Engine::Current();
    e.Get<Wallet>().UpdateGem(500);
    SkinsScreen* screen = SkinsScreen::Instance();
    ASSERT_NE(screen, nullptr);
    screen->Show();
    SkinSystem* system = screen->skinSystem.Get();
    const int price = e.Get<SkinsAvatar>().dataBase().group(SkinCategory::Head).Price;
    system->RandomButtonClicked();
    bought = e.Get<SkinsAvatar>().SkinDataHead()->ID;
    EXPECT_NE(bought, e.Get<SkinsAvatar>().dataBase().group(SkinCategory::Head).defaultSkin->ID);
    EXPECT_EQ(e.Get<Wallet>().GemBalance(), 500.f - static_cast<float>(price));
    screen->Hide();
    RunUntil(*s, 1, [] { return false; });
    s->Quit();
  }
  auto s = StartSession(HeadlessRun(dir, false));
  RunUntil(*s, 1, [] { return false; });
  Engine& e = Engine::Current();
  SkinsAvatar& avatar = e.Get<SkinsAvatar>();
  ASSERT_NE(avatar.SkinDataHead(), nullptr);
  EXPECT_EQ(avatar.SkinDataHead()->ID, bought);
  EXPECT_TRUE(avatar.SkinDataHead()->IsUnlocked);
  EXPECT_LT(e.Get<Wallet>().GemBalance(), 500.f);
  EXPECT_EQ(keys::Gem.Get(), e.Get<Wallet>().GemBalance());
}

}  // namespace
}  // namespace junk::app
