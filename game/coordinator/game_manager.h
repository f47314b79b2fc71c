// The coordinator of a running game. It lives in the persistent main scene for the whole run
// and wires the per-engine services together:
//
//   Wallet        the money and gem currencies, fake coins, bankruptcy    game/core/wallet.h
//   SaveBook      every saved key, the savers, saving on pause and quit   game/core/save_book.h
//   ActorControl  the actor the player steers, the joystick, the signs    game/core/actor_control.h
//   LevelFlow     level number, stages, the frag count, level events      game/core/level_flow.h
//   UpgradeShop   the upgrade lines and the buying flow                   game/economy/upgrade_shop.h
//   PointerArrows the arrows over the actor                               game/core/pointer_arrows.h
//
// The operations keep the names the rest of the game knows them by; most hand straight over to
// a service. What is left here is what joins the services to the scene: start-up, scene loads,
// the renovation start, leaving a level, the money left behind, the assist car and the house.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/upgrade_item.h"
#include "game/core/save_book.h"
#include "game/core/wallet.h"
#include "game/economy/upgrade_shop.h"

namespace junk {

class ArrowIndicator;
class CollectorLeftFrags;
class Frag;
class FragStorage;
class HouseOffer;
class Joystick_02;
class Merchant;
class Player;
class RenovationManager;
class RenovationStarter;
class ScrapeCar;
class ScrapeCarRV;
class Truck;

class GameManager : public Component {
 public:
  static constexpr const char* currencySaveString = Wallet::currencySaveString;
  static constexpr const char* moneyName = Wallet::moneyName;
  static constexpr const char* gemName = Wallet::gemName;

  /// The current engine's coordinator (the registered one, else the first found), or null.
  static GameManager* Instance() { return Engine::CurrentSingle<GameManager>(); }

  // Authored -------------------------------------------------------------------------------
  Ref<Joystick_02> joystick;
  Ref<Player> player;
  /// The shared movement record; the engine's shared one when left unset.
  PlayerData* playerData = nullptr;
  Ref<GameObject> scrapeCarTemplate;
  /// The trunk-full sign; follows the actor, its first child is the visible sign.
  Ref<GameObject> Full;
  /// The not-enough-power sign; holds a sprite whose alpha fades, its first child pulses.
  Ref<GameObject> notEnoughtPower;
  Ref<ArrowIndicator> arrowIndicator;
  Ref<ArrowIndicator> arrowIndicator_Renovation;
  /// The upgrade lines, indexed by UpgradeKind; handed to the upgrade shop.
  std::vector<Ref<UpgradeItem>> upgrades;
  Ref<GameObject> roomUnlckPopUp;
  /// The pop-up and the yard's house button (built at start when not authored).
  Ref<HouseOffer> houseOffer;

  // Found at level load ----------------------------------------------------------------------
  Ref<GameObject> startRenovationZone;
  Ref<Merchant> merchant;
  Ref<Truck> truck;
  Ref<RenovationManager> renovationManager;
  /// The opening show of the level's renovation (the car and the start zone).
  Ref<RenovationStarter> renovationStarter;
  Ref<CollectorLeftFrags> collectorLeftFrags;

  // Runtime ----------------------------------------------------------------------------------
  Vec3 playerLastPos{0, 0, 0};
  /// The sale-price coefficient handed to the merchant at level load (remote value).
  float priceCoeff = 1;
  Ref<class ScrapeCar> ScrapeCar;
  Ref<class ScrapeCarRV> ScrapeCarRV;
  int crnt_unlckdRoomIndex = 0;
  bool new_room_unlocked = false;

  // Services -----------------------------------------------------------------------------------
  Wallet& wallet() const { return engine().Get<Wallet>(); }
  LevelFlow& flow() const { return engine().Get<LevelFlow>(); }
  ActorControl& actors() const { return engine().Get<ActorControl>(); }
  UpgradeShop& shop() const { return engine().Get<UpgradeShop>(); }
  SaveBook& saveBook() const { return engine().Get<SaveBook>(); }

  // Actor ---------------------------------------------------------------------------------------
  /// Makes `_actor` the one the camera follows and the joystick drives (see ActorControl).
  void SetActor(IGameActor* _actor) { actors().SetActor(_actor); }
  Player* GetPlayer() const { return player.Get(); }
  IGameActor* GetActor() const { return actors().GetActor(); }
  FragStorage* GetActorStorage() const { return actors().GetActorStorage(); }
  Transform* GetActorTr() const { return actors().GetActorTr(); }
  void SetActorMove(bool active) { actors().SetActorMove(active); }
  GameObject* GetFull() const { return actors().GetFull(); }
  ArrowIndicator* GetRenovationArrowIndicator() const { return arrowIndicator_Renovation.Get(); }
  PositionConstraint* FullConstraint() const { return actors().FullConstraint(); }

  // Stage -----------------------------------------------------------------------------------------
  LevelStage GetLevelStage() const { return flow().GetLevelStage(); }
  void SetLevelStage(LevelStage stage) { flow().SetLevelStage(stage); }

  // Currencies --------------------------------------------------------------------------------------
  void UpdateMoney(float count, bool updateUI) { wallet().UpdateMoney(count, updateUI); }
  void UpdateMoneyUI() { wallet().UpdateMoneyUI(); }
  void UpdateGem(float count) { wallet().UpdateGem(count); }
  /// Every gem lying in the loaded scenes flies to the player.
  void TakeAllGems();
  /// A debugging aid: 10 000 coins.
  void AddMoneyDebug() { UpdateMoney(10000, true); }
  void PriceCoeffUpdated(float price) { priceCoeff = price; }
  float MoneyBalance() const { return wallet().MoneyBalance(); }
  float GemBalance() const { return wallet().GemBalance(); }

  // Upgrades ------------------------------------------------------------------------------------------
  void OnUpgradeFromButton(const std::string& info);
  void UpgradeAllButtonState();
  void CheskEnoughMoneyToUpgrade();
  void OnShopOpened() { UpgradeAllButtonState(); }
  void OnShopClose();
  /// A debugging aid: a button buzz, then the tool head stretched to (2.4, 1, 1).
  void MaxPower();

  // Scraping hooks -------------------------------------------------------------------------------------
  void Scrape_OnScrapeFrag(Frag* frag);
  void OnScrapeToolChanged(int index);

  // Signs and arrows -------------------------------------------------------------------------------------
  void SetActiveEnoughtIndicator(bool active) { actors().SetActiveEnoughtIndicator(active); }
  void ArrowShow(Transform* target);
  void ArrowShowSellPos();
  void ArrowShowStartRenovation();
  void ArrowIndicatorShowNearFragBox();
  void ArrowOff();

  // Frag counting ----------------------------------------------------------------------------------------
  /// The merchant sold `frag`: one frag fewer left in the level (see LevelFlow::OnRemoveFrag).
  void OnRemoveFrag(Frag* frag);
  /// Shows how much of the level has been sold on the HUD's progress bar.
  void UpdateScrapeProgress();
  void UpdateFragsCount(int count) { flow().UpdateFragsCount(count); }
  int GetFragsStartCount() const { return flow().startFragsCount; }
  /// The coins the unsold frags are still worth (0 without a merchant).
  int GetAllFragsMoneyCount();
  /// Prices the frags left behind (BehindMoney) and stores it as "behindMoney".
  void CalculateAllFragsMoneyPrice();

  // Scenes --------------------------------------------------------------------------------------------------
  void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
  void OnLevelSceneLoaded();
  void SceneChangedLevel(SceneType type);
  void OnHouseSceneLoaded();
  bool isInHouseScene() const { return flow().IsInHouseScene(); }

  // Stage flow ------------------------------------------------------------------------------------------------
  /// Opens the truck's exit zone.
  void OpenNextLevel();
  /// Freezes the player and, 3.5 s later, shows the renovation starter.
  void ShowOpenRenovationCar();
  void GetFreeMaterial();
  void GetPremiumMaterialRV();
  void OpenAllFragBoxes();
  /// A debugging shortcut to the end of the current stage.
  void GoNextStage();
  /// The player walked into the exit zone: the truck takes over and the level ends (after the
  /// last offer of the money left behind, if any).
  void EnterNextLevelTrigger();
  /// Ends the level: FinishedLevel, the truck drives off, 2 s later the level counts as passed.
  void GoNextLevel();
  /// Offers the money of the frags left behind for a video (`lastBehind`: at the exit).
  void ShowBehindRV(bool lastBehind);

  // Assist car ---------------------------------------------------------------------------------------------------
  /// The station's car arrives: a new car is made at the station and drives in.
  void ScrapeCarRV_OnCarArrive();
  /// The ride is over: the load goes back to the trunk and the player steps out where he got in.
  void ScrapeCarRV_OnCarUsingElapsed();
  /// The player takes the offered car: it gets the trunk's load, the joystick and the camera.
  void OnTakeCarRV();
  /// Hard scraping on the first level: the first car is called in.
  void ScrapeCareArrive();
  void ScrapeCarRV_OnEndUsingTime(const std::string& /*str*/) {}

  // House rooms --------------------------------------------------------------------------------------------------
  void UnlockNextRoom();
  void UnlockRoomByIndex(int index);
  void ForceMoveToHouseScene();
  /// The level's stages are done: from the first decoration level on, the level's room of the
  /// house is unlocked (saved at once) and offered.
  void OfferHouseRoom();
  /// The house room a level unlocks (0: none).
  int RoomForLevel(int level) const;

  // Fake coins ------------------------------------------------------------------------------------------------------
  void UpdateFakeCoins(int fakeCoinAdd) { wallet().UpdateFakeCoins(fakeCoinAdd); }
  void FailFrags();
  /// Where the player's camera target is (the failure displays close on it).
  Vec3 CameraTargetPosition() const;

  // Saving ------------------------------------------------------------------------------------------------
  /// The coordinator's saver: the ground money, the player's position, the frag file, the
  /// lying gems and the upgrade levels (the wallet saves the balances itself).
  void Save();
  void Load();
  void SaveMoney3D();
  void SavePlayerPos();
  void SaveCurrencies() { wallet().SaveCurrencies(); }
  void LoadRenovation();
  Routine Load_Renovation();

  int NextPrice(UpgradeKind kind) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  /// Hands the authored wiring (joystick, signs, upgrade lines) to the services.
  void HandWiringToServices();
  Merchant* FindMerchant();
  Routine Go_NextLevel();
  Routine StartRenovation(int materialIndex);
  Routine ShowOpenRenovationCarRoutine();
  /// Runs `fn` after `seconds` ignoring the time scale, or at once for 0.
  void After(float seconds, std::function<void()> fn);
  /// The house's side of start-up: the pop-up and button, the rooms unlocked so far.
  void StartHouse();

  bool cameFromRoadMap_ = false;  // the level being set up was loaded by the loader
  bool leavingLevel_ = false;     // Go_NextLevel has begun for this level
  ConnectionBag stationConns_;    // the current level's assist-car station
  ConnectionBag renovationConns_;  // the current level's renovation manager
  bool renovationStarting_ = false;  // StartRenovation has begun for this level
  ScopedConnection miniCartBack_;  // shows the mini cart again when the ride ends
  ConnectionBag conns_;
};

}  // namespace junk
