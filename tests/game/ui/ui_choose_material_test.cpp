// The material choice panel in the HUD: it opens with the HUD out of the way, shows the level's
// picture, and its free button or its watched video start the renovation once and close it.
#include <gtest/gtest.h>

#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/core/strings.h"
#include "game/services/ads.h"
#include "game/ui/panel_kit.h"
#include "game/ui/ui.h"
#include "game/ui/ui_choose_material.h"
#include "tests/game/support/test_upgrade_lines.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Plays the material choice through a complete HUD: opening, fading, choosing and closing. The
// fixture builds the HUD and takes the panel from it, and tests that reach the renovation also add
// a game manager, which turns the panel's answer into a new level stage. The chosen material is
// read back from the saved key, 0 for the free one and 1 for the premium one. Time advances in
// steps of this length.
constexpr float kDt = 1.f / 60.f;

class ChooseMaterialTest : public test::EngineTest, protected test::TestUpgradeLines {
 protected:
  // The strings are loaded before the HUD is built, and one frame passes before the panel is
  // fetched.
  void SetUp() override {
    E().Get<Strings>().Load(JUNK_CONTENT_DIR);
    ui = UI::CreateHud(nullptr);
    Frames(1);
    panel = ui->uiChooseMaterial->GetComponent<UIChooseMaterial>();
    ASSERT_NE(panel, nullptr);
  }
  // The object is inactive while the upgrade lines are assigned, so the manager finds both when it
  // wakes.
  void MakeManager() {
    GameObject* go = Make("GameManager");
    go->SetActive(false);
    gm = go->AddComponent<GameManager>();
    gm->upgrades = {scrapeLine.get(), trunkLine.get()};
    go->SetActive(true);
    Frames(1);
  }
  void Seconds(float s) { E().StepSeconds(s, kDt); }
  float Alpha() const { return panel->canvasGroup->alpha; }
  LevelStage Stage() { return E().Get<LevelFlow>().GetLevelStage(); }

  UI* ui = nullptr;
  UIChooseMaterial* panel = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(ChooseMaterialTest, OpensOverAHiddenHudWithTheLevelsPictureAndFadesInOverAThirdOfASecond) {
  // Nine pictures repeat and child 0 is never the one shown: the child is (level - 1) % 9 + 1, so
  // level 10 gives 1 and level 12 gives 3.
  struct Case {
    int level, icon;
  } cases[] = {{1, 1}, {4, 4}, {9, 9}, {10, 1}, {12, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    E().Get<LevelFlow>().SetLevel(c.level);
    // The previous round left this panel hidden. Switching it on again makes the check below
    // depend on this opening.
    ui->moneyPanel->gameObject().SetActive(true);
    ui->ShowSelectMaterial();
    EXPECT_FALSE(ui->moneyPanel->gameObject().activeSelf());
    EXPECT_FALSE(ui->gemPanel->gameObject().activeSelf());
    EXPECT_FALSE(ui->ProgressBar->gameObject().activeSelf());
    EXPECT_FALSE(ui->leftButonGroup->gameObject().activeSelf());
    ASSERT_TRUE(panel->isShown());

    Transform& icons = panel->pointForMaterialsIcon->transform();
    for (int i = 0; i < icons.childCount(); ++i)
      EXPECT_EQ(icons.GetChild(i)->gameObject().activeSelf(), i == c.icon) << "child " << i;

    // Roughly halfway through the fade, hence the wide bounds. The next 0.2 s brings the total to
    // 0.35 s, past its end.
    Seconds(0.15f);
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.99f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_NEAR(panel->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_TRUE(panel_kit::Tappable(panel->smpleButton.Get()));
    EXPECT_TRUE(panel_kit::Tappable(panel->premiumButton.Get()));

    // Each round has to end closed, so that the next level opens the panel afresh.
    panel->Hide();
    Seconds(0.35f);
    EXPECT_FALSE(panel->isShown());
  }
}

TEST_F(ChooseMaterialTest, FreeButtonStartsTheRenovationWithTheFreeMaterialAndClosesInAThirdOfASecond) {
  MakeManager();
  // Starts from the premium value, so reading 0 later proves that the free button wrote it.
  keys::RenovationMaterial.Set(1);
  ui->ShowSelectMaterial();
  Seconds(0.35f);

  // Stage and key change inside the click itself; only the closing takes time.
  panel->smpleButton->onClick();
  EXPECT_EQ(Stage(), LevelStage::Renovation);
  EXPECT_EQ(keys::RenovationMaterial.Get(), 0);
  // While it fades out nothing more can be chosen.
  EXPECT_FALSE(panel_kit::Tappable(panel->premiumButton.Get()));
  Seconds(0.25f);
  EXPECT_TRUE(panel->isShown());
  EXPECT_LT(Alpha(), 0.5f);
  // 0.35 s after the click the panel is off and rests at its shrunken scale of 0.9.
  Seconds(0.1f);
  EXPECT_FALSE(panel->isShown());
  EXPECT_NEAR(panel->transform().localScale().x, 0.9f, 1e-4f);
}

TEST_F(ChooseMaterialTest, OnlyAWatchedVideoTakesThePremiumMaterial) {
  Make("Ads")->AddComponent<Ads>();
  MakeManager();
  int freeWanted = 0;
  // Counts answers from the free button, which must stay at none for the whole test.
  ScopedConnection counted = ui->FreeMaterialWanted.Subscribe([&] { ++freeWanted; });
  ui->ShowSelectMaterial();
  Seconds(0.35f);
  RewardedVideoService& videos = E().Get<RewardedVideoService>();

  // Closed before its end: no material, the choice stays open.
  panel->premiumButton->onClick();
  ASSERT_TRUE(videos.isShowing());
  // Lets the video run for a moment, so that closing it counts as an early end.
  Frames(5);
  videos.CloseVideo();
  Frames(3);
  EXPECT_EQ(Stage(), LevelStage::Scrape);
  EXPECT_TRUE(panel->isShown());
  EXPECT_TRUE(panel_kit::Tappable(panel->smpleButton.Get()));

  Seconds(0.5f);  // the next video loads
  panel->premiumButton->onClick();
  ASSERT_TRUE(videos.isShowing());
  // The limit of 600 frames makes a video that never ends fail the test instead of hanging it.
  for (int i = 0; i < 600 && videos.isShowing(); ++i) Frames(1);
  Frames(2);
  EXPECT_EQ(Stage(), LevelStage::Renovation);
  EXPECT_EQ(keys::RenovationMaterial.Get(), 1);
  // A tap on the free button as the card fades is no second answer.
  panel->smpleButton->onClick();
  EXPECT_EQ(freeWanted, 0);
  Seconds(0.35f);
  EXPECT_FALSE(panel->isShown());
}

}  // namespace
}  // namespace junk
