// Rewarded videos through the local video service: the reward's timing, early closes, the
// fill setting, duplicates and the consent panel.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/coordinator/game_manager.h"
#include "game/core/upgrade_item.h"
#include "game/services/ads.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using Fill = RewardedVideoService::Fill;

class AdsTest : public EngineTest {
 protected:
  // An Ads on its own object, started and initialised; videos last one second (60 frames).
  Ads* MakeAds(Fill fill = Fill::Always, float fillSeconds = 0) {
    Prefs::SetFloat(RewardedVideoService::kVideoSecondsKey, 1.f);
    RewardedVideoService::SetFill(fill, fillSeconds);
    Ads* ads = Make("Ads")->AddComponent<Ads>();
    Frames(2);
    return ads;
  }
  RewardedVideoService& Service() { return E().Get<RewardedVideoService>(); }
  // Steps until the showing video closes; false if it is still up after `maxFrames`.
  bool RunUntilClosed(int maxFrames = 200) {
    for (int i = 0; i < maxFrames && Service().isShowing(); ++i) Frames(1);
    return !Service().isShowing();
  }
};

TEST_F(AdsTest, WatchedVideoRewardsTwoFrameEndsAfterThePanelCloses) {
  MakeAds();
  ASSERT_TRUE(Ads::IsRewardLoaded());
  int rewards = 0;
  ASSERT_TRUE(Ads::ShowReward([&] { ++rewards; }));
  EXPECT_FALSE(Ads::IsRewardLoaded());  // the loaded video is in use

  // The panel is a full-screen canvas above the game's own, with a running countdown.
  GameObject* panel = Service().panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetComponent<Canvas>(), nullptr);
  EXPECT_EQ(panel->GetComponent<Canvas>()->sortingOrder, RewardedVideoService::kPanelSortingOrder);
  ASSERT_NE(Service().closeButton(), nullptr);
  Frames(30);
  EXPECT_TRUE(Service().isShowing());
  EXPECT_NEAR(Service().remainingSeconds(), 0.5f, 0.02f);
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(rewards, 0);  // closing frame: the first frame end is still to come
  Frames(1);
  EXPECT_EQ(rewards, 1);
  Frames(120);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(E().Find("RewardedVideo"), nullptr);  // the panel is gone
  EXPECT_TRUE(Ads::IsRewardLoaded());            // the next video was requested and loaded
}

TEST_F(AdsTest, ClosingEarlyForfeitsAndDoesNotRepeatTheLastReward) {
  MakeAds();
  int first = 0, second = 0;
  ASSERT_TRUE(Ads::ShowReward([&] { ++first; }));
  ASSERT_TRUE(RunUntilClosed());
  Frames(2);
  ASSERT_EQ(first, 1);

  ASSERT_TRUE(Ads::ShowReward([&] { ++second; }));
  Frames(20);
  Service().closeButton()->onClick();  // the player taps the close button
  EXPECT_FALSE(Service().isShowing());
  Frames(120);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(Ads::IsRewardLoaded());
}

TEST_F(AdsTest, PanelLostWithItsSceneCountsAsClosedEarly) {
  MakeAds();
  int rewards = 0;
  ASSERT_TRUE(Ads::ShowReward([&] { ++rewards; }));
  E().Destroy(Service().panel());
  Frames(120);
  EXPECT_FALSE(Service().isShowing());
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, AGameStoppedWhileAVideoShowsEndsQuietly) {
  MakeAds();
  int rewards = 0;
  ASSERT_TRUE(Ads::ShowReward([&] { ++rewards; }));
  Frames(5);
  // The engine goes with the video up: its end is not reported to listeners being torn down
  // (the debug builds stop on that).
  engine.reset();
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, NoVideoLoadedRefusesAndNeverRunsTheCallback) {
  MakeAds(Fill::Never);
  EXPECT_FALSE(Ads::IsRewardLoaded());
  int rewards = 0;
  EXPECT_FALSE(Ads::ShowReward([&] { ++rewards; }));
  EXPECT_EQ(Service().panel(), nullptr);
  Frames(300);
  EXPECT_FALSE(Ads::ShowReward([&] { ++rewards; }));
  Frames(10);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, WithoutAnAdsNothingIsShown) {
  int rewards = 0;
  EXPECT_FALSE(Ads::IsRewardLoaded());
  EXPECT_FALSE(Ads::ShowReward([&] { ++rewards; }));
  Frames(10);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, AfterSecondsFillLoadsEachVideoThatLongAfterItsRequest) {
  MakeAds(Fill::AfterSeconds, 2.f);
  int rewards = 0;
  EXPECT_FALSE(Ads::ShowReward([&] { ++rewards; }));
  Frames(100);  // about 1.7 s after the first request
  EXPECT_FALSE(Ads::IsRewardLoaded());
  Frames(25);
  ASSERT_TRUE(Ads::IsRewardLoaded());
  ASSERT_TRUE(Ads::ShowReward([&] { ++rewards; }));
  ASSERT_TRUE(RunUntilClosed());
  Frames(2);
  EXPECT_EQ(rewards, 1);
  // The next video is requested as the panel closes and again takes its two seconds.
  EXPECT_FALSE(Ads::IsRewardLoaded());
  Frames(125);
  EXPECT_TRUE(Ads::IsRewardLoaded());
}

TEST_F(AdsTest, ADamagedFillValuePlaysVideos) {
  Prefs::SetInt(RewardedVideoService::kFillKey, 42);
  Make("Ads")->AddComponent<Ads>();
  Frames(2);
  EXPECT_TRUE(Ads::IsRewardLoaded());
}

TEST_F(AdsTest, ASecondAdsRemovesItselfAndTheFirstKeepsServing) {
  Ads* first = MakeAds();
  GameObject* second = Make("Ads (scene copy)");
  second->AddComponent<Ads>();
  Frames(2);
  EXPECT_EQ(Ads::Instance(), first);
  EXPECT_EQ(E().Find("Ads (scene copy)"), nullptr);
  int rewards = 0;
  ASSERT_TRUE(Ads::ShowReward([&] { ++rewards; }));
  ASSERT_TRUE(RunUntilClosed());
  Frames(2);
  EXPECT_EQ(rewards, 1);  // one reward: the duplicate did not listen too
}

TEST_F(AdsTest, ConsentPanelShowsOnlyWhereConsentAppliesAndIsMissing) {
  struct Case {
    int applies, given;
    bool panelShown;
  } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    engine = std::make_unique<Engine>();
    Prefs::SetInt(RewardedVideoService::kConsentAppliesKey, c.applies);
    Prefs::SetInt(RewardedVideoService::kConsentGivenKey, c.given);
    GameObject* consent = Make("GDPR");
    consent->SetActive(false);
    Ads* ads = Make("Ads")->AddComponent<Ads>();
    ads->goGDPR_UI = consent;
    Frames(2);
    EXPECT_EQ(consent->activeSelf(), c.panelShown) << "applies " << c.applies << " given " << c.given;
  }
  // Accepting is remembered for the next run.
  Ads::Instance()->SetUserConsent();
  EXPECT_EQ(Prefs::GetInt(RewardedVideoService::kConsentGivenKey), 1);
}

TEST_F(AdsTest, UnitComesFromTheAuthoredFieldElseTheSetting) {
  Prefs::SetString(RewardedVideoService::kRewardedUnitKey, "unit-from-settings");
  Ads* ads = MakeAds();
  EXPECT_EQ(ads->RewardedAdUnit(), "unit-from-settings");
  ads->androidRewardID = "authored-unit";
  EXPECT_EQ(ads->RewardedAdUnit(), "authored-unit");
  // A video loaded for another unit is not this unit's video: a new request is made.
  EXPECT_FALSE(Ads::IsRewardLoaded());
  EXPECT_FALSE(Ads::ShowReward([] {}));
  EXPECT_TRUE(Ads::IsRewardLoaded());
}

TEST_F(AdsTest, ShopUpgradeForAVideoIsGrantedOnceWatchedAndCostsNothing) {
  MakeAds();
  ScrapeUpgrade scrape;
  scrape.upgradeName = "Scrape";
  scrape.upgradeDataList = {{0, 1.f}, {100, 1.5f}};
  scrape.upgradeDataDelta = {100, 1.f};
  TrunkUpgrade trunk;
  trunk.upgradeName = "Trunk";
  trunk.upgradeDataList = {{0, 10}, {150, 15}};
  trunk.upgradeDataDelta = {150, 5};
  ScrapeScaleUpgrade scale;
  scale.upgradeName = "Scale";
  scale.upgradeDataList = {{0, 0}, {50, 0}};
  scale.upgradeDataDelta = {40, 0};
  GameObject* go = Make("GameManager");
  go->SetActive(false);
  auto* gm = go->AddComponent<GameManager>();
  gm->upgrades = {&scrape, &trunk, &scale};
  go->SetActive(true);
  Frames(2);
  gm->UpgradeAllButtonState();

  gm->OnUpgradeFromButton("Trunk");  // 150 needed, nothing held: offered for a video
  ASSERT_TRUE(Service().isShowing());
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(trunk.upgradeLevel, 0);
  Frames(1);
  EXPECT_EQ(trunk.upgradeLevel, 1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 0.f);
}

}  // namespace
}  // namespace junk::test
