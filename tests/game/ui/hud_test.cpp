// The HUD built by its layout factory, through the headless loop: counters fed by the
// coordinator, the progress bar's star bands and catch-up line, the shop slide and its
// events, the upgrade buttons through paid and rewarded upgrades, level points and bonus
// levels, the menu column's latch, the behind offer, the booster card and the road-map cover.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "game/core/strings.h"
#include "game/core/upgrade_item.h"
#include "game/services/ads.h"
#include "game/ui/ui.h"
#include "tests/game/support/test_upgrade_lines.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Builds the real HUD and, on request, a coordinator that works on the two upgrade lines of the
// fixture. Most tests call the HUD or press its buttons, run enough frames for the animation, then
// read the widgets back.
class HudTest : public test::EngineTest, protected test::TestUpgradeLines {
 protected:
  UI* MakeHud() {
    E().Get<Strings>().Load(JUNK_CONTENT_DIR);  // the shipped texts, in Chinese
    // Created after the texts are loaded, so that its labels have their strings from the start.
    ui = UI::CreateHud(nullptr);
    Frames(1);
    return ui;
  }

  // The coordinator with a scrape line (next prices 100, 200, 400) and a trunk line (150,
  // 300), after the HUD so it finds it at start.
  void MakeManager() {
    GameObject* go = Make("GameManager");
    // Kept inactive while upgrades is filled in, so that the coordinator first runs with both
    // lines in place.
    go->SetActive(false);
    gm = go->AddComponent<GameManager>();
    gm->upgrades = {scrapeLine.get(), trunkLine.get()};
    go->SetActive(true);
    Frames(1);
  }

  // Sets an exact balance through the ordinary update. The huge withdrawal comes to rest at zero
  // and does not leave a debt, so the second call lands on v whatever the balance was before:
  // asking for 12.7 shows 12.
  void SetMoney(float v) {
    gm->UpdateMoney(-1e9f, false);
    gm->UpdateMoney(v, true);
  }

  // Reads the switched-on state of the stars from first to last, so that a test can compare the
  // whole row at once.
  std::vector<bool> Stars() const {
    std::vector<bool> on;
    for (const Ref<GameObject>& s : ui->starts) on.push_back(s->activeSelf());
    return on;
  }

  UI* ui = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(HudTest, CountersShowTruncatedBalancesAndPulse) {
  MakeHud();
  MakeManager();
  // Fractions are cut off and not rounded: 12.7 shows 12, 3.9 shows 3 and 0.99 shows 0.
  struct Case {
    float money, gem;
    const char* shownMoney;
    const char* shownGem;
  } cases[] = {{12.7f, 3.9f, "12", "3"}, {0.99f, 0.5f, "0", "0"}, {1234567.f, 42.f, "1234567", "42"}};
  for (const Case& c : cases) {
    SetMoney(c.money);
    // Emptied first for the same reason as in SetMoney, since UpdateGem adds to the balance.
    gm->UpdateGem(-1e9f);
    gm->UpdateGem(c.gem);
    EXPECT_EQ(ui->moneyText->text, c.shownMoney);
    EXPECT_EQ(ui->gemText->text, c.shownGem);
  }
  EXPECT_EQ(ui->levelText->text, std::to_string(Engine::Current().Get<LevelFlow>().Level()));

  // The panel swells to 1.3 and settles back at 1.
  Transform& panel = ui->moneyPanel->transform();
  gm->UpdateMoney(5, true);
  Frames(8);
  // Eight frames in, the swell is near its peak. The z scale stays at 1, so the panel grows in its
  // own plane.
  EXPECT_NEAR(panel.localScale().x, 1.3f, 0.02f);
  EXPECT_NEAR(panel.localScale().z, 1.f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(panel.localScale().x, 1.f, 1e-4f);
}

TEST_F(HudTest, StarsFollowTheProgressBands) {
  MakeHud();
  // The steps run on one HUD and their order matters. Going up, 0.85 lights one star, 0.95 two and
  // 1.0 three, while 0.9 itself still gives one. At 0.8 or below the stars go out. Between 0.8 and
  // 1 lit stars are kept, so 0.81 after 1.0 still shows three.
  struct Step {
    float progress;
    std::vector<bool> stars;
  } steps[] = {
      {0.85f, {true, false, false}}, {0.95f, {true, true, false}}, {1.0f, {true, true, true}},
      {0.5f, {false, false, false}}, {0.9f, {true, false, false}}, {0.8f, {false, false, false}},
      {1.0f, {true, true, true}},    {0.81f, {true, true, true}},  // a drop inside the bands keeps them
  };
  EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.progress);
    ui->UbgradeProgressBar(s.progress);
    EXPECT_EQ(Stars(), s.stars);
    // Lets the pop of a new star finish before the next value arrives.
    Frames(40);
  }
  // A popped star settles at 0.8.
  EXPECT_NEAR(ui->starts[2]->transform().localScale().x, 0.8f, 1e-3f);
}

TEST_F(HudTest, LaterStagesMoveTheLinesButNeverTheStars) {
  MakeHud();
  MakeManager();
  ui->UbgradeProgressBar(0.85f);
  ASSERT_EQ(Stars(), (std::vector<bool>{true, false, false}));
  // One star is lit by now. In the new stage 1.0 would have lit the other two and 0.2 would have
  // put the first one out, so the two values test both directions.
  gm->SetLevelStage(LevelStage::Renovation);
  for (float p : {1.0f, 0.2f}) {
    ui->UbgradeProgressBar(p);
    EXPECT_FLOAT_EQ(ui->beckProgressLine->fillAmount, p);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
  }
}

TEST_F(HudTest, MainLineCatchesUpWithTheBackLineHalfASecondLater) {
  MakeHud();
  Image* main = ui->mainProgressLine[0].Get();
  ui->UbgradeProgressBar(0.6f);
  EXPECT_FLOAT_EQ(ui->beckProgressLine->fillAmount, 0.6f);
  // 25 frames are about 0.42 s, inside the half-second wait. Twenty more make 0.75 s, when the
  // line is on its way but has not arrived.
  Frames(25);  // still waiting
  EXPECT_FLOAT_EQ(main->fillAmount, 0.f);
  Frames(20);  // catching up
  EXPECT_GT(main->fillAmount, 0.f);
  EXPECT_LT(main->fillAmount, 0.6f);
  // A new value restarts the catch-up from where the line is.
  ui->UbgradeProgressBar(0.3f);
  Frames(70);
  // The line ends at 0.3, so the catch-up towards 0.6 was given up and did not run on beside the
  // new one.
  EXPECT_FLOAT_EQ(main->fillAmount, 0.3f);
}

TEST_F(HudTest, ShopSlidesAndRaisesItsEvents) {
  MakeHud();
  int opened = 0, closed = 0;
  ScopedConnection a = ui->OnOpenShop.Subscribe([&] { ++opened; });
  ScopedConnection b = ui->OnCloseShop.Subscribe([&] { ++closed; });
  RectTransform* shop = ui->shop.Get();
  EXPECT_FALSE(ui->shopCloseDtn->activeSelf());

  ui->OpenShop();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(ui->isShopOpen);
  EXPECT_TRUE(ui->shopCloseDtn->activeSelf());
  Frames(40);
  // The panel rests at y 1100 when open and at 0 when closed.
  EXPECT_NEAR(shop->anchoredPosition.y, 1100.f, 0.5f);

  ui->CloseShop();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ui->isShopOpen);
  EXPECT_FALSE(ui->shopCloseDtn->activeSelf());
  // Stops the close part of the way: the full slide is done within 40 frames. The two asserts make
  // sure that the panel really is between its ends, as the checks that follow mean nothing
  // otherwise.
  Frames(12);
  const float midway = shop->anchoredPosition.y;
  ASSERT_GT(midway, 10.f);
  ASSERT_LT(midway, 1090.f);
  // Opening during the close slides up from where the panel is, and the close never lands.
  ui->OpenShop();
  Frames(1);
  // One frame after reopening, the panel must be a little above where it was. A slide begun again
  // from the bottom would fall below midway, and a jump to the open position would pass the upper
  // bound.
  EXPECT_GT(shop->anchoredPosition.y, midway);
  EXPECT_LT(shop->anchoredPosition.y, midway + 150.f);
  Frames(40);
  EXPECT_NEAR(shop->anchoredPosition.y, 1100.f, 0.5f);
  EXPECT_EQ(opened, 2);

  // The close button closes the shop.
  ui->shopCloseDtn->GetComponentInChildren<Button>()->onClick();
  EXPECT_EQ(closed, 2);
  Frames(40);
  EXPECT_NEAR(shop->anchoredPosition.y, 0.f, 0.5f);
}

TEST_F(HudTest, UpgradeButtonsRaiseTheirLineNames) {
  MakeHud();
  std::vector<std::string> pressed;
  ScopedConnection c = ui->OnUpgradeButtonPressed.Subscribe([&](std::string s) { pressed.push_back(s); });
  ui->btnScrapeUpgrade->onClick();
  ui->btnTrunkUpgrade->onClick();
  ui->btnScaleUpgrade->onClick();
  // These strings are how a press names its upgrade line to whoever listens, so their spelling is
  // part of the contract.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Scrape", "Trunk", "Scale"}));
}

// What one button panel shows, read from its widgets.
struct ButtonLook {
  bool interactable, priceShown, videoShown;
  Color face;
};
ButtonLook Look(const ButtonPanel& p) {
  // activeSelf reads the switch of the widget itself, so the result does not depend on whether the
  // shop above it is open.
  return {p.upgrapeBtn->interactable, p.priceText->gameObject().activeSelf(), p.objectRV->activeSelf(),
          p.btnImage->color};
}

TEST_F(HudTest, ButtonCyclesThroughPaidAndRewardedUpgrades) {
  // A one-second video ends well within the 200 frames, about 3.3 s, that the loop below allows.
  // Fill::Always makes sure that there is a video to show.
  Prefs::SetFloat(RewardedVideoService::kVideoSecondsKey, 1.f);
  RewardedVideoService::SetFill(RewardedVideoService::Fill::Always);
  Make("Ads")->AddComponent<Ads>();
  MakeHud();
  MakeManager();
  Frames(2);
  // Panel 1 belongs to the trunk line; panel 0 is the scrape line's.
  ButtonPanel& trunk = *ui->buttonPanels[1];
  const Color normal = trunk.btnColor;

  SetMoney(200);
  ui->OpenShop();
  EXPECT_EQ(trunk.levelText->text, "等级 0");
  EXPECT_EQ(trunk.priceText->text, "150");
  ButtonLook l = Look(trunk);
  EXPECT_TRUE(l.interactable && l.priceShown && !l.videoShown);  // active
  EXPECT_EQ(l.face, normal);

  ui->btnTrunkUpgrade->onClick();  // paid: 50 left, 300 next, offered for a video
  EXPECT_EQ(trunkLine->upgradeLevel, 1);
  EXPECT_EQ(trunk.levelText->text, "等级 1");
  EXPECT_EQ(trunk.priceText->text, "300");
  EXPECT_EQ(trunk.powerPersentText->text, "+5");
  l = Look(trunk);
  EXPECT_TRUE(l.interactable && !l.priceShown && l.videoShown);  // activeRV
  EXPECT_EQ(l.face, normal);

  ui->btnTrunkUpgrade->onClick();  // the video starts
  ASSERT_TRUE(E().Get<RewardedVideoService>().isShowing());
  // The limit of 200 frames makes a video that does not end fail the checks below instead of
  // hanging the test.
  for (int i = 0; i < 200 && E().Get<RewardedVideoService>().isShowing(); ++i) Frames(1);
  Frames(3);
  EXPECT_EQ(trunkLine->upgradeLevel, 2);  // rewarded
  // Still the 50 left from the paid upgrade: a rewarded level costs nothing.
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 50);
  l = Look(trunk);
  EXPECT_TRUE(!l.interactable && l.priceShown && !l.videoShown);  // inactive: the offer is used up
  // enabledButtonColor is the face of a button that cannot be pressed.
  EXPECT_EQ(l.face, trunk.enabledButtonColor);

  SetMoney(1000);
  // Works out every button's look again from the new balance. With 1000 in hand the next level can
  // be paid for, so the button shows its price and not the video.
  gm->UpgradeAllButtonState();
  l = Look(trunk);
  EXPECT_TRUE(l.interactable && l.priceShown && !l.videoShown);  // active again
  EXPECT_EQ(l.face, normal);
}

TEST_F(HudTest, PressIgnoredWhileItsVideoShows) {
  Prefs::SetFloat(RewardedVideoService::kVideoSecondsKey, 1.f);
  RewardedVideoService::SetFill(RewardedVideoService::Fill::Always);
  Make("Ads")->AddComponent<Ads>();
  MakeHud();
  MakeManager();
  Frames(2);
  // Exactly the first price of the scrape line. The paid upgrade leaves 0, so the next press can
  // go through the video alone.
  SetMoney(100);
  ui->btnScrapeUpgrade->onClick();  // paid
  ASSERT_EQ(scrapeLine->upgradeLevel, 1);
  ui->btnScrapeUpgrade->onClick();  // video
  ASSERT_TRUE(E().Get<RewardedVideoService>().isShowing());

  SetMoney(5000);  // even affordable, the press waits for the video
  ui->btnScrapeUpgrade->onClick();
  ui->btnScrapeUpgrade->onClick();
  EXPECT_EQ(scrapeLine->upgradeLevel, 1);
  // The two presses neither raised the level nor took the price, although 5000 would cover it.
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 5000);
  for (int i = 0; i < 200 && E().Get<RewardedVideoService>().isShowing(); ++i) Frames(1);
  Frames(3);
  EXPECT_EQ(scrapeLine->upgradeLevel, 2);  // only the video's level
  // The video's level arrives without touching the money given while it was showing.
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 5000);
}

TEST_F(HudTest, LevelPointsAndBonusLevels) {
  MakeHud();
  ButtonPanel& p = *ui->buttonPanels[0];
  UIUpgradePoints& points = *p.upgradePoints;
  ASSERT_EQ(points.pointsImage.size(), 10u);
  // The ten points count within a group of ten levels. Level 11 lights 1 point and 29 lights 9,
  // while 10 and 20 light the full row and not an empty one; level 0 lights none. The last lit
  // point pulses, and at level 0 that is point 9. Levels 10 and 20 also turn the button into a
  // bonus button.
  struct Case {
    int lvl;
    int lit;
    int pulsed;  // -1: none
    bool bonus;
  } cases[] = {{3, 3, 2, false}, {0, 0, 9, false}, {10, 10, 9, true}, {11, 1, 0, false}, {20, 10, 9, true}, {29, 9, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lvl);
    Frames(40);  // earlier pulses settle
    // The price text is made from the level so that it differs from row to row. With a repeated
    // price the panel would skip the update, as SamePriceTwiceChangesOnlyTheLook shows.
    p.UpdateUpgradeButtonState(c.lvl, std::to_string(100 + c.lvl), ButtnState::active, "1");
    int lit = 0;
    for (int i = 0; i < 10; ++i) {
      const bool on = points.pointsImage[i]->color == points.activeColor;
      if (i < c.lit) EXPECT_TRUE(on) << i;
      else EXPECT_FALSE(on) << i;
      lit += on;
    }
    EXPECT_EQ(lit, c.lit);
    // Eight frames catch the pulse while the point is still well above its normal size.
    Frames(8);
    if (c.pulsed >= 0) {
      EXPECT_GT(points.pointsImage[c.pulsed]->transform().localScale().y, 1.5f);
    }
    EXPECT_EQ(p.isBonusBtn, c.bonus);
    EXPECT_EQ(p.newIcon_2->activeSelf(), c.bonus);
    EXPECT_EQ(p.newIcon_1->activeSelf(), !c.bonus);
    // The bonus face replaces the normal one at full tens and must go again on the next row: 11
    // follows 10 for that reason.
    EXPECT_EQ(p.btnImage->color, c.bonus ? p.bonusButtonColor : p.btnColor);
  }
  Frames(40);
  EXPECT_EQ(points.pointsImage[9]->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(HudTest, SamePriceTwiceChangesOnlyTheLook) {
  MakeHud();
  ButtonPanel& p = *ui->buttonPanels[0];
  p.UpdateUpgradeButtonState(3, "400", ButtnState::active, "1.5");
  ASSERT_EQ(p.levelText->text, "等级 3");
  // The price text decides whether there is anything new. Level 4 and power 9 come with the old
  // "400" and are dropped, while the change to inactive still goes through.
  p.UpdateUpgradeButtonState(4, "400", ButtnState::inactive, "9");
  EXPECT_EQ(p.levelText->text, "等级 3");
  EXPECT_EQ(p.powerPersentText->text, "+1.5");
  EXPECT_FALSE(p.upgrapeBtn->interactable);
  EXPECT_EQ(p.btnImage->color, p.enabledButtonColor);
  Frames(30);
  EXPECT_NEAR(p.levelText->transform().localScale().x, 0.1f, 1e-4f);  // the label rests at 0.1
}

TEST_F(HudTest, PriorityHideBlocksOrdinaryShowsUntilAPriorityShow) {
  MakeHud();
  LeftButonGroup& g = *ui->leftButonGroup;
  auto settle = [&] { Frames(70); };
  settle();
  EXPECT_FALSE(g.gameObject().activeSelf());  // hidden from the start
  // A priority hide sets a latch that an ordinary show cannot open, as the third row shows. The
  // priority show in the fourth row opens it, and the last two rows prove that ordinary calls work
  // again afterwards. The rows share one group, so their order is part of the test.
  struct Step {
    bool show, priority, activeAfter;
  } steps[] = {{true, false, true},  {false, true, false}, {true, false, false},
               {true, true, true},   {false, false, false}, {true, false, true}};
  for (const Step& s : steps) {
    if (s.show) g.Show(s.priority);
    else g.Hide(s.priority);
    // 70 frames let the animation end. A hidden column is switched off, so the check has to wait
    // for that.
    settle();
    EXPECT_EQ(g.gameObject().activeSelf(), s.activeAfter);
    if (s.activeAfter) {
      EXPECT_NEAR(g.canvasGroup->alpha, 1.f, 1e-4f);
    }
  }
}

TEST_F(HudTest, BehindPanelOffersAndReportsTheChoice) {
  MakeHud();
  BehindPanel& bp = *ui->behindPanel;
  EXPECT_FALSE(bp.gameObject().activeSelf());
  std::vector<std::pair<std::string, bool>> reports;
  ScopedConnection a = bp.Closed.Subscribe([&](bool last) { reports.push_back({"closed", last}); });
  ScopedConnection b = bp.RVWatched.Subscribe([&](bool last) { reports.push_back({"video", last}); });
  // isLast picks both the wording of the refusal and which of the two take buttons is shown. One
  // row refuses and the other accepts, so both events are covered.
  struct Case {
    bool isLast;
    const char* loseText;
    bool take;
  } cases[] = {{true, "LOSE IT", false}, {false, "NO THANKS", true}};
  // The HUD was built with Chinese texts; the switch to English comes before the panel is opened
  // and its text compared.
  E().Get<Strings>().SetLanguage(Language::English);
  for (const Case& c : cases) {
    bp.OpenBehindPanelRV(c.isLast, 321);
    EXPECT_TRUE(bp.gameObject().activeSelf());
    EXPECT_EQ(bp.losePanelText->text, c.loseText);
    EXPECT_EQ(bp.moneyVelueText->text, "321");
    EXPECT_EQ(bp.TakeIt_1->gameObject().activeSelf(), c.isLast);
    EXPECT_EQ(bp.TakeIt_2->gameObject().activeSelf(), !c.isLast);
    Frames(25);
    EXPECT_NEAR(bp.panel->alpha, 1.f, 1e-4f);
    // Presses the take button that this offer shows; the other one is switched off.
    if (c.take) (c.isLast ? bp.TakeIt_1 : bp.TakeIt_2)->onClick();
    else bp.LoseIt->onClick();
    Frames(25);
    EXPECT_FALSE(bp.gameObject().activeSelf());
  }
  // Each offer reports once, either as closed or as watched, and passes on the isLast it was
  // opened with.
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"closed", true}, {"video", false}}));
}

TEST_F(HudTest, BoosterCardGoesAwayWhenItsTimeRunsOutOrOnTap) {
  MakeHud();
  // The true takes in inactive objects, since the card is hidden at this point.
  auto* card = ui->gameObject().GetComponentInChildren<RVBoosterNotificationUI>(true);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isShow);
  int taken = 0;
  // The connection is kept because RemoveBtnListener needs it to take this handler off again.
  Connection c = card->AddBtnListener([&] { ++taken; });
  card->Show();
  card->UpdateTime(0.4f);
  EXPECT_TRUE(card->isShow);
  EXPECT_FLOAT_EQ(card->progresLine->fillAmount, 0.4f);
  // Time just below zero ends the card. isShow falls at once, while the object stays on until the
  // slide is over.
  card->UpdateTime(-0.01f);
  EXPECT_FALSE(card->isShow);
  Frames(32);  // it slides out of its stack slot first
  EXPECT_FALSE(card->gameObject().activeSelf());

  card->Show();
  card->button->onClick();
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(card->isShow);
  card->RemoveBtnListener(c);
  // The card can be shown again after a tap. With its listener gone, the second tap leaves taken
  // at 1.
  card->Show();
  card->button->onClick();
  EXPECT_EQ(taken, 1);
}

TEST_F(HudTest, RoadMapStripShowsTheLevelsPlaceInItsStage) {
  MakeHud();
  ui->SetRodMapMaxLvl(9);
  struct Case {
    int level;
    const char* text;
    int done;  // levels of the stage already passed
  } cases[] = {{1, "1", 0}, {5, "5", 1}, {9, "9", 2}, {12, "12", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ui->ShowRoadMap(c.level);
    RoadMapUI* strip = ui->roadMap.Get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->levelText->text, c.text);
    EXPECT_EQ(strip->levelCount, c.done);
    ASSERT_EQ(strip->levelPoints.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(strip->pointCheckMark[static_cast<size_t>(i)]->activeSelf(), i < c.done) << "point " << i;
      // Passed points wear one colour, the current one another and those ahead a third. With 2
      // done, points 0 and 1 are complete, point 2 is the current one and point 3 is still ahead.
      const Color want = i < c.done ? strip->completeLvlColor : i == c.done ? strip->thisLvlColor : strip->enableLvlColor;
      EXPECT_EQ(strip->levelPoints[static_cast<size_t>(i)]->color, want) << "point " << i;
    }
    // A quarter of the line for each passed level, plus 0.15 to reach beyond the last passed
    // point: 0 done gives 0.15 and 2 done gives 0.65.
    EXPECT_FLOAT_EQ(strip->progressLine->fillAmount, static_cast<float>(c.done) / 4.f + 0.15f);
  }
}

TEST_F(HudTest, RoadMapCoversTheHudUntilTheFirstTouch) {
  MakeHud();
  ui->ShowFingerTotor();
  ui->ShowRoadMap(3);
  ui->ShowRoadMap(3);  // the coordinator asks twice on level entry
  // Ten seconds without a touch, twice the wait that follows one. The map is still up, so the wait
  // does not begin on its own.
  Frames(600);
  EXPECT_TRUE(ui->roadMap->gameObject().activeSelf());
  EXPECT_TRUE(ui->fingerTotor->activeSelf());
  EXPECT_FALSE(ui->moneyPanel->gameObject().activeSelf());
  EXPECT_FALSE(ui->ProgressBar->gameObject().activeSelf());

  // The press removes the finger hint at once and starts the countdown for the map.
  Input::Current().QueuePointerDown(0, {100, 100});
  Frames(2);
  EXPECT_FALSE(ui->fingerTotor->activeSelf());
  Input::Current().QueuePointerUp(0, {100, 100});
  Frames(60 * 5);  // the 5 s wait
  EXPECT_TRUE(ui->roadMap->gameObject().activeSelf());
  Frames(60);  // the map shrinks away and the overlay fades
  EXPECT_FALSE(ui->roadMap->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ui->roadMapGroup->alpha, 0.f);
  // The counters, the progress bar and the menu column come back once the map has gone.
  EXPECT_TRUE(ui->moneyPanel->gameObject().activeSelf());
  EXPECT_TRUE(ui->gemPanel->gameObject().activeSelf());
  EXPECT_TRUE(ui->ProgressBar->gameObject().activeSelf());
  EXPECT_TRUE(ui->leftButonGroup->gameObject().activeSelf());
}

TEST_F(HudTest, SceneKindsShowOrHideTheCounters) {
  MakeHud();
  // The house appears twice with different results because it leaves the counters as they were:
  // hidden after the road map, shown after a level. The order of the rows is therefore part of the
  // test.
  struct Step {
    SceneType scene;
    bool shown;
  } steps[] = {{SceneType::roadMap, false}, {SceneType::house, false}, {SceneType::level, true}, {SceneType::house, true}};
  for (const Step& s : steps) {
    ui->LevelChanged(s.scene);
    EXPECT_EQ(ui->moneyPanel->gameObject().activeSelf(), s.shown);
    EXPECT_EQ(ui->gemPanel->gameObject().activeSelf(), s.shown);
    EXPECT_EQ(ui->ProgressBar->gameObject().activeSelf(), s.shown);
  }
}

TEST_F(HudTest, StageIconSwitchesStarsAndFlags) {
  MakeHud();
  ui->UpdateStageIcon(2);
  EXPECT_EQ(ui->stageIcon->text, ui->stageSprites[2]);
  // The stars are switched through their common parent, so their own lit state is left alone.
  EXPECT_FALSE(ui->starts[0]->transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(ui->progressBarFlag_0->activeSelf());
  EXPECT_TRUE(ui->progressBarFlag_1->activeSelf());
  Frames(80);
  EXPECT_NEAR(ui->stageIconParent->transform().localScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(ui->ProgressBar->alpha, 1.f, 1e-4f);
  // ResetInfo undoes the stage change without a wait: the first icon, the star row and the first
  // flag are back in the same frame.
  ui->ResetInfo(7);
  EXPECT_EQ(ui->levelText->text, "7");
  EXPECT_EQ(ui->stageIcon->text, ui->stageSprites[0]);
  EXPECT_TRUE(ui->starts[0]->transform().parent()->gameObject().activeSelf());
  EXPECT_TRUE(ui->progressBarFlag_0->activeSelf());
  EXPECT_FALSE(ui->progressBarFlag_1->activeSelf());
}

TEST_F(HudTest, DimOverlayFadesAndAnEarlierFadeOutNeverSwitchesItOff) {
  MakeHud();
  Image& dark = *ui->darkView;
  ui->SetFadeView(true);
  Frames(40);
  EXPECT_TRUE(dark.enabled());
  EXPECT_NEAR(dark.color.a, 0.7f, 1e-3f);
  ui->SetFadeView(false);
  // Ten frames into a fade-out that would switch the image off when it ends.
  Frames(10);
  ui->SetFadeView(true);  // before the fade-out lands
  // Longer than the rest of the broken-off fade-out, so a switch-off left over from it would have
  // shown by now.
  Frames(60);
  EXPECT_TRUE(dark.enabled());
  EXPECT_NEAR(dark.color.a, 0.7f, 1e-3f);
  ui->SetFadeView(false);
  Frames(40);
  // A finished fade-out disables the image and does not just leave it at zero alpha.
  EXPECT_FALSE(dark.enabled());
}

}  // namespace
}  // namespace junk
