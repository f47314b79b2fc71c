// The game coordinator through the headless loop: currencies from the store, the shop's
// buying flow and its affordability event, saving on pause and quit, actor switching and the
// two signs over the actor.
#include "game/coordinator/game_manager.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/gfx/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "game/bootstrap.h"
#include "game/core/position_constraint.h"
#include "game/core/upgrade_item.h"
#include "game/player/camera_controller.h"
#include "game/player/joystick.h"
#include "game/player/player.h"
#include "game/scraping/scrape.h"
#include "game/services/analytics.h"
#include "game/services/haptic.h"
#include "game/ui/ui.h"
#include "tests/game/support/test_upgrade_lines.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// A HUD that remembers what it was asked to show.
class RecordingUI : public UI {
 public:
  // The defaults mark a card that was not refreshed: level -1 and an empty price are values the
  // tests below do not expect from a refresh.
  struct Button {
    int lvl = -1;
    std::string price;
    ButtnState state = ButtnState::inactive;
    std::string powerAdd;
  };
  void UpdateCoins(int coins) override { coinsShown.push_back(coins); }
  void UpdateGem(int g) override { gemsShown.push_back(g); }
  void UpdateUpgradeButtonsState(int lvl, const std::string& price, ButtnState state, int index,
                                 const std::string& powerAdd) override {
    // Keeps the latest state of each card, while coins and gems keep their whole history. The
    // index must be 0 to 2: scrape, trunk, scale.
    buttons[index] = {lvl, price, state, powerAdd};
  }
  void ChangeShopToolImage(int index) override { toolImage = index; }
  std::vector<int> coinsShown, gemsShown;
  Button buttons[3];
  int toolImage = -1;
};

// An actor with its own joystick input, standing in for the walking player or the car.
class TestActor : public Component, public IGameActor, public IGameInput {
 public:
  // This actor carries no cargo, so whoever asks it for a storage gets null.
  FragStorage* Storage() const override { return nullptr; }
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  void Reposition(const Vec3& v) override { transform().setPosition(v); }
};

class GameManagerTest : public test::EngineTest, protected test::TestUpgradeLines {
 protected:
  // Builds the coordinator with a scrape line (next prices 100, 200...), a trunk line (next
  // prices 150, 300...) and a scale line; the HUD too when `withUI`.
  GameManager* MakeManager(bool withUI = true) {
    if (withUI) ui = Make("HUD")->AddComponent<RecordingUI>();
    GameObject* go = Make("GameManager");
    go->SetActive(false);  // authored fields are set before it wakes
    gm = go->AddComponent<GameManager>();
    // The order matters: a line's place here is also its button index in the HUD and its index in
    // canClickeRV, so scrape is 0, trunk 1 and scale 2.
    gm->upgrades = {scrapeLine.get(), trunkLine.get(), scaleLine.get()};
    go->SetActive(true);
    return gm;
  }

  // The trunk-full sign (with its visible child) and the not-enough-power sign (with a faded
  // sprite and a pulsing child).
  void MakeSigns() {
    // The full sign is left active, so a test that finds it hidden knows the coordinator did it.
    GameObject* full = Make("Full");
    fullChild = Make("FullSign", &full->transform());
    gm->Full = full;
    GameObject* power = Make("NotEnoughtPower");
    powerPulse = Make("Pulse", &power->transform());
    sprite = Make("Sprite", &power->transform())->AddComponent<SpriteRenderer>();
    // Starts fully transparent, so the fade-in has the whole way from 0 to 1 to go.
    sprite->color = Color(1, 1, 1, 0);
    power->SetActive(false);
    gm->notEnoughtPower = power;
  }

  // Sets an exact balance through the public call: the huge negative amount is held at 0, then v
  // is added. It works once the first frame has created the currencies. The HUD is left out, but
  // MoneyUpdate is raised for both steps, so tests that count events subscribe after calling it.
  void SetMoney(float v) {
    gm->UpdateMoney(-1e9f, false);
    gm->UpdateMoney(v, false);
  }

  GameManager* gm = nullptr;
  RecordingUI* ui = nullptr;
  GameObject* fullChild = nullptr;
  GameObject* powerPulse = nullptr;
  SpriteRenderer* sprite = nullptr;
};

// The camera rig's controller with its follow camera and the upgrade-zone view.
CameraController* MakeCameraRig(Engine& e) {
  GameObject* rig = e.CreateObject("CameraRig");
  rig->AddComponent<CameraBrain>();
  auto* follow = e.CreateObject("FollowCam")->AddComponent<VirtualCamera>();
  auto* zone = e.CreateObject("UpgradeZoneCam")->AddComponent<VirtualCamera>();
  // The zone view starts with the active priority, so a test can see it being lowered when the
  // shop closes.
  zone->priority = CameraController::kActivePriority;
  // Switched off while the controller is added, so that it wakes with both camera fields already
  // set.
  rig->SetActive(false);
  auto* cc = rig->AddComponent<CameraController>();
  cc->mainVirtualCamera = follow;
  cc->upgradeZoneCamera = zone;
  rig->SetActive(true);
  return cc;
}

TEST_F(GameManagerTest, WakingSetsFrameRateAndLoadsUpgradeLevels) {
  // A value other than 60, so the 60 checked below has to come from the coordinator waking.
  Time::setTargetFrameRate(30);
  // Stored before the coordinator is made: the levels are read while it wakes, and no frame is run
  // in this test.
  Prefs::SetInt("Game.Upgrade.Trunk", 2);
  MakeManager();
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_EQ(trunkLine->upgradeLevel, 2);
  EXPECT_EQ(scrapeLine->upgradeLevel, 0);  // absent key: level 0
  EXPECT_EQ(GameManager::Instance(), gm);
}

TEST_F(GameManagerTest, StartCreatesCurrenciesFromTheStore) {
  struct Case {
    const char* name;
    bool stored;
    float money, gem;
    int shownMoney, shownGem;
  };
  const Case cases[] = {
      {"fresh install", false, 0, 0, 0, 0},
      {"saved balances", true, 41.9f, 3.5f, 41, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine starts with an empty store, so balances from the previous case cannot leak into
    // this one. It also destroys the old coordinator and HUD; gm and ui are valid again after
    // MakeManager.
    engine = std::make_unique<Engine>();
    if (c.stored) {
      Prefs::SetFloat("Game.Currency.Money", c.money);
      Prefs::SetFloat("Game.Currency.Gem", c.gem);
    }
    MakeManager();
    std::vector<int> updates;
    // Subscribed before the first frame, because the opening balance is reported during that
    // frame.
    ScopedConnection conn = gm->wallet().MoneyUpdate.Subscribe([&](int v) { updates.push_back(v); });
    EXPECT_FALSE(gm->wallet().money());  // nothing exists before the first frame
    Frames(1);
    ASSERT_NE(gm->wallet().money(), nullptr);
    ASSERT_NE(gm->wallet().gem(), nullptr);
    EXPECT_EQ(gm->wallet().money()->Name(), "Money");
    EXPECT_EQ(gm->wallet().gem()->Name(), "Gem");
    EXPECT_FLOAT_EQ(gm->MoneyBalance(), c.money);
    EXPECT_FLOAT_EQ(gm->GemBalance(), c.gem);
    // Exactly one report, with the fraction cut off: 41.9 is announced and shown as 41, and 3.5
    // gems as 3.
    EXPECT_EQ(updates, std::vector<int>{c.shownMoney});
    EXPECT_EQ(ui->coinsShown, std::vector<int>{c.shownMoney});
    EXPECT_EQ(ui->gemsShown, std::vector<int>{c.shownGem});
  }
}

TEST_F(GameManagerTest, MoneyNeverGoesNegativeAndEventsCarryTruncatedBalance) {
  struct Case {
    float start, add;
    bool updateUI;
    float balance;
    int event;
  };
  const Case cases[] = {
      {10, -25, true, 0, 0},      // spending more than the balance leaves 0
      {10, 2.9f, true, 12.9f, 12},  // truncated, not rounded
      {0.5f, -0.2f, false, 0.3f, 0},
      {7, 0, true, 7, 7},
  };
  MakeManager();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
    SetMoney(c.start);
    // The first frame has already shown the opening balance, so the history is emptied before the
    // change under test.
    ui->coinsShown.clear();
    std::vector<int> updates;
    // Subscribed after SetMoney, whose own two changes would otherwise be counted as well.
    ScopedConnection conn = gm->wallet().MoneyUpdate.Subscribe([&](int v) { updates.push_back(v); });
    gm->UpdateMoney(c.add, c.updateUI);
    EXPECT_NEAR(gm->MoneyBalance(), c.balance, 1e-5);
    EXPECT_EQ(updates, std::vector<int>{c.event});
    // The flag governs just the HUD; the event above is expected in both cases. With 0.5 - 0.2 the
    // balance is 0.3, the event carries 0 and the HUD hears nothing.
    EXPECT_EQ(ui->coinsShown, c.updateUI ? std::vector<int>{c.event} : std::vector<int>{});
  }
}

TEST_F(GameManagerTest, CurrencyCallsBeforeStartChangeNothing) {
  MakeManager();
  // The currencies do not exist yet. These calls are dropped, not queued: after the first frame
  // the balances are 0, not 50 and 5.
  gm->UpdateMoney(50, true);
  gm->UpdateGem(5);
  gm->UpdateMoneyUI();
  EXPECT_TRUE(ui->coinsShown.empty());
  Frames(1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 0);
  EXPECT_FLOAT_EQ(gm->GemBalance(), 0);
}

TEST_F(GameManagerTest, EnoughMoneyToUpgradeNeedsMoreThanTheCheapestPrice) {
  MakeManager();
  Frames(1);
  // Starts as true, so the false expected at a balance of 0 has to be delivered by the event.
  bool last = true;
  ScopedConnection conn = gm->shop().EnoughMoneyToUpgrade.Subscribe([&](bool v) { last = v; });
  // The refresh comes first so that the cheapest price is up to date when the balances are
  // compared with it.
  gm->UpgradeAllButtonState();
  EXPECT_FLOAT_EQ(gm->shop().shopUbgradeMinPrise, 50);  // the scale line is the cheapest
  // The comparison is strict: 50 against a price of 50 gives false and 50.5 gives true. Buying is
  // different, since a balance equal to the price is enough there.
  const std::pair<float, bool> cases[] = {{0, false}, {49.5f, false}, {50, false}, {50.5f, true}, {500, true}};
  for (auto [m, expected] : cases) {
    SCOPED_TRACE(m);
    SetMoney(m);  // every money change checks again
    EXPECT_EQ(last, expected);
  }
}

TEST_F(GameManagerTest, ButtonRefreshShowsLevelPriceStateAndGain) {
  MakeManager();
  Frames(1);
  // 120 lies between the scrape price of 100 and the trunk price of 150, so one refresh shows both
  // an active and an inactive card.
  SetMoney(120);
  gm->UpgradeAllButtonState();
  EXPECT_EQ(ui->buttons[0].lvl, 0);
  EXPECT_EQ(ui->buttons[0].price, "100");
  EXPECT_EQ(ui->buttons[0].state, ButtnState::active);
  EXPECT_EQ(ui->buttons[0].powerAdd, "0.5");
  EXPECT_EQ(ui->buttons[1].price, "150");
  EXPECT_EQ(ui->buttons[1].state, ButtnState::inactive);
  EXPECT_EQ(ui->buttons[1].powerAdd, "5");
  // The scale card is refreshed like the others: it used to keep an empty price.
  EXPECT_EQ(ui->buttons[2].lvl, 0);
  EXPECT_EQ(ui->buttons[2].price, "50");
  EXPECT_EQ(ui->buttons[2].state, ButtnState::active);
}

TEST_F(GameManagerTest, TheScaleLineTakesPressesAgainAfterItsVideoUpgrade) {
  MakeManager();
  Frames(1);
  // Exactly the first scale price, so the purchase leaves 0 and the next press cannot be paid with
  // money.
  SetMoney(50);
  gm->OnUpgradeFromButton("Scale");  // paid; the next level is offered for a video
  ASSERT_EQ(scaleLine->upgradeLevel, 1);
  ASSERT_EQ(ui->buttons[2].state, ButtnState::activeRV);
  gm->OnUpgradeFromButton("Scale");  // short of money: the video path
  EXPECT_FALSE(gm->shop().canClickeRV[2]);

  // The refresh sets the flag again. Without it the press below would be ignored even with 10000
  // held, because a cleared flag blocks paid purchases too.
  gm->UpgradeAllButtonState();  // shop opened again, a level loaded, another upgrade...
  EXPECT_TRUE(gm->shop().canClickeRV[2]);
  SetMoney(10000);
  gm->OnUpgradeFromButton("Scale");
  EXPECT_EQ(scaleLine->upgradeLevel, 2) << "a refused press after the video used to last for the rest of the run";
}

TEST_F(GameManagerTest, PaidUpgradeTakesThePriceAndOffersTheNextForAVideo) {
  MakeManager();
  Frames(1);
  std::vector<std::string> upgraded;
  ScopedConnection conn = gm->shop().OnUpgrade.Subscribe([&](UpgradeItem& u) { upgraded.push_back(u.upgradeName); });

  SetMoney(100);  // exactly the price: bought with money
  gm->OnUpgradeFromButton("Scrape");
  EXPECT_EQ(scrapeLine->upgradeLevel, 1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 0);
  // Level and payment are stored together: a crash now cannot give the upgrade for free.
  EXPECT_EQ(Prefs::GetInt("Game.Upgrade.Scrape", 0), 1);
  // The fallback of -1 keeps a missing key from passing as a stored balance of 0.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Game.Currency.Money", -1), 0);
  EXPECT_EQ(upgraded, std::vector<std::string>{"Scrape"});
  // The next level (200) is out of reach and now offered for a video.
  EXPECT_EQ(ui->buttons[0].lvl, 1);
  // The refresh after the purchase already uses the new level: level 1 is shown with the price of
  // the step to level 2.
  EXPECT_EQ(ui->buttons[0].price, "200");
  EXPECT_EQ(ui->buttons[0].state, ButtnState::activeRV);
  EXPECT_EQ(ui->buttons[1].state, ButtnState::inactive);  // never bought: no video offer
}

TEST_F(GameManagerTest, VideoPathDisablesTheLineUntilTheNextRefresh) {
  MakeManager();
  Frames(1);
  SetMoney(150);
  gm->OnUpgradeFromButton("Trunk");  // paid
  ASSERT_EQ(trunkLine->upgradeLevel, 1);
  ASSERT_EQ(ui->buttons[1].state, ButtnState::activeRV);

  gm->OnUpgradeFromButton("Trunk");  // 300 needed, 0 held: the video path
  EXPECT_FALSE(gm->shop().canClickeRV[1]);
  EXPECT_EQ(trunkLine->upgradeLevel, 1);  // no video is loaded: nothing granted
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 0);

  // Now the money would cover the price of 300, so a refusal can come just from the cleared flag.
  SetMoney(1000);
  gm->OnUpgradeFromButton("Trunk");  // ignored while its video is pending
  EXPECT_EQ(trunkLine->upgradeLevel, 1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 1000);

  // Emptied before the refresh, so the card cannot be active for money. With the video offer spent
  // as well, inactive is what remains.
  SetMoney(0);
  gm->UpgradeAllButtonState();
  EXPECT_TRUE(gm->shop().canClickeRV[1]);
  EXPECT_EQ(ui->buttons[1].state, ButtnState::inactive);  // the video offer was used up

  SetMoney(1000);
  gm->OnUpgradeFromButton("Trunk");
  EXPECT_EQ(trunkLine->upgradeLevel, 2);
  // The second trunk step costs 300, and 1000 - 300 leaves 700.
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 700);
}

TEST_F(GameManagerTest, ButtonNamesSelectTheirLines) {
  struct Case {
    const char* info;
    int line;
  };
  // Names match exactly, including case. Anything else, such as "scale", an empty name or
  // "Magnet", falls back to the scrape line at index 0.
  const Case cases[] = {{"Scrape", 0}, {"Trunk", 1}, {"Scale", 2}, {"scale", 0}, {"", 0}, {"Magnet", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    // The upgrade lines belong to the fixture and outlive the engine. Waking on an empty store
    // puts their levels back to 0, so each case sees one purchase and nothing from the case
    // before.
    engine = std::make_unique<Engine>();
    MakeManager();
    Frames(1);
    // Enough for the first step of any line, so the name alone decides which one is bought.
    SetMoney(10000);
    gm->OnUpgradeFromButton(c.info);
    const int levels[] = {scrapeLine->upgradeLevel, trunkLine->upgradeLevel, scaleLine->upgradeLevel};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i], i == c.line ? 1 : 0) << "line " << i;
  }
}

TEST_F(GameManagerTest, ShopOpeningAndHudButtonsReachTheManager) {
  MakeManager();
  Frames(1);
  SetMoney(500);
  // Opening the shop refreshes the cards: with 500 held, the scrape price of 100 is within reach.
  ui->OnOpenShop();
  EXPECT_EQ(ui->buttons[0].state, ButtnState::active);
  // A press on the HUD takes the same path as OnUpgradeFromButton: the first trunk step costs 150,
  // so 350 of the 500 remain.
  ui->OnUpgradeButtonPressed("Trunk");
  EXPECT_EQ(trunkLine->upgradeLevel, 1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 350);
  gm->OnScrapeToolChanged(2);
  EXPECT_EQ(ui->toolImage, 2);
}

TEST_F(GameManagerTest, ClosingTheShopGivesTheViewBackToTheFollowCamera) {
  CameraController* cam = MakeCameraRig(E());
  MakeManager();
  Frames(1);
  // Set to the other mode first, so the FixedUpdate checked below has to come from closing the
  // shop.
  cam->cinemachineBrain->updateMethod = CameraBrain::UpdateMethod::LateUpdate;
  ui->OnCloseShop();
  EXPECT_EQ(cam->upgradeZoneCamera->priority, CameraController::kInactivePriority);
  EXPECT_FLOAT_EQ(cam->cinemachineBrain->defaultBlend.time, 0.5f);
  EXPECT_EQ(cam->cinemachineBrain->updateMethod, CameraBrain::UpdateMethod::FixedUpdate);
}

TEST_F(GameManagerTest, SavedDataRaisedOnPauseAndQuitOnlyWhileWillBeSaved) {
  struct Case {
    const char* name;
    bool willBeSaved;
    int action;  // 0 pause, 1 resume, 2 quit
    int raises;
  };
  const Case cases[] = {
      {"pause", true, 0, 1}, {"resume", true, 1, 0}, {"quit", true, 2, 1},
      {"pause while off", false, 0, 0}, {"quit while off", false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine = std::make_unique<Engine>();
    MakeManager();
    Frames(1);
    SetMoney(25);
    // The flag decides whether pause and quit raise SavedData at all; with it off nothing is
    // written either.
    gm->saveBook().WillBeSaved = c.willBeSaved;
    int raised = 0;
    ScopedConnection conn = gm->saveBook().SavedData.Subscribe([&] { ++raised; });
    if (c.action == 2)
      E().Quit();
    else
      E().Pause(c.action == 0);
    EXPECT_EQ(raised, c.raises);
    // The store was empty at the start of the case and SetMoney does not write to it, so the key
    // exists only if the save ran.
    EXPECT_EQ(Prefs::HasKey("Game.Currency.Money"), c.raises > 0);
    if (c.raises) {
      EXPECT_FLOAT_EQ(Prefs::GetFloat("Game.Currency.Money"), 25);
    }
  }
}

TEST_F(GameManagerTest, SavedValuesSurviveANewEngineOnTheSameStore) {
  // The process id keeps the folder apart from that of another test process running at the same
  // time.
  const std::string dir = testing::TempDir() + "gm_save_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.db";
  std::filesystem::remove(path);

  // The store must be open before the coordinator wakes, because waking reads the upgrade levels
  // from it.
  ASSERT_TRUE(E().Get<Prefs>().Open(path));
  MakeManager();
  Frames(1);
  // 400.75 less 100 for scrape and 150 for trunk leaves 150.75, the balance expected after the
  // restart; the HUD shows it as 150.
  SetMoney(400.75f);
  gm->UpdateGem(12);
  gm->OnUpgradeFromButton("Scrape");  // 100
  gm->OnUpgradeFromButton("Trunk");   // 150
  E().Quit();
  // The first engine goes before the second opens the same file. From here until the next
  // MakeManager, gm and ui point at destroyed objects.
  engine.reset();

  engine = std::make_unique<Engine>();
  ASSERT_TRUE(E().Get<Prefs>().Open(path));
  MakeManager();
  EXPECT_EQ(scrapeLine->upgradeLevel, 1);
  EXPECT_EQ(trunkLine->upgradeLevel, 1);
  EXPECT_EQ(scaleLine->upgradeLevel, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 150.75f);
  EXPECT_FLOAT_EQ(gm->GemBalance(), 12);
  EXPECT_EQ(ui->coinsShown.front(), 150);
  // The engine that has the store open is destroyed before its folder is deleted.
  engine.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(GameManagerTest, SetActorMovesJoystickCameraPoseAndFullSignToTheNewActor) {
  CameraController* cam = MakeCameraRig(E());
  MakeManager();
  MakeSigns();
  auto* stick = Make("Joystick")->AddComponent<Joystick_02>();
  gm->joystick = stick;
  Frames(1);
  auto* a = Make("Walker")->AddComponent<TestActor>();
  auto* b = Make("Car")->AddComponent<TestActor>();
  // The walker gets a place and a turn of its own and the car starts far away, so the handover of
  // the pose to the car can be seen.
  a->transform().SetPositionAndRotation(Vec3(4, 0, -2), Euler(Vec3(0, 90, 0)));
  b->transform().setPosition(Vec3(50, 0, 50));

  gm->SetActor(a);
  EXPECT_EQ(gm->GetActor(), a);
  EXPECT_EQ(a->JoyStick.Get(), stick);
  EXPECT_EQ(cam->mainVirtualCamera->follow(), &a->transform());
  EXPECT_EQ(cam->mainVirtualCamera->lookAt(), &a->transform());
  EXPECT_EQ(gm->GetActorTr(), &a->transform());
  EXPECT_TRUE(a->gameObject().activeSelf());
  ASSERT_NE(gm->FullConstraint(), nullptr);
  // The sign follows through the first source of its constraint, which has to change along with
  // the actor.
  EXPECT_EQ(gm->FullConstraint()->GetSource(0).sourceTransform.Get(), &a->gameObject());

  gm->SetActor(b);
  EXPECT_EQ(gm->GetActor(), b);
  EXPECT_FALSE(a->JoyStick);  // only the current actor reads the joystick
  EXPECT_EQ(b->JoyStick.Get(), stick);
  EXPECT_EQ(cam->mainVirtualCamera->follow(), &b->transform());
  EXPECT_FALSE(a->gameObject().activeSelf());  // the old actor leaves the scene
  // The car is moved to the walker's place and turned by the same 90 degrees, so the switch does
  // not make the player jump to where the car stood.
  EXPECT_NEAR(glm::distance(b->transform().position(), Vec3(4, 0, -2)), 0, 1e-4);
  EXPECT_NEAR(b->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(gm->FullConstraint()->GetSource(0).sourceTransform.Get(), &b->gameObject());

  // The sign hovers over the car once shown.
  gm->GetFull()->SetActive(true);
  // The car moves after the switch; one frame lets the constraint carry the sign to the new place.
  b->transform().setPosition(Vec3(9, 0, 1));
  Frames(1);
  EXPECT_NEAR(glm::distance(gm->GetFull()->transform().position(), Vec3(9, 0, 1)), 0, 1e-4);

  // Destroying the current actor without calling SetActor must leave the coordinator with no
  // actor, so callers of GetActor and GetActorTr have to expect null.
  E().Destroy(&b->gameObject());
  Frames(1);
  EXPECT_EQ(gm->GetActor(), nullptr);  // a destroyed actor is not handed out
  EXPECT_EQ(gm->GetActorTr(), nullptr);
}

TEST_F(GameManagerTest, FullSignStartsHiddenAndPulses) {
  MakeManager();
  MakeSigns();
  // The first frame hides the full sign, which MakeSigns left active, and starts both pulses.
  Frames(1);
  EXPECT_FALSE(gm->GetFull()->activeSelf());
  Frames(15);  // a quarter of a second into the pulse
  // The children keep pulsing although both parent signs are hidden. The scale grows in x while z
  // stays at 1.
  EXPECT_GT(fullChild->transform().localScale().x, 1.05f);
  EXPECT_GT(powerPulse->transform().localScale().x, 1.05f);
  EXPECT_FLOAT_EQ(fullChild->transform().localScale().z, 1);
}

TEST_F(GameManagerTest, NotEnoughPowerSignFadesInAndOutInPlaceOfTheFullSign) {
  MakeManager();
  MakeSigns();
  Frames(1);

  gm->SetActiveEnoughtIndicator(true);
  EXPECT_TRUE(gm->notEnoughtPower->activeSelf());
  // The child is hidden and not the full sign itself, so whether the trunk-full sign is on remains
  // a separate matter.
  EXPECT_FALSE(fullChild->activeSelf());
  Frames(33);  // 0.5 s and a frame
  EXPECT_NEAR(sprite->color.a, 1, 1e-4);

  gm->SetActiveEnoughtIndicator(false);
  Frames(10);  // mid-fade: still shown
  EXPECT_TRUE(gm->notEnoughtPower->activeSelf());
  EXPECT_LT(sprite->color.a, 1);
  // With the 10 frames above this makes 22, about 0.37 s. By then the fade-out has ended, the sign
  // is switched off and the child of the full sign is back.
  Frames(12);
  EXPECT_NEAR(sprite->color.a, 0, 1e-4);
  EXPECT_FALSE(gm->notEnoughtPower->activeSelf());
  EXPECT_TRUE(fullChild->activeSelf());

  // Turning it on again mid-fade cancels the pending hide.
  gm->SetActiveEnoughtIndicator(false);
  Frames(5);
  gm->SetActiveEnoughtIndicator(true);
  // 40 frames, about 0.67 s, are longer than the 22 in which the hide took effect above, so a hide
  // that was still pending would show here.
  Frames(40);
  EXPECT_TRUE(gm->notEnoughtPower->activeSelf());
  EXPECT_FALSE(fullChild->activeSelf());
}

TEST_F(GameManagerTest, SetActorMoveFreezesAndFreesThePlayer) {
  MakeManager();
  PlayerData data;
  gm->actors().playerData = &data;  // the coordinator woke with the shared record; this one instead
  // A speed other than 0 before both calls, because freezing and freeing must each reset it.
  // Otherwise a freed player would move off at the speed it had before.
  data.MoveCurrentSpeed = 9;
  gm->SetActorMove(false);
  EXPECT_FALSE(data.CanMove);
  EXPECT_EQ(data.MoveCurrentSpeed, 0);
  data.MoveCurrentSpeed = 9;
  gm->SetActorMove(true);
  EXPECT_TRUE(data.CanMove);
  EXPECT_EQ(data.MoveCurrentSpeed, 0);
}

TEST_F(GameManagerTest, ScrapedFragsGiveAtMostOneLightTickPerTenthOfASecond) {
  MakeManager();
  Frames(1);
  // Five frags in the same frame give a single tick, from the first of them.
  for (int i = 0; i < 5; ++i) gm->Scrape_OnScrapeFrag(nullptr);
  EXPECT_EQ(Haptic::Count(HapticFeedback::Light), 1);
  Frames(3);  // 0.05 s
  gm->Scrape_OnScrapeFrag(nullptr);
  EXPECT_EQ(Haptic::Count(HapticFeedback::Light), 1);
  // Seven frames after the first tick, about 0.117 s, the limit has passed. The refused call at
  // 0.05 s did not restart the wait; otherwise just 0.067 s would have gone by and this one would
  // be refused too.
  Frames(4);
  gm->Scrape_OnScrapeFrag(nullptr);
  EXPECT_EQ(Haptic::Count(HapticFeedback::Light), 2);
  Haptic::SetEnabled(false);
  // Ten frames are about 0.17 s, past the limit, so it is the switch that holds the tick back.
  Frames(10);
  gm->Scrape_OnScrapeFrag(nullptr);
  EXPECT_EQ(Haptic::Count(HapticFeedback::Light), 2);
}

TEST_F(GameManagerTest, LoadResumesALaterStageAfterASettleDelay) {
  // Stage and money are stored before the coordinator exists, as a previous run would have left
  // them.
  Prefs::SetInt("LevelStage", static_cast<int>(LevelStage::Renovation));
  Prefs::SetFloat("behindMoney", 64.5f);
  MakeManager();
  Frames(1);
  gm->Load();
  // After 10 frames, about 0.17 s, the stored money is not back yet; after 22, about 0.37 s, it
  // is. The delay has to stay between the two.
  Frames(10);
  EXPECT_FLOAT_EQ(gm->flow().BehindMoney, 0);
  Frames(12);
  EXPECT_FLOAT_EQ(gm->flow().BehindMoney, 64.5f);
}

TEST_F(GameManagerTest, DamagedStageValueReadsAsScrape) {
  MakeManager();
  // Written after the coordinator woke, so the stage is read from the store when asked for. A
  // number that is no stage, such as 7, becomes Scrape.
  Prefs::SetInt("LevelStage", 7);
  EXPECT_EQ(gm->GetLevelStage(), LevelStage::Scrape);
  gm->SetLevelStage(LevelStage::Decoration);
  // The new stage is in the store right after the call, with no save in between; Decoration is
  // stored as 2.
  EXPECT_EQ(Prefs::GetInt("LevelStage"), 2);
  EXPECT_EQ(gm->GetLevelStage(), LevelStage::Decoration);
}

TEST_F(GameManagerTest, RemoteValuesApplyWhenTheAnalyticsServiceDeliversThem) {
  MakeManager();
  Frames(1);  // no data folder: the first frame delivers the defaults
  EXPECT_EQ(gm->priceCoeff, 1.f);
  EXPECT_EQ(gm->flow().LevelStartRenovation, 2);

  Analytics& analytics = E().Get<Analytics>();
  // Both values arrive as strings. "3_6" is split at the underscore: renovation starts at level 3
  // and decoration at 6.
  analytics.OnRemoteUpdated(*RemoteConfig::Parse(R"({"priceCoeff":"1.5","UnlockRenovL":"3_6"})"));
  EXPECT_EQ(gm->priceCoeff, 1.5f) << "at once, not after a delay";
  EXPECT_EQ(gm->flow().LevelStartRenovation, 3);
  EXPECT_EQ(gm->flow().LevelStartDecoration, 6);

  // The keys are applied independently: the price factor changes to 0.5 although the start levels
  // beside it are refused.
  analytics.OnRemoteUpdated(*RemoteConfig::Parse(R"({"priceCoeff":"0.5","UnlockRenovL":"7"})"));
  EXPECT_EQ(gm->priceCoeff, 0.5f);
  EXPECT_EQ(gm->flow().LevelStartRenovation, 3) << "start levels without an underscore change nothing";
  EXPECT_EQ(gm->flow().LevelStartDecoration, 6);

  // A coordinator that starts after the delivery takes it at its start.
  GameManager* late = Make("LateManager")->AddComponent<GameManager>();
  // One frame runs the start of the new coordinator, which has to pick the values up without
  // another delivery.
  Frames(1);
  EXPECT_EQ(late->priceCoeff, 0.5f);
  EXPECT_EQ(late->flow().LevelStartRenovation, 3);
}

// The debug button's stretch of the tool head, on the player the main scene builds.
TEST(GameManagerInGame, MaxPowerBuzzesAndStretchesTheHeadOfTheCarriedTool) {
  Engine engine;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  InstallGame(engine, cfg);
  ASSERT_NE(engine.scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
  // A second of frames lets the scene start up and the tool get its model before it is looked at.
  engine.StepSeconds(1.f, 1.f / 60.f);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(gm->player, nullptr);
  Scrape* tool = gm->player->Scrape();
  ASSERT_NE(tool, nullptr);
  GameObject* model = tool->scrape.Get();
  ASSERT_NE(model, nullptr) << "the tool has a model from its first frames on";
  ASSERT_EQ(&model->transform().parent()->gameObject(), &tool->gameObject());
  // The head is the first child of the model's first child. The name is checked next, so a change
  // in the model's hierarchy shows up there.
  GameObject* head = &model->transform().GetChild(0)->GetChild(0)->gameObject();
  EXPECT_EQ(head->name(), "Head");
  const Vec3 before = head->transform().localScale();
  // If the head already had this scale, the checks after MaxPower would prove nothing.
  ASSERT_NE(before, Vec3(2.4f, 1, 1));

  // Compared as a difference, since the second of play above may already have buzzed.
  const int64_t buzzes = Haptic::Count(HapticFeedback::Medium);
  gm->MaxPower();
  EXPECT_EQ(Haptic::Count(HapticFeedback::Medium), buzzes + 1);
  EXPECT_EQ(head->transform().localScale(), Vec3(2.4f, 1, 1));
  // Another second of frames would reveal a later update that writes the old scale back.
  engine.StepSeconds(1.f, 1.f / 60.f);
  EXPECT_EQ(head->transform().localScale(), Vec3(2.4f, 1, 1)) << "it stays stretched";
}

}  // namespace
}  // namespace junk
