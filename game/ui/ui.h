// The heads-up display of a level: money, gem and level counters, the progress bar with its
// three stars and stage icon, the slide-in upgrade shop, the road-map overlay on level entry,
// the assist car's countdown badge, the end-of-stage panels and the dimming overlay.
// Gameplay code never touches these widgets: it calls the operations here on UI::Instance().
//
// Calls for the economy (merchant, coin and gem pickups):
//   UI::Instance()->UpdateCoins(balance)  counter text and pulse; Wallet::UpdateMoney(count,
//                                         true) already does this for you (the coordinator
//                                         hands the wallet's MoneyShown to the HUD)
//   UI::Instance()->UpdateGem(balance)    the same for gems (Wallet::UpdateGem)
//   UI::Instance()->OpenShop()/CloseShop() from the upgrade zone on player enter / exit
//   UI::Instance()->isShopOpen            read by the assist car
// Always check Instance() for null: scenes without a HUD have none.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/level_flow.h"
#include "game/ui/focus_ui.h"
#include "game/ui/road_map_ui.h"
#include "game/ui/upgrade_buttons.h"

namespace junk {

class UI : public Component {
 public:
  /// The single HUD: the registered one, else the first found in the loaded scenes; null
  /// while no scene holds one.
  /// The current engine's one UI (the registered one, else the first found), or null.
  static UI* Instance() { return Engine::CurrentSingle<UI>(); }

  /// Builds the whole portrait HUD canvas (1080x1920 reference) under `parent`, wires every
  /// reference and returns the UI component, which wakes and starts with the frame loop.
  static UI* CreateHud(Transform* parent = nullptr);

  // Authored --------------------------------------------------------------------------------
  Ref<LeftButonGroup> leftButonGroup;
  Ref<BehindPanel> behindPanel;
  /// The magnet booster's notification card.
  Ref<RVBoosterNotificationUI> magnetCard;
  /// The upgrade shop panel, slid by its anchored y: 0 at rest (hidden and switched off once
  /// there), 1100 open.
  Ref<RectTransform> shop;
  Ref<GameObject> shopCloseDtn;
  /// Icons of the scraping tool, by tool index (icon texts, engine/ui/widgets.h).
  std::vector<std::string> ToolSprites;
  Ref<RectTransform> shopTool;
  /// The icon label shown by shopTool (on it or below it).
  Ref<Text> shopToolImage;
  Ref<Button> btnTrunkUpgrade;
  Ref<Button> btnScrapeUpgrade;
  /// The scale button; bound to UpgradeScrapeScale by the HUD's builder.
  Ref<Button> btnScaleUpgrade;
  Ref<Text> moneyText;
  Ref<Text> gemText;
  Ref<Text> levelText;
  Ref<RectTransform> moneyPanel;
  Ref<RectTransform> gemPanel;
  Ref<CanvasGroup> ProgressBar;
  /// End flag of the bar in the scrape stage / in later stages.
  Ref<GameObject> progressBarFlag_0;
  Ref<GameObject> progressBarFlag_1;
  /// The visible progress line; only the first is used.
  std::vector<Ref<Image>> mainProgressLine;
  /// The back line, which jumps to the new progress at once.
  Ref<Image> beckProgressLine;
  /// The three progress stars.
  std::vector<Ref<GameObject>> starts;
  /// The icon label of the current stage.
  Ref<Text> stageIcon;
  Ref<CanvasGroup> stageIconParent;
  /// Stage icons (icon texts): 0 scrape, 1 renovation, 2 decoration.
  std::vector<std::string> stageSprites;
  /// Upgrade button panels by line index: 0 scrape power, 1 trunk, 2 scale.
  std::vector<Ref<ButtonPanel>> buttonPanels;
  Ref<GameObject> fingerTotor;
  /// The road-map overlay with the strip of the current stage's levels.
  Ref<RoadMapUI> roadMap;
  Ref<CanvasGroup> roadMapGroup;
  Ref<RectTransform> CarTimer;
  Ref<Text> CarTimerText;
  /// The HUD card of the assist car's offer.
  Ref<RVBoosterNotificationUI> carNotification;
  /// The material choice of the renovation stage.
  Ref<GameObject> uiChooseMaterial;
  /// End-of-stage panels by materials index, each with a canvas group; the first child swings.
  std::vector<Ref<GameObject>> EndPlaysingPanel;
  Ref<Image> darkView;

  // Fail, bankrupt and balance displays (fail_displays.cpp) ------------------------------------
  Ref<Text> fakeCoinText;
  /// Children 0 and 1 are images (0 is fakeCoinTextBeack), child 2 the text. Hidden until the
  /// first fake-coin update.
  Ref<RectTransform> fakeCoinPanel;
  /// Background of the fake-coin text, tinted on change.
  Ref<Image> fakeCoinTextBeack;
  Color defaultColor = Color::White();
  /// The blink tint while the fake coins are at or below 0.
  Color fakeMoneyBadColor{0.55f, 0, 0, 1};
  /// The running red blink, if any.
  RoutineHandle IEFakeMoneyMinus;
  /// The two stamps; their images (and labels) start transparent.
  Ref<RectTransform> fail;
  Ref<RectTransform> bankrupt;
  Ref<GameObject> BalansPanel;
  Ref<Button> BalansBtn_R;
  Ref<Button> BalansBtn_L;
  /// The swinging indicator, turned about the screen axis.
  Ref<RectTransform> BalansIndicatorPoint;
  /// The face on the balance panel; the faces are its children.
  Ref<Image> emoji;
  /// Faces: 0 calm, up to 4 by swing, the last one failed. One is shown at a time.
  std::vector<Ref<Image>> emojiSprits;
  /// The ring shown where the player tapped a balance button: an inactive template with an
  /// image and one child image.
  Ref<GameObject> TapFeedbeack;
  /// The spotlight the fail and bankrupt sequences close on the player.
  Ref<FocusUI> focusUI;
  /// False for 0.3 s after a tap.
  bool canScaleEmoji = true;
  /// False while the balance is being restored.
  bool moveIndicator = true;
  /// A balance button was tapped (true: the left one).
  Event<bool> OnBalanceTap;
  /// The bankrupt stamp has landed: the coordinator shakes the camera.
  Event<> CameraShakeWanted;
  /// The material panel's free button: the coordinator starts the renovation with material 0.
  Event<> FreeMaterialWanted;
  /// The material panel's video was watched: the renovation starts with material 1.
  Event<> PremiumMaterialWatched;

  // Runtime ----------------------------------------------------------------------------------
  bool isShopOpen = false;
  /// The last level shown on the road map.
  int rodMapMaxLvl = 0;
  /// The running progress-line catch-up, if any.
  RoutineHandle normalizedProgressLineCorou;

  // Events -----------------------------------------------------------------------------------
  /// Raised by an upgrade button with "Scrape", "Trunk" or "Scale".
  Event<std::string> OnUpgradeButtonPressed;
  /// Raised when the upgrade shop panel opens.
  Event<> OnOpenShop;
  /// Raised when the upgrade shop panel closes.
  Event<> OnCloseShop;

  // Counters ---------------------------------------------------------------------------------
  /// Shows the money balance and pulses its panel.
  virtual void UpdateCoins(int coins);
  /// Shows the gem balance and pulses its panel.
  virtual void UpdateGem(int gem);
  /// A level scene loaded in the scrape stage: level number, stars off, stage icon 0.
  void ResetInfo(int level);

  // Progress -----------------------------------------------------------------------------------
  /// Shows the stage of the level (0 scrape, 1 renovation, 2 decoration) with a pop.
  virtual void UpdateStageIcon(int i);
  /// Moves the progress bar to `progress` (0..1): the back line at once, the main line half a
  /// second later; in the scrape stage the stars follow the bands above 0.8, 0.9 and 1.
  void UbgradeProgressBar(float progress);

  // Shop -----------------------------------------------------------------------------------------
  /// Forwards one line's level, price, state and gain to its button panel.
  virtual void UpdateUpgradeButtonsState(int lvl, const std::string& price, ButtnState state, int index,
                                         const std::string& powerAdd);
  void UpgradeTrunk();
  void UpgradeScrape();
  void UpgradeScrapeScale();
  /// Slides the shop in (out-back, 0.6 s) and raises OnOpenShop.
  void OpenShop();
  /// Slides the shop out (0.6 s) and raises OnCloseShop.
  void CloseShop();
  /// Swaps the shop's picture of the scraping tool with a small pop.
  virtual void ChangeShopToolImage(int index);

  // Assist car countdown ---------------------------------------------------------------------------
  void UpdateCarTime(const std::string& time);
  void OpenCarTimer();
  void CloseCarTimer();
  /// Ten pulses of the badge, one a second.
  void CarTimerStartScaling();

  // Behind panel, road map, scenes -------------------------------------------------------------------
  /// Freezes the actor, has the frags left behind priced (BehindPanelOpening) and opens the
  /// offer for their money.
  void OpenBehindPanelRV(bool isLast);
  /// The behind panel is about to open: the coordinator prices the frags left behind.
  Event<> BehindPanelOpening;
  /// A take button of the behind panel: the coordinator shows the video (true: the last offer).
  Event<bool> BehindRVWanted;
  /// The behind panel was declined; after the last offer the level is left.
  Event<bool> BehindPanelDeclined;
  /// Sets the last level shown on the road-map overlay.
  virtual void SetRodMapMaxLvl(int maxLvl);
  /// Covers the HUD with the road map until the first touch, then brings the HUD back.
  void ShowRoadMap(int level);
  void ShowFingerTotor();
  /// Shows or hides the counters for the new kind of content scene.
  virtual void LevelChanged(SceneType newScene);
  void HideAll();
  void ShowAll();
  /// Hides the HUD and opens the material choice (UIChooseMaterial on uiChooseMaterial).
  void ShowSelectMaterial();
  void ShowEndPlaysing(int materialsIndex);
  void HidEndPlaysing(int materialsIndex);
  /// Dims (true) or undims the screen.
  void SetFadeView(bool fade);

  // Fail, bankrupt and balance displays ----------------------------------------------------------
  /// Shows the fake-coin balance and flashes the change; at or below 0 a red blink runs until a
  /// positive balance.
  virtual void UpdateFakeCoins(int fakeCoin, int fakeCoinAdd);
  /// The bankrupt sequence: the counter swells, the stamp lands, the spotlight closes on `pos`
  /// (a world position).
  void ShowBankrupt(const Vec3& pos);
  /// The failed face, the balance panel away, then the fail sequence.
  void FailFrags(const Vec3& pos);
  /// The fail sequence: the counters go, the stamp lands, the spotlight closes on `pos`.
  void ShowFail(const Vec3& pos);
  /// Puts the balance panel up.
  void LoseBalance();
  /// The calm face and the panel away after 1 s; the indicator and taps rest meanwhile.
  void RestoreBalance();
  /// Swings the indicator to `point` (-1..1) and shows the face of that swing.
  void SetIndicatorPoint(float point);
  /// A tap on a balance button: OnBalanceTap, a nudge of the face and a ring at the pointer.
  void BalansTap(bool left);
  /// The face SetIndicatorPoint shows for a swing: 0 below about 0.32, 4 at full swing.
  static int EmojiIndexFor(float point);
  /// The entry of emojiSprits on show.
  int ShownEmoji() const { return shownEmoji_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StareActive(GameObject* star);
  void Pulse(RectTransform* panel);
  void OnLevelFinished();
  void OnLoseBehindPanel(bool isLast);
  void OnBehindPanelShowRV(bool isLast);
  Routine NormalizedProgressLine();
  Routine HideRoadMap();
  Routine TimeScaling();
  Routine FakeMoneyRedColorAnim();
  Routine Show_Bankrupt(Vec3 pos);
  Routine Show_Fail(Vec3 pos);
  Routine Fail_Frags(Vec3 pos);
  Routine Restore_Balance();
  Routine BlockEmojiScale();
  Routine OpenMaterialForShot();
  void ShowEmoji(int index);
  void ShowTapFeedback();
  int shownEmoji_ = 0;
  bool bankruptShown_ = false;

  ConnectionBag conns_;
};

}  // namespace junk
