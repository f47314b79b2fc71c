// The coordinator of a running game: the two currencies, the actor the player controls, the
// upgrade lines and the shop's buying flow, the game-wide events, the trunk-full and
// not-enough-power signs, the pointer arrows and saving on pause and quit. It lives in the
// persistent main scene for the whole run.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "game/core/actor.h"
#include "game/core/currency.h"
#include "game/core/level_stage.h"
#include "game/core/position_constraint.h"
#include "game/core/player_data.h"
#include "game/levels/level_loader.h"

namespace junk {

class ArrowIndicator;
class CollectorLeftFrags;
class Frag;
class FragStorage;
class Joystick_02;
class Merchant;
class Player;
class RenovationManager;
class ScrapeCar;
class ScrapeCarRV;
class Truck;
class UpgradeItem;

class GameManager : public Component {
 public:
  static constexpr const char* currencySaveString = "Game.Currency.";
  static constexpr const char* moneyName = "Money";
  static constexpr const char* gemName = "Gem";

  /// The single coordinator: the registered one, else the first found in the loaded scenes.
  static GameManager* Instance();

  /// Fewer than 20 % of the level's frags are left unsold (once per level).
  static inline Event<> OnEnoughtFragScrap;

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
  /// The upgrade lines: 0 scrape power, 1 trunk capacity, 2 scrape scale.
  std::vector<Ref<UpgradeItem>> upgrades;
  Ref<GameObject> roomUnlckPopUp;

  // Found at level load ----------------------------------------------------------------------
  Ref<GameObject> startRenovationZone;
  Ref<Merchant> merchant;
  Ref<Truck> truck;
  Ref<RenovationManager> renovationManager;
  Ref<CollectorLeftFrags> collectorLeftFrags;

  // Runtime ----------------------------------------------------------------------------------
  Vec3 playerLastPos{0, 0, 0};
  float priceCoeff = 1;
  bool isEnoughFrags = false;
  std::array<bool, 3> canClickeRV{true, true, true};
  std::array<bool, 3> btnsCanBeRV{false, false, false};
  float shopUbgradeMinPrise = 0;
  int fragsRemainingCount = 0;
  int startFragsCount = 0;
  /// Created at start; null before the first frame.
  std::unique_ptr<Money> money;
  std::unique_ptr<Money> gem;
  /// Source of the trunk-full sign's position constraint: the actor, weight 1.
  ConstraintSource fullConstraintSource;
  int LevelStartRenovation = 2;
  int LevelStartDecoration = 4;
  /// Whether the game has a renovation stage to go on to. It is not playable yet: until it
  /// is, every level ends with the truck's exit zone, whatever LevelStartRenovation says.
  static constexpr bool kRenovationStagePlayable = false;
  /// True when `level` goes on from the scrape stage to renovation instead of the exit.
  bool HasRenovationStage(int level) const { return kRenovationStagePlayable && level >= LevelStartRenovation; }
  Ref<class ScrapeCar> ScrapeCar;
  Ref<class ScrapeCarRV> ScrapeCarRV;
  /// Whether pausing or quitting the app saves; the tutorial switches it off for a while.
  bool WillBeSaved = true;
  float BehindMoney = 0;
  int crnt_unlckdRoomIndex = 0;
  bool new_room_unlocked = false;
  int fakeCoin = 0;
  bool isBankrupt = false;

  // Events ------------------------------------------------------------------------------------
  /// After every upgrade bought, with money or a video, with the upgraded line.
  Event<UpgradeItem&> OnUpgrade;
  Event<> FinishedLevel;
  Event<> RenovationCarUnlocked;
  Event<> RenovationCarStartMoving;
  Event<> RenovationStarted;
  /// After every money change and button refresh: money is above the cheapest next level.
  Event<bool> EnoughMoneyToUpgrade;
  /// The app is pausing or quitting while WillBeSaved: everyone writes their state now.
  Event<> SavedData;
  /// After every money change, with the balance truncated to whole coins.
  Event<int> MoneyUpdate;
  Event<> OnBankrupt;

  // Actor ---------------------------------------------------------------------------------------
  /// Makes `_actor` the one the camera follows and the joystick drives; the old actor is
  /// hidden and hands its pose over. Warning: `_actor` must be a component of a scene object.
  void SetActor(IGameActor* _actor);
  /// The walking character.
  Player* GetPlayer() const { return player.Get(); }
  /// The current actor, or null (none yet, or it was destroyed).
  IGameActor* GetActor() const;
  /// The current actor's frag storage, or null.
  FragStorage* GetActorStorage() const;
  /// The current actor's placement, or null.
  Transform* GetActorTr() const;
  /// Freezes or frees the player's walking; the speed drops to 0 either way.
  void SetActorMove(bool active);
  /// The trunk-full sign.
  GameObject* GetFull() const { return Full.Get(); }
  /// The pointer arrow of the renovation stage.
  ArrowIndicator* GetRenovationArrowIndicator() const { return arrowIndicator_Renovation.Get(); }
  /// The position constraint that keeps the trunk-full sign over the actor.
  PositionConstraint* FullConstraint() const;

  // Stage -----------------------------------------------------------------------------------------
  /// The stage of the current level, from the settings store (Scrape when absent).
  LevelStage GetLevelStage() const;
  /// Stores the stage of the current level.
  void SetLevelStage(LevelStage stage);

  // Currencies --------------------------------------------------------------------------------------
  /// Adds `count` (negative to spend) to money; the balance never goes below 0.
  void UpdateMoney(float count, bool updateUI);
  /// Shows the money balance on the HUD without changing it.
  void UpdateMoneyUI();
  /// Adds `count` to gems and shows the balance.
  void UpdateGem(float count);
  /// Every gem lying in the loaded scenes flies to the player.
  void TakeAllGems();
  /// A debugging aid: 10 000 coins.
  void AddMoneyDebug() { UpdateMoney(10000, true); }
  /// Stores the sale-price coefficient handed to the merchant at level load.
  void PriceCoeffUpdated(float price) { priceCoeff = price; }
  /// The money balance (0 before start).
  float MoneyBalance() const;
  /// The gem balance (0 before start).
  float GemBalance() const;

  // Upgrades ------------------------------------------------------------------------------------------
  /// The shop's upgrade button "Scrape", "Trunk" or "Scale" was pressed (anything else acts
  /// on the scrape line): buys the next level with money, or offers it for a video.
  void OnUpgradeFromButton(const std::string& info);
  /// Refreshes the scrape and trunk buttons and the cheapest next price.
  void UpgradeAllButtonState();
  /// Raises EnoughMoneyToUpgrade.
  void CheskEnoughMoneyToUpgrade();
  void OnShopOpened();
  void OnShopClose();
  /// A debugging aid: stretches the tool head.
  void MaxPower();

  // Scraping hooks -------------------------------------------------------------------------------------
  void Scrape_OnScrapeFrag(Frag* frag);
  void OnScrapeToolChanged(int index);

  // Signs and arrows -------------------------------------------------------------------------------------
  /// Shows (fading in) or hides (fading out) the not-enough-power sign in place of the full sign.
  void SetActiveEnoughtIndicator(bool active);
  /// Points the arrow at `target` alone. The pointer arrow is not built yet: the arrow calls
  /// change nothing until it is.
  void ArrowShow(Transform* /*_transform*/) {}
  void ArrowShowSellPos() {}
  void ArrowShowStartRenovation() {}
  void ArrowIndicatorShowNearFragBox() {}
  /// Clears the arrow's queue of targets.
  void ArrowOff() {}

  // Frag counting ----------------------------------------------------------------------------------------
  /// The merchant sold `frag`: one frag fewer left in the level; below 20 % left, the level
  /// is scraped enough (OnEnoughtFragScrap, once per level).
  void OnRemoveFrag(Frag* frag);
  /// Shows how much of the level has been sold on the HUD's progress bar.
  void UpdateScrapeProgress();

  /// A junk car with money frags counts them in (once, on creation): the level's total and
  /// what is left both grow by `count`.
  void UpdateFragsCount(int count);
  /// The number of money frags the level started with.
  int GetFragsStartCount() const { return startFragsCount; }
  /// The coins the unsold frags are still worth: remaining frags per coin, cut to whole coins
  /// (0 without a merchant).
  int GetAllFragsMoneyCount();
  /// Prices the frags left behind (BehindMoney) and stores it as "behindMoney".
  void CalculateAllFragsMoneyPrice();

  // Scenes --------------------------------------------------------------------------------------------------
  /// Every scene load: the actor's load is dropped, then the house or level is set up by the
  /// kind of content scene (the main scene itself is left alone).
  void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
  /// A level scene has loaded: finds the level's merchant and truck, stands the actor by the
  /// truck, lets it walk and picks the reaction to the level being scraped enough.
  void OnLevelSceneLoaded();
  /// The loader switched content scenes: the walking player exists only outside the road map.
  void SceneChangedLevel(SceneType type);
  /// The house has loaded: a pending room unlock is applied.
  void OnHouseSceneLoaded();
  /// Whether the house was the content scene at the last house load.
  bool isInHouseScene() const;

  // Stage flow ------------------------------------------------------------------------------------------------
  /// Opens the truck's exit zone.
  void OpenNextLevel();
  /// Freezes the player and, 3.5 s later, shows the renovation starter.
  void ShowOpenRenovationCar();
  /// The material choice: the free material (0) or the premium one (1, paid by a video
  /// elsewhere) starts the renovation stage.
  void GetFreeMaterial();
  void GetPremiumMaterialRV();
  /// The trunk has laid all its tiles: the frag boxes open again.
  void OpenAllFragBoxes();
  /// A debugging shortcut to the end of the current stage.
  void GoNextStage();
  /// The player walked into the exit zone: the player is hidden, the truck takes over and
  /// the level ends (after the last offer of the money left behind, if any).
  void EnterNextLevelTrigger();
  /// Ends the level: FinishedLevel, the truck drives off, 2 s later the level counts as
  /// passed, the stage is back to Scrape and the road map loads.
  void GoNextLevel();
  /// Offers the money of the frags left behind for a video (`lastBehind`: at the exit).
  void ShowBehindRV(bool lastBehind);

  // Assist car ---------------------------------------------------------------------------------------------------
  /// The assist car is not built yet: these are its entry points and change nothing until it is.
  void ScrapeCarRV_OnCarArrive() {}
  void ScrapeCarRV_OnCarUsingElapsed() {}
  void OnTakeCarRV() {}
  void ScrapeCareArrive() {}
  void ScrapeCarRV_OnEndUsingTime(const std::string& /*str*/) {}

  // House rooms --------------------------------------------------------------------------------------------------
  /// Unlocks the next room: over to the house, which shows it.
  void UnlockNextRoom();
  /// Unlocks room `index`: over to the house, which shows it.
  void UnlockRoomByIndex(int index);
  void ForceMoveToHouseScene();

  // Fake coins ------------------------------------------------------------------------------------------------------
  /// Adds to the fake-coin balance; far below zero the player is bankrupt (once).
  void UpdateFakeCoins(int fakeCoinAdd);
  void FailFrags();

  // Saving ------------------------------------------------------------------------------------------------
  /// Writes the balances, the player's position, the ground money and the upgrade levels.
  void Save();
  /// Restores the saved state of a level scene that has just loaded.
  void Load();
  void SaveMoney3D();
  void SavePlayerPos();
  /// Writes the money and gem balances.
  void SaveCurrencies();
  /// Resumes a level saved in its renovation or decoration stage.
  void LoadRenovation();
  Routine Load_Renovation();

  /// The price of the next level of upgrade line `line` (0 for an unknown line).
  int NextPrice(int line) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  PlayerData& Data() const;
  /// The level's merchant: the one found at level load, else the first in the loaded scenes.
  Merchant* FindMerchant();

  Routine Go_NextLevel();
  Routine StartRenovation(int materialIndex);
  Routine ShowOpenRenovationCarRoutine();
  /// Runs `fn` after `seconds` ignoring the time scale, or at once for 0.
  void After(float seconds, std::function<void()> fn);

  static Ref<GameManager> instance_;
  ScopedConnection enoughConn_;
  ScopedConnection houseLoadedConn_;
  bool cameFromRoadMap_ = false;
  bool leavingLevel_ = false;  // Go_NextLevel has begun for this level  // the level being set up was loaded by the loader
  IGameActor* actor_ = nullptr;  // alive while actorLife_ is
  Ref<Component> actorLife_;
  ScopedConnection sceneLoadedConn_;
  ScopedConnection sceneChangedConn_;
  ScopedConnection savedDataConn_;
  ScopedConnection remoteConn_;
  ConnectionBag uiConns_;
  ConnectionBag scrapeConns_;
};

}  // namespace junk
