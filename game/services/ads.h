// Rewarded videos. `Ads` is the game's side: it starts the video service once, asks for
// consent where it applies, keeps one video requested and turns a watched video into the
// caller's reward. `RewardedVideoService` is the local video service behind it: a
// full-screen panel with placeholder art, a countdown and a close button, run on the
// engine's own clock, so headless runs and tests watch videos too.
//
// Settings (all in the settings store, so tests, the bot and a player's device can change
// them without a rebuild):
//   "Ads.Video.Fill"         int    0: a requested video is ready at once (default)
//                                   1: no video is ever loaded
//                                   2: a requested video is ready "Ads.Video.FillSeconds" later
//   "Ads.Video.FillSeconds"  float  seconds from a request to a loaded video in mode 2 (3)
//   "Ads.Video.Seconds"      float  length of a video (5)
//   "Ads.SdkKey"             string the video service key (never logged)
//   "Ads.RewardedUnitId"     string the rewarded-video unit, used when `androidRewardID` is empty
//   "Ads.Consent.Applies"    int    1: the service says a consent dialog applies to this user
//   "Ads.Consent.Given"      int    1: the user has given consent
#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.h"

namespace junk {

class Button;
class Text;

/// The local rewarded-video service: initialisation, consent, video loading by the fill
/// setting, and the video panel. One per engine (engine.Get<RewardedVideoService>()).
class RewardedVideoService : public EngineSystem {
 public:
  /// Whether requested videos get loaded.
  enum class Fill { Always = 0, Never = 1, AfterSeconds = 2 };

  static constexpr const char* kFillKey = "Ads.Video.Fill";
  static constexpr const char* kFillSecondsKey = "Ads.Video.FillSeconds";
  static constexpr const char* kVideoSecondsKey = "Ads.Video.Seconds";
  static constexpr const char* kSdkKeyKey = "Ads.SdkKey";
  static constexpr const char* kRewardedUnitKey = "Ads.RewardedUnitId";
  static constexpr const char* kConsentAppliesKey = "Ads.Consent.Applies";
  static constexpr const char* kConsentGivenKey = "Ads.Consent.Given";
  /// The video panel draws above every game canvas.
  static constexpr int kPanelSortingOrder = 1000;

  explicit RewardedVideoService(Engine& e) : EngineSystem(e) {}
  /// After the tweens, so a video's countdown sees the frame's other work done.
  int Order() const override { return 150; }
  void Update() override;
  void OnObjectDestroyed(GameObject& go) override;

  /// Sets the fill setting of the current engine's store (tests and the autoplay bot).
  static void SetFill(Fill fill, float seconds = 3.f);

  /// Starts initialisation; `Initialized` is raised in the next frame's update. Later calls
  /// do nothing. The key is checked for shape only and never written to the log.
  void Initialize(const std::string& sdkKey, bool verboseLogging);
  bool isInitialized() const { return initialized_; }
  /// Raised once when initialisation has finished.
  Event<> Initialized;

  /// Whether the user has given consent (a setting).
  bool HasUserConsent() const;
  /// Whether a consent dialog applies to this user (a setting).
  bool ConsentDialogApplies() const;
  /// Records the user's consent in the settings.
  void SetHasUserConsent(bool given);

  /// Asks for a video of `adUnit`; whether and when it loads follows the fill setting. A
  /// request while one is loaded or pending changes nothing.
  void LoadRewardedAd(const std::string& adUnit);
  /// A video of `adUnit` is loaded and no video is showing.
  bool IsRewardedAdReady(const std::string& adUnit) const;
  /// Shows the loaded video of `adUnit`; false when none is ready.
  bool ShowRewardedAd(const std::string& adUnit);
  /// Closes the showing video (its close button): before the end no reward is given.
  void CloseVideo();

  bool isShowing() const { return showing_; }
  /// Seconds left of the showing video.
  float remainingSeconds() const { return remaining_; }
  /// The video panel while a video shows, else null.
  GameObject* panel() const { return panel_.Get(); }
  Button* closeButton() const { return closeButton_.Get(); }

  /// The video ran to its end: its reward is earned. Argument: the ad unit.
  Event<std::string> RewardReceived;
  /// The video panel has closed (watched or not). Argument: the ad unit.
  Event<std::string> AdHidden;

 private:
  void BuildPanel();
  void Finish(bool watched);

  bool initStarted_ = false;
  bool initialized_ = false;
  bool initPending_ = false;
  std::string unit_;        // the unit of the requested or loaded video
  bool requested_ = false;  // a request is waiting for its video
  bool loaded_ = false;
  double readyAt_ = 0;      // unscaled time a pending request loads (mode 2)
  bool showing_ = false;
  float remaining_ = 0;
  Ref<GameObject> panel_;
  Ref<Text> countdown_;
  Ref<Button> closeButton_;
};

/// The game's rewarded videos. Lives on an object of the main scene for the whole run.
class Ads : public Component {
 public:
  // Authored.
  /// The rewarded-video unit; when empty the "Ads.RewardedUnitId" setting is used.
  std::string androidRewardID;
  /// The consent panel, shown when consent applies and has not been given.
  Ref<GameObject> goGDPR_UI;

  // Runtime.
  /// The showing video has earned its reward.
  bool rewarded = false;
  /// The reward of the last video shown.
  std::function<void()> rewardCallback;

  /// The single live instance, or null.
  /// The current engine's Ads, or null.
  static Ads* Instance() { return Engine::CurrentSingle<Ads>(); }
  /// Shows a rewarded video; `action` runs two frame ends after the video closed, when it
  /// was watched to the end. False when no video is loaded (a new one is requested and
  /// `action` is dropped) or no Ads exists.
  static bool ShowReward(std::function<void()> action);
  /// Whether a rewarded video is ready to be shown.
  static bool IsRewardLoaded();
  /// The consent panel's accept: tells the service the user has given consent.
  void SetUserConsent();
  /// The unit videos are requested for.
  std::string RewardedAdUnit() const;

  void Awake() override;
  void Start() override;

 private:
  bool Show(std::function<void()> action);
  void InitializeSDK();
  void OnSdkInitialized();
  void InitReward();
  void OnRewardedHidden();
  Routine DelayedReward();
  RewardedVideoService* Service() const;

  bool duplicate_ = false;
  ScopedConnection initConn_, rewardConn_, hiddenConn_;
};

}  // namespace junk
