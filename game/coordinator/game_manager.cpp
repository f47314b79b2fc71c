#include "game/coordinator/game_manager.h"

#include "game/collectors/collector_left_frags.h"

#include "engine/tween/tween.h"
#include "game/services/analytics.h"
#include "engine/core/check.h"
#include "game/core/pointer_arrows.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/coordinator/house_offer.h"
#include "game/decoration/new_decor_pos.h"
#include "game/economy/gem.h"
#include "game/economy/merchant.h"
#include "game/economy/upgrade_shop.h"
#include "game/levels/level_loader.h"
#include "game/levels/truck.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"
#include "game/renovation/renovation_car.h"
#include "game/renovation/renovation_manager.h"
#include "game/scraping/scrape.h"
#include "game/services/ads.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/storage/frag_save.h"
#include "game/storage/frag_storage.h"
#include "game/ui/god_panel.h"
#include "game/ui/notification_manager.h"
#include "game/ui/ui.h"
#include "game/storage/trunk.h"
#include "game/vehicles/scrape_car.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk {

// Lifecycle ----------------------------------------------------------------------------------

void GameManager::Awake() {
  engine().SetSingle(this);
  Time::setTargetFrameRate(60);
  HandWiringToServices();
  for (Ref<UpgradeItem>& u : upgrades)
    if (u) u->Load();
}

void GameManager::HandWiringToServices() {
  ActorControl& a = actors();
  a.joystick = joystick;
  a.playerData = playerData;
  a.Full = Full;
  a.notEnoughtPower = notEnoughtPower;
  shop().upgrades = upgrades;
}

void GameManager::Start() {
  Engine& e = engine();
  // Again, for wiring set after the coordinator woke (the main scene's builder sets it before).
  HandWiringToServices();
  conns_ += e.scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
  if (LevelLoader* loader = LevelLoader::Instance()) {
    conns_ += loader->SceneChanged.Subscribe([this](SceneType t) { SceneChangedLevel(t); });
    conns_ += loader->OnHouseScenLoaded.Subscribe([this] { OnHouseSceneLoaded(); });
  }
  conns_ += e.Get<SaveBook>().AddSaver([this] { Save(); });

  UI* ui = UI::Instance();
  if (ui) {
    conns_ += ui->OnOpenShop.Subscribe([this] { OnShopOpened(); });
    conns_ += ui->OnCloseShop.Subscribe([this] { OnShopClose(); });
    conns_ += ui->OnUpgradeButtonPressed.Subscribe([this](std::string info) { OnUpgradeFromButton(info); });
    conns_ += ui->BehindPanelOpening.Subscribe([this] { CalculateAllFragsMoneyPrice(); });
    conns_ += ui->BehindRVWanted.Subscribe([this](bool last) { ShowBehindRV(last); });
    conns_ += ui->BehindPanelDeclined.Subscribe([this](bool last) {
      if (last) GoNextLevel();
    });
    // The material panel's answer starts the renovation.
    conns_ += ui->FreeMaterialWanted.Subscribe([this] { GetFreeMaterial(); });
    conns_ += ui->PremiumMaterialWatched.Subscribe([this] { GetPremiumMaterialRV(); });
    conns_ += ui->CameraShakeWanted.Subscribe([] {
      if (CameraController* cam = CameraController::Instance()) cam->Shake();
    });
  }
  if (GodPanel* god = GodPanel::Instance()) conns_ += god->FailFragsWanted.Subscribe([this] { FailFrags(); });

  // The HUD shows the balances the wallet reports; the shop checks what they can buy.
  Wallet& w = wallet();
  conns_ += w.MoneyShown.Subscribe([](int balance) {
    if (UI* hud = UI::Instance()) hud->UpdateCoins(balance);
  });
  conns_ += w.GemShown.Subscribe([](int balance) {
    if (UI* hud = UI::Instance()) hud->UpdateGem(balance);
  });
  conns_ += w.MoneyUpdate.Subscribe([this](int) { CheskEnoughMoneyToUpgrade(); });
  // Fake coins: the bankrupt display comes first (once), then the counter.
  conns_ += w.OnBankrupt.Subscribe([this] {
    if (UI* hud = UI::Instance()) hud->ShowBankrupt(CameraTargetPosition());
  });
  conns_ += w.FakeCoinsChanged.Subscribe([](int coins, int added) {
    if (UI* hud = UI::Instance()) hud->UpdateFakeCoins(coins, added);
  });

  // The level's stages and exit, and what the subsystems ask of the coordinator.
  LevelFlow& f = flow();
  conns_ += f.FragSold.Subscribe([this](int remaining) {
    UpdateScrapeProgress();
    // The last frag of a renovation level is sold: the way on is the renovation start zone.
    const LevelFlow& lf = flow();
    if (lf.isEnoughFrags && remaining == 0 && lf.Level() >= lf.LevelStartRenovation) ArrowShowStartRenovation();
  });
  conns_ += f.StagesDone.Subscribe([this] { OpenNextLevel(); });
  conns_ += f.StagesDone.Subscribe([this] { OfferHouseRoom(); });
  conns_ += f.ExitEntered.Subscribe([this] { EnterNextLevelTrigger(); });
  conns_ += f.FragBoxesToOpen.Subscribe([this] { OpenAllFragBoxes(); });
  ActorControl& a = actors();
  conns_ += a.ActorChanged.Subscribe([](IGameActor* actor) {
    // The pointer arrows follow the actor themselves (ArrowIndicator).
    if (CameraController* cam = CameraController::Instance()) cam->SetTarget(actor->CameraTarget());
  });
  conns_ += a.AssistCarWanted.Subscribe([this] { ScrapeCareArrive(); });

  w.Open();
  UpdateMoney(0, true);
  w.UpdateGem(0);

  a.StartSigns();
  if (Player* p = player.Get()) {
    if (class Scrape* tool = p->Scrape()) {
      conns_ += tool->FragScraping.Subscribe([this](Frag* frag) { Scrape_OnScrapeFrag(frag); });
      conns_ += tool->ScrapeToolChanged.Subscribe([this](int i) { OnScrapeToolChanged(i); });
    }
    SetActor(p);
  }

  if (ui) ui->SetRodMapMaxLvl(9);
  StartHouse();
  if (LevelLoader* loader = LevelLoader::Instance()) {
    // A run that stopped in the house comes back there (a chosen level goes to that level).
    if (isInHouseScene() && loader->startLevel <= 0 && e.Get<GameStart>().level <= 0)
      loader->LoadHouseScene(true);
    else {
      if (isInHouseScene()) keys::IsInHouseScene.Set(0);
      loader->LoadRoadMap();
    }
  }
  if (ui) {
    LevelStage stage = GetLevelStage();
    if (stage == LevelStage::Renovation) ui->UpdateStageIcon(1);
    if (stage == LevelStage::Decoration) ui->UpdateStageIcon(2);
  }

  // The remote values apply as soon as the analytics service has read them.
  conns_ += e.Get<Analytics>().OnRemoteConfig([this](const RemoteValues& v) {
    PriceCoeffUpdated(v.priceCoeff);
    Analytics& analytics = engine().Get<Analytics>();
    flow().LevelStartRenovation = analytics.LevelStartRenovation;
    flow().LevelStartDecoration = analytics.LevelStartDecoration;
  });
}

void GameManager::OnDestroy() { conns_.Clear(); }

void GameManager::OnApplicationPause(bool paused) {
  if (paused) engine().Get<SaveBook>().SaveIfAllowed();
}

void GameManager::OnApplicationQuit() { engine().Get<SaveBook>().SaveIfAllowed(); }

// Currencies -------------------------------------------------------------------------------------

void GameManager::TakeAllGems() {
  Transform* to = player ? &player->transform() : GetActorTr();
  if (!to) return;
  for (Gem* g : engine().FindObjectsOfType<Gem>()) g->Take_Game(to);
}

// Upgrades -----------------------------------------------------------------------------------------

int GameManager::NextPrice(UpgradeKind kind) const { return engine().Get<UpgradeShop>().NextPrice(kind); }

void GameManager::UpgradeAllButtonState() { engine().Get<UpgradeShop>().UpgradeAllButtonState(); }

void GameManager::CheskEnoughMoneyToUpgrade() { engine().Get<UpgradeShop>().CheskEnoughMoneyToUpgrade(); }

void GameManager::OnUpgradeFromButton(const std::string& info) { engine().Get<UpgradeShop>().OnUpgradeFromButton(info); }

void GameManager::OnShopClose() {
  // The upgrade-zone view gives the shot back to the follow camera, which tracks a physics body.
  CameraController* cam = CameraController::Instance();
  if (!cam) return;
  if (CameraBrain* brain = cam->cinemachineBrain.Get()) {
    brain->defaultBlend.time = 0.5f;
    brain->updateMethod = CameraBrain::UpdateMethod::FixedUpdate;
  }
  if (VirtualCamera* zone = cam->upgradeZoneCamera.Get()) zone->priority = CameraController::kInactivePriority;
}

void GameManager::MaxPower() {
  Haptic::ButtonHaptic();
  if (Player* p = player.Get())
    if (class Scrape* tool = p->Scrape()) tool->SetHeadScale(Vec3(2.4f, 1, 1));
}

// Scraping hooks -------------------------------------------------------------------------------------

void GameManager::Scrape_OnScrapeFrag(Frag* /*frag*/) {
  ++engine().Get<RunStats>().fragsScraped;
  Sound::Play(SoundMoment::Scrape);
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
}

void GameManager::OnScrapeToolChanged(int index) {
  if (UI* ui = UI::Instance()) ui->ChangeShopToolImage(index);
}

// Arrows -------------------------------------------------------------------------------------------------

void GameManager::ArrowShow(Transform* target) { engine().Get<PointerArrows>().ArrowShow(target); }
void GameManager::ArrowShowSellPos() { engine().Get<PointerArrows>().ArrowShowSellPos(); }
void GameManager::ArrowShowStartRenovation() { engine().Get<PointerArrows>().ArrowShowStartRenovation(); }
void GameManager::ArrowIndicatorShowNearFragBox() { engine().Get<PointerArrows>().ArrowIndicatorShowNearFragBox(); }
void GameManager::ArrowOff() { engine().Get<PointerArrows>().ArrowOff(); }

// Frag counting --------------------------------------------------------------------------------------

void GameManager::OnRemoveFrag(Frag* /*frag*/) { flow().OnRemoveFrag(); }

void GameManager::UpdateScrapeProgress() {
  UI* ui = UI::Instance();
  if (!ui || flow().startFragsCount <= 0) return;  // a level without money frags has no progress to show
  ui->UbgradeProgressBar(flow().SoldShare());
}

Merchant* GameManager::FindMerchant() {
  if (Merchant* m = merchant.Get()) return m;
  merchant = engine().FindObjectOfType<Merchant>(true);
  return merchant.Get();
}

int GameManager::GetAllFragsMoneyCount() {
  if (!FindMerchant()) return 0;
  return static_cast<int>(static_cast<float>(flow().fragsRemainingCount) / static_cast<float>(Merchant::FragEqualsMoney));
}

void GameManager::CalculateAllFragsMoneyPrice() {
  Merchant* m = FindMerchant();
  const float price = m ? m->moneyPrice : 0.f;
  LevelFlow& f = flow();
  f.BehindMoney = price * static_cast<float>(f.fragsRemainingCount) / static_cast<float>(Merchant::FragEqualsMoney);
  keys::BehindMoney.Set(f.BehindMoney);
}

// Scenes ----------------------------------------------------------------------------------------------

namespace {

// The kind of content scene a loaded scene is, by its name; the main scene (and anything else
// loaded beside it) is none of them.
bool ContentKind(const Scene& scene, SceneType& type) {
  const std::string& name = scene.name();
  if (name == LevelLoader::RoadMapSceneName) {
    type = SceneType::roadMap;
    return true;
  }
  if (name == LevelLoader::HouseSceneName) {
    type = SceneType::house;
    return true;
  }
  if (name.rfind("Level_", 0) == 0) {
    type = SceneType::level;
    return true;
  }
  return false;
}

}  // namespace

void GameManager::OnSceneLoaded(Scene& scene, LoadSceneMode /*mode*/) {
  SceneType type;
  if (!ContentKind(scene, type)) return;
  // What the content scene spawns from now on (coins, dropped frags) goes away with it.
  engine().scenes().SetActiveScene(&scene);
  NewDecorPos::ResetDecorCount(engine());
  if (FragStorage* storage = GetActorStorage()) storage->RemoveItems();

  if (type == SceneType::house) {
    if (GameObject* entrance = engine().FindWithTag("HouseEntrance"))
      if (IGameActor* actor = GetActor()) actor->Reposition(entrance->transform().position());
    if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(true);
    if (Player* p = player.Get()) {
      // Also when the run begins here, with no yard before it to set the player up.
      p->gameObject().SetActive(true);
      p->SetRenovation(false);
      // Only a tool that is out is put away: putting it away twice would keep the put-away
      // pose as the one to take it out to, and it would never reach a frag again.
      if (p->useScrape) p->DisableScrape();
    }
    SetActorMove(true);
    return;
  }
  if (type == SceneType::level) {
    LevelLoader* loader = LevelLoader::Instance();
    cameFromRoadMap_ = loader && loader->sceneName() == scene.name();
    OnLevelSceneLoaded();
    flow().BeginLevel(scene);
    Load();
  }
}

void GameManager::OnLevelSceneLoaded() {
  LevelFlow& f = flow();
  f.isEnoughFrags = false;
  leavingLevel_ = false;
  if (HouseOffer* offer = houseOffer.Get()) offer->stagesDone = false;
  if (Player* p = player.Get()) {
    p->gameObject().SetActive(true);
    p->SetRenovation(false);
  }
  SetActorMove(true);

  collectorLeftFrags = engine().FindObjectOfType<CollectorLeftFrags>(true);
  renovationConns_.Clear();
  renovationStarting_ = false;
  renovationManager = engine().FindObjectOfType<RenovationManager>(true);
  renovationStarter = engine().FindObjectOfType<RenovationStarter>(true);
  startRenovationZone = renovationStarter ? renovationStarter->startRenovationTrigger : Ref<GameObject>();
  if (RenovationManager* rm = renovationManager.Get()) {
    renovationConns_ += rm->OpeningWanted.Subscribe([this] { ShowOpenRenovationCar(); });
    renovationConns_ += rm->EndStarted.Subscribe([this] { TakeAllGems(); });
  }

  stationConns_.Clear();
  miniCartBack_.Disconnect();
  ScrapeCar = nullptr;
  // A ride cut short by the scene change (the car went with the scene): the player steers again.
  if (Player* p = player.Get(); p && GetActor() != static_cast<IGameActor*>(p)) {
    SetActor(p);
    if (UI* hud = UI::Instance()) hud->CloseCarTimer();
  }
  ScrapeCarRV = engine().FindObjectOfType<class ScrapeCarRV>(true);
  if (class ScrapeCarRV* st = ScrapeCarRV.Get()) {
    stationConns_ += st->CarArriving.Subscribe([this] { ScrapeCarRV_OnCarArrive(); });
    stationConns_ += st->CarUsingElapsed.Subscribe([this] { ScrapeCarRV_OnCarUsingElapsed(); });
    stationConns_ += st->TakeCarWanted.Subscribe([this] { OnTakeCarRV(); });
  }

  merchant = engine().FindObjectOfType<Merchant>(true);
  if (Merchant* m = merchant.Get()) m->SetCoeffPrice(priceCoeff);
  // What the arrows' entry points name in this level.
  PointerArrows& arrows = engine().Get<PointerArrows>();
  arrows.sellPos = merchant ? &merchant->gameObject() : nullptr;
  if (!startRenovationZone) startRenovationZone = engine().Find("RenovationStartZone");
  arrows.startRenovationZone = startRenovationZone;
  // The renovation arrow follows the point that moves to the nearest unfinished frag box.
  Ref<RenovationManager> rmRef = renovationManager;
  arrows.nearFragBox = [rmRef]() -> Transform* {
    RenovationManager* rm = rmRef.Get();
    GameObject* point = rm ? rm->nearFragBoxPoint.Get() : nullptr;
    return point ? &point->transform() : nullptr;
  };

  truck = engine().FindObjectOfType<Truck>(true);
  if (Truck* t = truck.Get()) {
    t->Close_Door();
    const Vec3 start = t->playerStartPos();
    if (IGameActor* actor = GetActor()) actor->Reposition(Vec3(start.x - 3.5f, 0.03f, start.z));
  }
  ArrowOff();
  if (CameraController* cam = CameraController::Instance()) cam->ChangeBrainUpdateMod(0);

  const int level = f.Level();
  engine().Get<RunStats>().currentLevel = level;

  UpgradeAllButtonState();
  UI* ui = UI::Instance();
  // The HUD's road-map cover (until the first touch) shows the way the player came; a level
  // loaded some other way has no road map to show. It is asked twice: both hide routines
  // answer the same first touch.
  if (ui && cameFromRoadMap_) ui->ShowRoadMap(level);
  if (GetLevelStage() == LevelStage::Scrape) {
    if (ui) ui->ResetInfo(level);
    UpdateScrapeProgress();
  }
  if (NotificationManager* stack = NotificationManager::Instance()) stack->gameObject().SetActive(true);
  if (ui && cameFromRoadMap_) {
    ui->ShowRoadMap(level);
    ui->ShowFingerTotor();
  }
}

void GameManager::SceneChangedLevel(SceneType type) {
  if (UI* ui = UI::Instance()) ui->LevelChanged(type);
  Player* p = player.Get();
  if (!p) return;
  if (type == SceneType::roadMap) p->gameObject().SetActive(false);
  if (type == SceneType::level) p->gameObject().SetActive(true);
}

// Assist car ----------------------------------------------------------------------------------------------

void GameManager::ScrapeCarRV_OnCarArrive() {
  class ScrapeCarRV* st = ScrapeCarRV.Get();
  if (!st) return;
  GameObject* car = scrapeCarTemplate ? engine().Instantiate(*scrapeCarTemplate, &st->transform())
                                      : engine().Instantiate("ScrapeCar", &st->transform());
  class ScrapeCar* c = car ? car->GetComponent<class ScrapeCar>() : nullptr;
  if (!c) {
    Log::Error("the assist car could not be made: no car arrives");
    if (car) engine().Destroy(car);
    return;
  }
  ScrapeCar = c;
  stationConns_ += c->OnScrapeFrags.Subscribe([this](Frag*) {
    RunStats& stats = engine().Get<RunStats>();
    ++stats.fragsScraped;
    ++stats.assistCarScrapes;
    Sound::Play(SoundMoment::Scrape);
  });
  c->Arrive(st->CarMoveStartPos(), st->CarEndPos(), st->CarEndRot());
}

void GameManager::OnTakeCarRV() {
  class ScrapeCarRV* st = ScrapeCarRV.Get();
  class ScrapeCar* car = ScrapeCar.Get();
  Player* p = player.Get();
  Trunk* trunk = p ? p->trunk.Get() : nullptr;
  if (!st || !car || !p || !trunk || car->Taken()) return;
  // The player steps into the car where it stands, and comes out there again.
  p->transform().SetPositionAndRotation(car->transform().position(), car->transform().rotation());
  playerLastPos = car->transform().position();
  st->UseCar();
  if (ScrapeCarStorage* s = car->storage.Get())
    if (auto* c = s->GetComponent<Collider>()) c->setEnabled(true);
  float cargoMultiplier = 1;
  if (AnimatedFragStorage* mini = trunk->miniCartStorage.Get()) {
    mini->gameObject().SetActive(false);
    Ref<GameObject> miniGo(&mini->gameObject());
    miniCartBack_ = st->CarUsingElapsed.Subscribe([this, miniGo] {
      if (miniGo) miniGo->SetActive(true);
      miniCartBack_.Disconnect();
    });
    cargoMultiplier = 1.5f;
  }
  car->OnTake(trunk, cargoMultiplier);
  SetActor(car);
  ++engine().Get<RunStats>().assistCarRides;
  Log::Info("assist car: ride started");
}

void GameManager::ScrapeCarRV_OnCarUsingElapsed() {
  Player* p = player.Get();
  class ScrapeCar* car = ScrapeCar.Get();
  if (!p || !car || !car->Taken()) return;
  if (UI* ui = UI::Instance()) ui->CloseCarTimer();
  p->gameObject().SetActive(true);
  car->OnLose(p->trunk.Get());
  ScrapeCar = nullptr;
  PlayerData& d = actors().Data();
  d.CanMove = false;
  d.MoveCurrentSpeed = 0;
  SetActor(p);
  p->Reposition(playerLastPos);
  if (class ScrapeCarRV* st = ScrapeCarRV.Get()) st->UseLoseCarFX(playerLastPos);
  if (CameraController* cam = CameraController::Instance()) cam->MoveToTarget(&p->transform(), 2);
  GameObject* sign = GetFull();
  GameObject* signPart = sign && sign->transform().childCount() > 0 ? &sign->transform().GetChild(0)->gameObject() : nullptr;
  if (signPart) signPart->SetActive(false);
  Ref<GameObject> part(signPart);
  Ref<Player> who(p);
  After(2.f, [this, part, who] {
    PlayerData& data = actors().Data();
    data.CanMove = true;
    data.MoveCurrentSpeed = 0;
    if (part) part->SetActive(true);
    if (CameraController* cam = CameraController::Instance(); cam && who) cam->SetTarget(&who->transform());
  });
}

void GameManager::ScrapeCareArrive() {
  if (class ScrapeCarRV* st = ScrapeCarRV.Get()) st->ForceArriveCar();
}


// Stage flow ---------------------------------------------------------------------------------------------

void GameManager::After(float seconds, std::function<void()> fn) {
  if (seconds <= 0) {
    fn();
    return;
  }
  Ref<GameManager> self = this;
  Tweens::DelayedCall(seconds, [self, fn = std::move(fn)] {
    if (self) fn();
  }).SetTarget(this);
}

void GameManager::OpenNextLevel() {
  if (Truck* t = truck.Get()) t->OpenNextLevelZone();
}

void GameManager::ShowOpenRenovationCar() { StartRoutine(ShowOpenRenovationCarRoutine()); }

Routine GameManager::ShowOpenRenovationCarRoutine() {
  SetActorMove(false);
  co_await wait(3.5f);
  if (RenovationStarter* starter = renovationStarter.Get()) {
    starter->ShowStartRenovation();
  } else {
    // A level scene without a renovation area: the exit is the way on.
    SetActorMove(true);
    OpenNextLevel();
  }
}

void GameManager::GetFreeMaterial() { StartRoutine(StartRenovation(0)); }

void GameManager::GetPremiumMaterialRV() { StartRoutine(StartRenovation(1)); }

// The renovation start, from the material choice to the player walking to the first box:
//
//   0 s     play timers, the assist car goes, RenovationStarted, stage and material saved,
//           the chosen box leaves the car, the player's tool away, what he carried paid out
//   1 s     the manager is shown (boxes still hidden)
//           frags left: the pile gathers them, 2 s later the car leaves, truck and merchant go,
//           2.2 s more; none left: the truck goes, 0.7 s, the car leaves, 0.5 s
//   then    the building show (2.5 s) where the level has one, the boxes one by one (3 s)
//   then    the pointer at the nearest box, the player walks again; 0.5 s later the HUD is back
Routine GameManager::StartRenovation(int materialIndex) {
  // The choice is made once: a second answer (the panel and a video both calling) starts nothing.
  if (renovationStarting_ || GetLevelStage() != LevelStage::Scrape) co_return;
  renovationStarting_ = true;
  LevelFlow& f = flow();
  Analytics& analytics = engine().Get<Analytics>();
  analytics.EndPlayTimer(f.Level(), LevelStage::Scrape);
  analytics.StartPlayTimer(LevelStage::Renovation);
  // The assist car and its station leave with the scrape stage.
  stationConns_.Clear();
  miniCartBack_.Disconnect();
  if (class ScrapeCar* car = ScrapeCar.Get()) engine().Destroy(&car->gameObject());
  ScrapeCar = nullptr;
  if (class ScrapeCarRV* st = ScrapeCarRV.Get()) engine().Destroy(&st->gameObject());
  ScrapeCarRV = nullptr;

  f.RenovationStarted();
  // The stage and the material in one commit: a restart finds both or neither.
  saveBook().Commit([&] {
    SetLevelStage(LevelStage::Renovation);
    keys::RenovationMaterial.Set(materialIndex);
  });
  Ref<RenovationStarter> starter = renovationStarter;
  if (RenovationStarter* s = starter.Get()) s->DisableBox(materialIndex);
  if (Player* p = player.Get()) p->SetRenovation(true);

  // What the player still has is paid out: the frags in the bag and the coins on the ground.
  if (Merchant* m = FindMerchant()) {
    const int bagFrags = GetActorStorage() ? GetActorStorage()->AmountCargo() : 0;
    const float inBag = m->moneyPrice * static_cast<float>(bagFrags / Merchant::FragEqualsMoney);
    const float onGround = m->moneyPrice * static_cast<float>(m->Money3DCount());
    m->DestroyMoney3D();
    UpdateMoney(inBag + onGround, true);
  }
  if (FragStorage* storage = GetActorStorage()) storage->RemoveItems();
  co_await wait(1.f);

  RenovationManager* rm = renovationManager.Get();
  if (rm) rm->ActivateRenovationManager();
  if (f.fragsRemainingCount <= 0) {
    if (Truck* t = truck.Get()) t->Hid(false);
    co_await wait(0.7f);
    f.RenovationCarStartMoving();
    if (Merchant* m = merchant.Get()) m->Hid();
    co_await wait(0.5f);
    if (RenovationStarter* s = starter.Get()) s->DisableCar();
  } else {
    // What is left in the yard goes onto the left-frags pile, priced for the behind panel.
    if (rm) {
      rm->StartCollect();
    } else if (CollectorLeftFrags* pile = collectorLeftFrags.Get()) {
      pile->StartCollect();
    }
    CalculateAllFragsMoneyPrice();
    co_await wait(2.f);
    f.RenovationCarStartMoving();
    if (Truck* t = truck.Get()) t->Hid(false);
    if (Merchant* m = merchant.Get()) m->Hid();
    if (RenovationStarter* s = starter.Get()) {
      s->gameObject().SetActive(false);
      // The car stands on its own in the level: it goes with its starter.
      if (RenovationCar* car = s->car.Get()) car->gameObject().SetActive(false);
    }
    co_await wait(2.2f);
  }
  rm = renovationManager.Get();
  if (ConstructionEnvironment* env = engine().FindObjectOfType<ConstructionEnvironment>()) {
    env->Activate();
    co_await wait(2.5f);
  }
  if (rm) rm->ActivateFragBox(materialIndex);
  co_await wait(3.f);
  rm = renovationManager.Get();
  if (rm) rm->GetNearBox();
  ArrowIndicatorShowNearFragBox();
  SetActorMove(true);
  co_await wait(0.5f);
  if (UI* ui = UI::Instance()) ui->ShowAll();
}

void GameManager::OpenAllFragBoxes() {
  if (RenovationManager* rm = renovationManager.Get()) rm->OpenAllBoxes();
}

void GameManager::GoNextStage() {
  Haptic::ButtonHaptic();
  RenovationManager* rm = renovationManager.Get();
  if (rm && rm->gameObject().activeInHierarchy()) {
    for (const Ref<GameObject>& d : rm->newDecors)
      if (d && d->activeInHierarchy()) {
        OpenNextLevel();
        return;
      }
    rm->_StartDecoration();
    return;
  }
  // Without a renovation under way the scrape stage is the one to finish.
  flow().OnEnoughtFragScrap();
}

void GameManager::EnterNextLevelTrigger() {
  if (Player* p = player.Get()) p->gameObject().SetActive(false);
  LevelFlow& f = flow();
  const int next = f.Level() + 1;
  float wait = 0;
  if (f.LevelStartRenovation == next || f.LevelStartDecoration == next) {
    f.RenovationCarUnlocked();
    wait = 3.f;
  }
  After(wait, [this] {
    if (Truck* t = truck.Get()) t->EnterNextLevelTrigger();
    if (static_cast<int>(flow().BehindMoney) <= 0) {
      StartRoutine(Go_NextLevel());
      return;
    }
    After(1.f, [] {
      if (UI* ui = UI::Instance()) ui->OpenBehindPanelRV(true);
    });
  });
}

void GameManager::GoNextLevel() { StartRoutine(Go_NextLevel()); }

Routine GameManager::Go_NextLevel() {
  // The exit and the last offer's buttons may both ask to leave: the level ends once, so a
  // second request never skips the next level.
  if (leavingLevel_) co_return;
  leavingLevel_ = true;
  LevelFlow& f = flow();
  f.FinishedLevel();
  engine().Get<Analytics>().EndPlayTimer(f.Level(), GetLevelStage());
  SaveBook& book = engine().Get<SaveBook>();
  book.WillBeSaved = true;
  // The balances go with the passed level: a crash in the next level must not take back
  // what this one earned while the level number says it is done. The frag file goes first,
  // so a kill before the level number is saved cannot bring back frags already paid for.
  book.Commit([this] {
    for (Ref<UpgradeItem>& u : upgrades)
      if (u) u->Save();
    SaveCurrencies();
  });
  f.EndLevel();
  if (Truck* t = truck.Get()) t->DriveToNextLevel();
  if (Player* p = player.Get()) p->transform().setPosition(p->transform().position() - Vec3(0, 100, 0));
  co_await wait(2.f);

  // The share of the level's frags sold, truncated; a level without frags counts as done.
  // In whole numbers, so 71 % is never sent as 70.99... truncated to 70.
  const long long start = f.startFragsCount, left = f.fragsRemainingCount;
  const int percent = start > 0 ? static_cast<int>((start - left) * 100 / start) : 100;
  engine().Get<Analytics>().LevelEnd(f.Level(), percent);
  SetLevelStage(LevelStage::Scrape);
  ++engine().Get<RunStats>().levelsPassed;
  if (LevelLoader* loader = LevelLoader::Instance()) {
    loader->LevelPassed();
    loader->LoadRoadMap();
  } else {
    f.SetLevel(f.Level() + 1);
  }
  f.fragsRemainingCount = 0;
  f.startFragsCount = 0;
}

void GameManager::ShowBehindRV(bool lastBehind) {
  Ref<GameManager> self = this;
  Ads::ShowReward([self, lastBehind] {
    if (!self) return;
    if (lastBehind) {
      self->UpdateMoney(self->flow().BehindMoney, true);
      self->GoNextLevel();
    } else {
      // The pile pays out once: the coins go down and the pile is forgotten in one commit,
      // so a kill can neither pay it twice nor lose its coins.
      CollectorLeftFrags* pile = self->collectorLeftFrags.Get();
      const int coins = pile ? pile->TakeBunch() : 0;
      if (Merchant* m = self->FindMerchant(); m && coins > 0) m->SpownMoneyGroup(coins, pile->GetCollectPos());
      self->saveBook().Commit([&self] {
        keys::FrgasCount.Set(0);
        keys::MonryCountCollect.Set(0);
        self->SaveMoney3D();
      });
    }
    self->SetActorMove(true);
  });
}

// House rooms ------------------------------------------------------------------------------------------

// The house rooms are in game_manager_house.cpp.

void GameManager::FailFrags() {
  if (UI* ui = UI::Instance()) ui->FailFrags(CameraTargetPosition());
}

Vec3 GameManager::CameraTargetPosition() const {
  Player* p = player.Get();
  Transform* target = p ? p->CameraTarget() : nullptr;
  return target ? target->position() : Vec3(0, 0, 0);
}

// Saving ------------------------------------------------------------------------------------------------

void GameManager::Save() {
  SaveMoney3D();
  // In the house the yard is not loaded: its player position and lying gems stay as saved.
  if (!isInHouseScene()) {
    SavePlayerPos();
    Gem::Save();
  }
  // The frag file is written by the save book before every saver.
  for (Ref<UpgradeItem>& u : upgrades)
    if (u) u->Save();
}

void GameManager::SaveMoney3D() {
  // Outside a level there is no merchant: an earlier count is kept for the next level load.
  if (Merchant* m = FindMerchant()) keys::GroundMoneySaveCount.Set(m->Money3DCount());
}

void GameManager::SavePlayerPos() {
  Player* p = player.Get();
  if (!p) return;
  const Vec3 pos = p->transform().position();
  keys::PlayerPosX.Set(pos.x);
  keys::PlayerPosZ.Set(pos.z);
}

void GameManager::Load() {
  // The ground money goes back to the merchant; with no merchant in the scene the key is
  // kept for a later load.
  if (Merchant* m = FindMerchant()) {
    m->LoadMoney(keys::GroundMoneySaveCount.Get());
    keys::GroundMoneySaveCount.Delete();
  }
  switch (GetLevelStage()) {
    case LevelStage::Renovation:
    case LevelStage::Decoration:
      StartRoutine(Load_Renovation());
      break;
    case LevelStage::Scrape:
      FragSaveLoad::LoadData();
      break;
  }
}

Routine GameManager::Load_Renovation() {
  co_await wait(0.3f);
  LoadRenovation();
}

void GameManager::LoadRenovation() {
  flow().BehindMoney = keys::BehindMoney.Get();
  if (Player* p = player.Get()) p->SetRenovation(true);
  if (CollectorLeftFrags* pile = collectorLeftFrags.Get()) pile->Load();
  if (Merchant* m = FindMerchant()) m->gameObject().SetActive(false);
  // The truck stands out of the way for the later stages, with no drive to watch.
  if (Truck* t = truck.Get()) t->Hid(true);
  // The assist car's station went with the scrape stage.
  stationConns_.Clear();
  if (class ScrapeCarRV* st = ScrapeCarRV.Get()) engine().Destroy(&st->gameObject());
  ScrapeCarRV = nullptr;
  if (RenovationStarter* s = renovationStarter.Get()) s->gameObject().SetActive(false);
  if (RenovationManager* rm = renovationManager.Get()) {
    rm->Load();
    rm->GetNearBox();
  }
  if (UI* ui = UI::Instance()) ui->UpdateStageIcon(1);
}

}  // namespace junk
