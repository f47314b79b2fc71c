#include "game/core/game_manager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/gfx/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/assets.h"
#include "game/core/run_stats.h"
#include "game/economy/gem.h"
#include "game/economy/merchant.h"
#include "game/economy/upgrade_item.h"
#include "game/levels/truck.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"
#include "game/scraping/scrape.h"
#include "game/storage/frag_save.h"
#include "game/storage/frag_storage.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/haptic.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

// Balances reach the HUD and the events as whole coins, cut toward zero.
int Whole(float v) { return static_cast<int>(std::trunc(v)); }

// The gain of the next level as the shop shows it: one decimal when it has a fraction.
std::string PowerAddText(float v) {
  if (v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The endless pulse of a sign's visible part.
void Pulse(GameObject* sign) {
  if (!sign || sign->transform().childCount() == 0) return;
  Tweens::Scale(*sign->transform().GetChild(0), Vec3(1.3f, 1.3f, 1), 0.5f).SetLoops(-1, LoopType::Yoyo);
}

GameObject* FirstChild(GameObject* go) {
  if (!go || go->transform().childCount() == 0) return nullptr;
  return &go->transform().GetChild(0)->gameObject();
}

}  // namespace

Ref<GameManager> GameManager::instance_;

GameManager* GameManager::Instance() { return Engine::FindSingle(instance_); }

PlayerData& GameManager::Data() const {
  if (playerData) return *playerData;
  return GameAssets::Get().playerData;
}

// Lifecycle ----------------------------------------------------------------------------------

void GameManager::Awake() {
  if (!instance_) instance_ = this;
  Time::setTargetFrameRate(60);
  for (Ref<UpgradeItem>& u : upgrades)
    if (u) u->Load();
}

void GameManager::Start() {
  sceneLoadedConn_ = engine().scenes().sceneLoaded.Subscribe(
      [this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
  if (LevelLoader* loader = LevelLoader::Instance()) {
    sceneChangedConn_ = loader->SceneChanged.Subscribe([this](SceneType t) { SceneChangedLevel(t); });
    houseLoadedConn_ = loader->OnHouseScenLoaded.Subscribe([this] { OnHouseSceneLoaded(); });
  }
  savedDataConn_ = SavedData.Subscribe([this] { Save(); });
  if (UI* ui = UI::Instance()) {
    uiConns_ += ui->OnOpenShop.Subscribe([this] { OnShopOpened(); });
    uiConns_ += ui->OnCloseShop.Subscribe([this] { OnShopClose(); });
    uiConns_ += ui->OnUpgradeButtonPressed.Subscribe([this](std::string info) { OnUpgradeFromButton(info); });
  }

  money = std::make_unique<junk::Money>(moneyName, Prefs::GetFloat(std::string(currencySaveString) + moneyName, 0));
  UpdateMoney(0, true);
  gem = std::make_unique<junk::Money>(gemName, Prefs::GetFloat(std::string(currencySaveString) + gemName, 0));
  if (UI* ui = UI::Instance()) ui->UpdateGem(Whole(gem->Value()));
  if (RunStats* stats = engine().Find<RunStats>()) stats->gems = gem->Value();

  if (GameObject* full = Full.Get()) {
    Pulse(full);
    fullConstraintSource.weight = 1;
    full->SetActive(false);
  }
  Pulse(notEnoughtPower.Get());

  if (Player* p = player.Get()) {
    if (class Scrape* tool = p->Scrape()) {
      scrapeConns_ += tool->FragScraping.Subscribe([this](Frag* f) { Scrape_OnScrapeFrag(f); });
      scrapeConns_ += tool->ScrapeToolChanged.Subscribe([this](int i) { OnScrapeToolChanged(i); });
    }
    SetActor(p);
  }

  if (UI* ui = UI::Instance()) ui->SetRodMapMaxLvl(9);
  if (LevelLoader* loader = LevelLoader::Instance()) loader->LoadRoadMap();
  if (UI* ui = UI::Instance()) {
    LevelStage stage = GetLevelStage();
    if (stage == LevelStage::Renovation) ui->UpdateStageIcon(1);
    if (stage == LevelStage::Decoration) ui->UpdateStageIcon(2);
  }

  // The remote values apply as soon as the analytics service has read them.
  remoteConn_ = engine().Get<Analytics>().OnRemoteConfig([this](const RemoteValues& v) {
    PriceCoeffUpdated(v.priceCoeff);
    LevelStartRenovation = engine().Get<Analytics>().LevelStartRenovation;
    LevelStartDecoration = engine().Get<Analytics>().LevelStartDecoration;
  });
}

void GameManager::OnDestroy() {
  sceneLoadedConn_.Disconnect();
  sceneChangedConn_.Disconnect();
  houseLoadedConn_.Disconnect();
  enoughConn_.Disconnect();
  uiConns_.Clear();
  scrapeConns_.Clear();
  if (instance_.Get() == this) instance_.Reset();
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused && WillBeSaved) SavedData();
}

void GameManager::OnApplicationQuit() {
  if (WillBeSaved) SavedData();
}

// Actor ----------------------------------------------------------------------------------------

IGameActor* GameManager::GetActor() const { return actorLife_ ? actor_ : nullptr; }

FragStorage* GameManager::GetActorStorage() const {
  IGameActor* a = GetActor();
  return a ? a->Storage() : nullptr;
}

Transform* GameManager::GetActorTr() const {
  IGameActor* a = GetActor();
  return a ? a->ActorTransform() : nullptr;
}

PositionConstraint* GameManager::FullConstraint() const {
  GameObject* full = Full.Get();
  return full ? full->GetComponent<PositionConstraint>() : nullptr;
}

void GameManager::SetActor(IGameActor* _actor) {
  auto* comp = dynamic_cast<Component*>(_actor);
  if (!comp) return;
  if (IGameActor* old = GetActor(); old && old != _actor) {
    auto* oldComp = dynamic_cast<Component*>(old);
    if (auto* input = oldComp->GetComponent<IGameInput>()) input->JoyStick.Reset();
    oldComp->gameObject().SetActive(false);
    if (Transform* from = old->ActorTransform(); from && _actor->ActorTransform())
      _actor->ActorTransform()->SetPositionAndRotation(from->position(), from->rotation());
  }
  actor_ = _actor;
  actorLife_ = comp;
  if (auto* input = comp->GetComponent<IGameInput>()) input->JoyStick = joystick;

  Transform* placement = _actor->ActorTransform();
  fullConstraintSource.sourceTransform = placement ? &placement->gameObject() : nullptr;
  if (GameObject* full = Full.Get()) {
    PositionConstraint* pc = full->GetComponent<PositionConstraint>();
    if (!pc) pc = full->AddComponent<PositionConstraint>();
    pc->SetSource(0, fullConstraintSource);
  }
  // The pointer arrows would take the actor as their origin here; they are not built yet.
  if (CameraController* cam = CameraController::Instance()) cam->SetTarget(_actor->CameraTarget());
}

void GameManager::SetActorMove(bool active) {
  PlayerData& d = Data();
  d.CanMove = active;
  d.MoveCurrentSpeed = 0;
}

// Stage ------------------------------------------------------------------------------------------

LevelStage GameManager::GetLevelStage() const {
  int v = Prefs::GetInt("LevelStage", 0);
  if (v < 0 || v > 2) return LevelStage::Scrape;  // a damaged value restarts the level's stage
  return static_cast<LevelStage>(v);
}

void GameManager::SetLevelStage(LevelStage stage) { Prefs::SetInt("LevelStage", static_cast<int>(stage)); }

// Currencies -------------------------------------------------------------------------------------

float GameManager::MoneyBalance() const { return money ? money->Value() : 0.f; }
float GameManager::GemBalance() const { return gem ? gem->Value() : 0.f; }

void GameManager::UpdateMoney(float count, bool updateUI) {
  if (!money) return;  // before the first frame there is no balance to change
  money->AddValue(count);
  const int balance = Whole(money->Value());
  if (updateUI)
    if (UI* ui = UI::Instance()) ui->UpdateCoins(balance);
  if (RunStats* stats = engine().Find<RunStats>()) stats->money = money->Value();
  MoneyUpdate(balance);
  CheskEnoughMoneyToUpgrade();
}

void GameManager::UpdateMoneyUI() {
  if (!money) return;
  if (UI* ui = UI::Instance()) ui->UpdateCoins(Whole(money->Value()));
}

void GameManager::UpdateGem(float count) {
  if (!gem) return;
  gem->AddValue(count);
  if (RunStats* stats = engine().Find<RunStats>()) stats->gems = gem->Value();
  if (UI* ui = UI::Instance()) ui->UpdateGem(Whole(gem->Value()));
}

void GameManager::TakeAllGems() {
  Transform* to = player ? &player->transform() : GetActorTr();
  if (!to) return;
  for (Gem* g : engine().FindObjectsOfType<Gem>()) g->Take_Game(to);
}

// Frag counting --------------------------------------------------------------------------------------

void GameManager::OnRemoveFrag(Frag* /*frag*/) {
  fragsRemainingCount -= 1;
  UpdateScrapeProgress();
  if (isEnoughFrags) {
    if (fragsRemainingCount == 0 && HasRenovationStage(LevelLoader::Level())) ArrowShowStartRenovation();
    return;
  }
  if (static_cast<float>(startFragsCount) * 0.2f > static_cast<float>(fragsRemainingCount)) {
    OnEnoughtFragScrap();
    isEnoughFrags = true;
  }
}

void GameManager::UpdateScrapeProgress() {
  UI* ui = UI::Instance();
  if (!ui || startFragsCount <= 0) return;  // a level without money frags has no progress to show
  ui->UbgradeProgressBar(1.f - static_cast<float>(fragsRemainingCount) / static_cast<float>(startFragsCount));
}

Merchant* GameManager::FindMerchant() {
  if (Merchant* m = merchant.Get()) return m;
  merchant = engine().FindObjectOfType<Merchant>(true);
  return merchant.Get();
}

// Upgrades -----------------------------------------------------------------------------------------

int GameManager::NextPrice(int line) const {
  if (line < 0 || static_cast<size_t>(line) >= upgrades.size()) return 0;
  UpgradeItem* u = upgrades[line].Get();
  if (auto* t = dynamic_cast<TrunkUpgrade*>(u)) return t->GetNextUpgradeData().Price();
  if (auto* s = dynamic_cast<ScrapeUpgrade*>(u)) return s->GetNextUpgradeData().Price();
  if (auto* c = dynamic_cast<ScrapeScaleUpgrade*>(u)) return c->GetNextUpgradeData().Price();
  return 0;
}

void GameManager::UpgradeAllButtonState() {
  shopUbgradeMinPrise = std::numeric_limits<float>::infinity();
  // Only the power and trunk buttons are refreshed here; the scale button keeps its own.
  for (int i = 0; i < 2 && static_cast<size_t>(i) < upgrades.size(); ++i) {
    UpgradeItem* line = upgrades[i].Get();
    if (!line) continue;
    const int price = NextPrice(i);
    const float m = MoneyBalance();
    ButtnState state = m >= price ? ButtnState::active : ButtnState::inactive;
    if (btnsCanBeRV[i] && m < price) state = ButtnState::activeRV;
    canClickeRV[i] = true;
    const std::string powerAdd = PowerAddText(line->GetAmountAddAPwer());
    if (price < shopUbgradeMinPrise) shopUbgradeMinPrise = static_cast<float>(price);
    if (UI* ui = UI::Instance()) ui->UpdateUpgradeButtonsState(line->upgradeLevel, std::to_string(price), state, i, powerAdd);
  }
  CheskEnoughMoneyToUpgrade();
}

void GameManager::CheskEnoughMoneyToUpgrade() { EnoughMoneyToUpgrade(MoneyBalance() > shopUbgradeMinPrise); }

void GameManager::OnUpgradeFromButton(const std::string& info) {
  int line = 0;
  std::string rvName;
  if (info == "Scrape") {
    rvName = "RV_Upgrade_Power";
  } else if (info == "Trunk") {
    line = 1;
    rvName = "RV_Upgrade_Load";
  } else if (info == "Scale") {
    line = 2;
    rvName = "RV_Upgrade_Scale";
  }
  if (static_cast<size_t>(line) >= upgrades.size() || !upgrades[line]) return;
  if (!canClickeRV[line]) return;  // its video is being offered: wait for the next refresh
  const int price = NextPrice(line);

  if (MoneyBalance() < price) {
    engine().Get<Analytics>().RVButtonEvent(rvName, RVButtonState::Clicked);
    canClickeRV[line] = false;
    btnsCanBeRV[line] = false;
    Ref<GameManager> self = this;
    Ref<UpgradeItem> item = upgrades[line];
    Ads::ShowReward([self, item, rvName] {
      if (!self || !item) return;
      item->Upgrade();
      if (RunStats* stats = self->engine().Find<RunStats>()) ++stats->upgradesBought;
      self->OnUpgrade(*item);
      self->UpgradeAllButtonState();
      self->engine().Get<Analytics>().RVButtonEvent(rvName, RVButtonState::Watched);
    });
    return;
  }

  UpgradeItem& item = *upgrades[line];
  item.Upgrade();
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->upgradesBought;
  OnUpgrade(item);
  UpdateMoney(-static_cast<float>(price), true);
  // The new level is already stored: the money paid for it goes with it, so a crash before
  // the next save cannot hand the upgrade out again for free.
  if (WillBeSaved) SaveCurrencies();
  btnsCanBeRV[line] = true;
  UpgradeAllButtonState();
}

void GameManager::OnShopOpened() { UpgradeAllButtonState(); }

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
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->fragsScraped;
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
}

void GameManager::OnScrapeToolChanged(int index) {
  if (UI* ui = UI::Instance()) ui->ChangeShopToolImage(index);
}

// Signs ------------------------------------------------------------------------------------------------

void GameManager::SetActiveEnoughtIndicator(bool active) {
  GameObject* sign = notEnoughtPower.Get();
  if (!sign) return;
  SpriteRenderer* sprite = sign->GetComponentInChildren<SpriteRenderer>(true);
  if (sprite) Tweens::Kill(sprite);
  GameObject* fullSign = FirstChild(Full.Get());
  auto getColor = [sprite] { return sprite->color; };
  auto setColor = [sprite](const Color& c) { sprite->color = c; };

  if (active) {
    sign->SetActive(true);
    if (fullSign) fullSign->SetActive(false);
    if (sprite) Tweens::FadeAlpha(getColor, setColor, 1.f, 0.5f).SetTarget(sprite);
    return;
  }
  Ref<GameObject> signRef = sign;
  Ref<GameObject> fullRef = fullSign;
  auto hide = [signRef, fullRef] {
    if (signRef) signRef->SetActive(false);
    if (fullRef) fullRef->SetActive(true);
  };
  if (!sprite) {
    hide();
    return;
  }
  Tweens::FadeAlpha(getColor, setColor, 0.f, 0.3f).SetTarget(sprite).OnComplete(hide);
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
  // The decoration positions would reset their count here; decoration is not built yet.
  if (FragStorage* storage = GetActorStorage()) storage->RemoveItems();

  if (type == SceneType::house) {
    if (GameObject* entrance = engine().FindWithTag("HouseEntrance"))
      if (IGameActor* actor = GetActor()) actor->Reposition(entrance->transform().position());
    if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(true);
    if (Player* p = player.Get()) p->DisableScrape();
    return;
  }
  if (type == SceneType::level) {
    LevelLoader* loader = LevelLoader::Instance();
    cameFromRoadMap_ = loader && loader->sceneName() == scene.name();
    OnLevelSceneLoaded();
    Load();
  }
}

void GameManager::OnLevelSceneLoaded() {
  isEnoughFrags = false;
  leavingLevel_ = false;
  if (Player* p = player.Get()) {
    p->gameObject().SetActive(true);
    p->SetRenovation(false);
  }
  SetActorMove(true);

  // The renovation manager, its start zone, the left-frags collector and the assist-car
  // station are found here once they are built.

  merchant = engine().FindObjectOfType<Merchant>(true);
  if (Merchant* m = merchant.Get()) m->SetCoeffPrice(priceCoeff);

  truck = engine().FindObjectOfType<Truck>(true);
  if (Truck* t = truck.Get()) {
    t->Close_Door();
    const Vec3 start = t->playerStartPos();
    if (IGameActor* actor = GetActor()) actor->Reposition(Vec3(start.x - 3.5f, 0.03f, start.z));
  }
  ArrowOff();
  if (CameraController* cam = CameraController::Instance()) cam->ChangeBrainUpdateMod(0);

  // Levels before the renovation ones end with the exit zone; later ones go on to renovation.
  const int level = LevelLoader::Level();
  if (RunStats* stats = engine().Find<RunStats>()) stats->currentLevel = level;
  if (!HasRenovationStage(level))
    enoughConn_ = OnEnoughtFragScrap.Subscribe([this] { OpenNextLevel(); });
  else
    enoughConn_ = OnEnoughtFragScrap.Subscribe([this] { ShowOpenRenovationCar(); });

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
  // The notification manager wakes here once it is built.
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

void GameManager::OnHouseSceneLoaded() {
  // The house and its rooms are not built yet: a pending unlock is dropped with the pop-up.
  new_room_unlocked = false;
  if (GameObject* popUp = roomUnlckPopUp.Get()) popUp->SetActive(false);
}

bool GameManager::isInHouseScene() const { return LevelLoader::IsInHouseScene(); }

// Frag counting (totals) ------------------------------------------------------------------------------

void GameManager::UpdateFragsCount(int count) {
  startFragsCount += count;
  fragsRemainingCount = startFragsCount;
}

int GameManager::GetAllFragsMoneyCount() {
  if (!FindMerchant()) return 0;
  return static_cast<int>(static_cast<float>(fragsRemainingCount) / static_cast<float>(Merchant::FragEqualsMoney));
}

void GameManager::CalculateAllFragsMoneyPrice() {
  Merchant* m = FindMerchant();
  const float price = m ? m->moneyPrice : 0.f;
  BehindMoney = price * static_cast<float>(fragsRemainingCount) / static_cast<float>(Merchant::FragEqualsMoney);
  Prefs::SetFloat("behindMoney", BehindMoney);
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
  // The renovation starter takes over here once renovation is built.
}

void GameManager::GetFreeMaterial() { StartRoutine(StartRenovation(0)); }

void GameManager::GetPremiumMaterialRV() { StartRoutine(StartRenovation(1)); }

Routine GameManager::StartRenovation(int materialIndex) {
  RenovationStarted();
  SetLevelStage(LevelStage::Renovation);
  Prefs::SetInt("renovationMaterial", materialIndex);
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

  if (fragsRemainingCount <= 0) {
    if (Truck* t = truck.Get()) t->Hid(false);
    co_await wait(0.7f);
    RenovationCarStartMoving();
    if (Merchant* m = merchant.Get()) m->Hid();
    co_await wait(0.5f);
  } else {
    co_await wait(2.f);
    RenovationCarStartMoving();
    if (Truck* t = truck.Get()) t->Hid(false);
    if (Merchant* m = merchant.Get()) m->Hid();
    co_await wait(2.2f);
  }
  // The construction set, the frag boxes and their arrow come in here once renovation is built.
  SetActorMove(true);
  co_await wait(0.5f);
  if (UI* ui = UI::Instance()) ui->ShowAll();
}

void GameManager::OpenAllFragBoxes() {
  // The frag boxes belong to renovation, which is not built yet.
}

void GameManager::GoNextStage() {
  Haptic::ButtonHaptic();
  // Without a renovation manager the scrape stage is the one to finish.
  OnEnoughtFragScrap();
}

void GameManager::EnterNextLevelTrigger() {
  if (Player* p = player.Get()) p->gameObject().SetActive(false);
  const int next = LevelLoader::Level() + 1;
  float wait = 0;
  if (LevelStartRenovation == next || LevelStartDecoration == next) {
    RenovationCarUnlocked();
    wait = 3.f;
  }
  After(wait, [this] {
    if (Truck* t = truck.Get()) t->EnterNextLevelTrigger();
    if (static_cast<int>(BehindMoney) <= 0) {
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
  FinishedLevel();
  WillBeSaved = true;
  for (Ref<UpgradeItem>& u : upgrades)
    if (u) u->Save();
  // The balances go with the passed level: a crash in the next level must not take back
  // what this one earned while the level number says it is done.
  SaveCurrencies();
  enoughConn_.Disconnect();
  if (Truck* t = truck.Get()) t->DriveToNextLevel();
  if (Player* p = player.Get()) p->transform().setPosition(p->transform().position() - Vec3(0, 100, 0));
  co_await wait(2.f);

  SetLevelStage(LevelStage::Scrape);
  // The mini cart's activation belongs to the finished level.
  Prefs::DeleteKey("MiniCartTaken");
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->levelsPassed;
  if (LevelLoader* loader = LevelLoader::Instance()) {
    loader->LevelPassed();
    loader->LoadRoadMap();
  } else {
    LevelLoader::SetLevel(LevelLoader::Level() + 1);
  }
  fragsRemainingCount = 0;
  startFragsCount = 0;
}

void GameManager::ShowBehindRV(bool lastBehind) {
  Ref<GameManager> self = this;
  Ads::ShowReward([self, lastBehind] {
    if (!self) return;
    if (lastBehind) {
      self->UpdateMoney(self->BehindMoney, true);
      self->GoNextLevel();
    } else {
      // The left-behind bunch and its money belong to the collector, not built yet.
      Prefs::SetInt("frgasCount", 0);
    }
    self->SetActorMove(true);
  });
}

// House rooms ------------------------------------------------------------------------------------------

void GameManager::ForceMoveToHouseScene() {
  if (LevelLoader* loader = LevelLoader::Instance()) loader->LoadHouseScene(true);
}

void GameManager::UnlockNextRoom() {
  crnt_unlckdRoomIndex += 1;
  ForceMoveToHouseScene();
  new_room_unlocked = true;
}

void GameManager::UnlockRoomByIndex(int index) {
  ForceMoveToHouseScene();
  new_room_unlocked = true;
  crnt_unlckdRoomIndex = index;
}

// Fake coins --------------------------------------------------------------------------------------------

void GameManager::UpdateFakeCoins(int fakeCoinAdd) {
  fakeCoin += fakeCoinAdd;
  if (fakeCoin < -1000 && !isBankrupt) {
    isBankrupt = true;
    OnBankrupt();
  }
  // The HUD's bankrupt and fake-coin displays are not built yet.
}

void GameManager::FailFrags() {
  // The HUD's fail display is not built yet.
}

// Saving ------------------------------------------------------------------------------------------------

void GameManager::Save() {
  SaveMoney3D();
  SavePlayerPos();
  SaveCurrencies();
  FragSaveLoad::SaveData();
  Gem::Save();
  for (Ref<UpgradeItem>& u : upgrades)
    if (u) u->Save();
}

void GameManager::SaveCurrencies() {
  if (money) Prefs::SetFloat(std::string(currencySaveString) + moneyName, money->Value());
  if (gem) Prefs::SetFloat(std::string(currencySaveString) + gemName, gem->Value());
}

void GameManager::SaveMoney3D() {
  // Outside a level there is no merchant: an earlier count is kept for the next level load.
  if (Merchant* m = FindMerchant()) Prefs::SetInt("GroundMoneySaveCount", m->Money3DCount());
}

void GameManager::SavePlayerPos() {
  Player* p = player.Get();
  if (!p) return;
  const Vec3 pos = p->transform().position();
  Prefs::SetFloat("Player.pos_x", pos.x);
  Prefs::SetFloat("Player.pos_z", pos.z);
}

void GameManager::Load() {
  // The ground money goes back to the merchant; with no merchant in the scene the key is
  // kept for a later load.
  if (Merchant* m = FindMerchant()) {
    m->LoadMoney(Prefs::GetInt("GroundMoneySaveCount", 0));
    Prefs::DeleteKey("GroundMoneySaveCount");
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
  BehindMoney = Prefs::GetFloat("behindMoney", 0);
  if (Player* p = player.Get()) p->SetRenovation(true);
  if (Merchant* m = FindMerchant()) m->gameObject().SetActive(false);
  // The truck stands out of the way for the later stages, with no drive to watch.
  if (Truck* t = truck.Get()) t->Hid(true);
}

}  // namespace junk
