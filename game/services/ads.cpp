// Rewarded videos: the local video service with its full-screen panel, and the game's Ads
// component that turns a watched video into the caller's reward.
#include "game/services/ads.h"

#include <cctype>
#include <cmath>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/localized_text.h"

namespace junk {

namespace {
constexpr float kDefaultFillSeconds = 3.f;
constexpr float kDefaultVideoSeconds = 5.f;

// The local service takes any key; a real one would refuse a malformed key, so say so
// (without the key itself) rather than let a bad setting go unnoticed.
bool KeyLooksValid(const std::string& key) {
  if (key.size() != 86) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

RectTransform* AddRect(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}
}  // namespace

// RewardedVideoService ---------------------------------------------------------------------

void RewardedVideoService::SetFill(Fill fill, float seconds) {
  Prefs::SetInt(kFillKey, static_cast<int>(fill));
  Prefs::SetFloat(kFillSecondsKey, seconds);
}

void RewardedVideoService::Initialize(const std::string& sdkKey, bool verboseLogging) {
  if (initStarted_) return;
  initStarted_ = true;
  initPending_ = true;
  if (!sdkKey.empty() && !KeyLooksValid(sdkKey))
    Log::Warn("ads: the video service key setting is not 86 letters and digits; videos still play locally");
  if (verboseLogging) Log::Info("ads: video service starting");
}

bool RewardedVideoService::HasUserConsent() const {
  Prefs* p = engine().Find<Prefs>();
  return p && p->store().GetInt(kConsentGivenKey, 0) == 1;
}

bool RewardedVideoService::ConsentDialogApplies() const {
  Prefs* p = engine().Find<Prefs>();
  return p && p->store().GetInt(kConsentAppliesKey, 0) == 1;
}

void RewardedVideoService::SetHasUserConsent(bool given) {
  engine().Get<Prefs>().store().SetInt(kConsentGivenKey, given ? 1 : 0);
}

void RewardedVideoService::LoadRewardedAd(const std::string& adUnit) {
  if (adUnit != unit_) {
    unit_ = adUnit;
    loaded_ = false;
    requested_ = false;
  }
  if (loaded_ || requested_) return;
  SettingsStore& store = engine().Get<Prefs>().store();
  const int fill = store.GetInt(kFillKey, static_cast<int>(Fill::Always));
  if (fill == static_cast<int>(Fill::Never)) return;  // no fill: the request is lost, as with a real network
  if (fill == static_cast<int>(Fill::AfterSeconds)) {
    requested_ = true;
    readyAt_ = engine().clock().unscaledTime + std::max(0.f, store.GetFloat(kFillSecondsKey, kDefaultFillSeconds));
    return;
  }
  loaded_ = true;  // any other value counts as always, so a damaged setting still plays videos
}

bool RewardedVideoService::IsRewardedAdReady(const std::string& adUnit) const {
  return loaded_ && !showing_ && adUnit == unit_;
}

bool RewardedVideoService::ShowRewardedAd(const std::string& adUnit) {
  if (!IsRewardedAdReady(adUnit)) return false;
  loaded_ = false;
  showing_ = true;
  Prefs* p = engine().Find<Prefs>();
  remaining_ = p ? p->store().GetFloat(kVideoSecondsKey, kDefaultVideoSeconds) : kDefaultVideoSeconds;
  if (!(remaining_ > 0)) remaining_ = kDefaultVideoSeconds;
  BuildPanel();
  return true;
}

void RewardedVideoService::CloseVideo() {
  if (showing_) Finish(false);
}

void RewardedVideoService::Update() {
  if (initPending_) {
    initPending_ = false;
    initialized_ = true;
    Initialized();
  }
  if (requested_ && engine().clock().unscaledTime >= readyAt_) {
    requested_ = false;
    loaded_ = true;
  }
  if (!showing_) return;
  // A video plays in real time: a paused or slowed game does not stretch it.
  remaining_ -= engine().clock().unscaledDeltaTime;
  if (remaining_ <= 0) {
    remaining_ = 0;
    Finish(true);
    return;
  }
  if (Text* t = countdown_.Get()) t->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
}

void RewardedVideoService::OnObjectDestroyed(GameObject& go) {
  // The panel went with an unloaded scene: the video counts as closed early.
  if (showing_ && &go == panel_.Get()) {
    panel_.Reset();
    // The engine itself is going (a run stopped while a video shows): nobody is left to hear
    // how the video ended, and raising its events now would reach listeners being torn down.
    if (detail::teardownDepth > 0) {
      showing_ = false;
      return;
    }
    Finish(false);
  }
}

void RewardedVideoService::Finish(bool watched) {
  showing_ = false;
  const std::string unit = unit_;
  if (GameObject* p = panel_.Get()) {
    panel_.Reset();
    engine().Destroy(p);
  }
  if (watched) RewardReceived(unit);
  AdHidden(unit);
}

void RewardedVideoService::BuildPanel() {
  GameObject* root = engine().CreateObject("RewardedVideo");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kPanelSortingOrder;
  AddRect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});

  // The dark backdrop also takes every touch, so the game underneath does not move.
  GameObject* back = engine().CreateObject("Backdrop", &root->transform());
  AddRect(back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  back->AddComponent<Image>()->color = Color(0.04f, 0.04f, 0.06f, 0.96f);

  GameObject* art = engine().CreateObject("VideoArt", &root->transform());
  AddRect(art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {900, 520});
  auto* artImage = art->AddComponent<Image>();
  artImage->color = Color(0.22f, 0.3f, 0.42f, 1);
  artImage->cornerRadius = 24;
  artImage->raycastTarget = false;
  GameObject* artLabel = engine().CreateObject("VideoLabel", &art->transform());
  AddRect(artLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* label = artLabel->AddComponent<Text>();
  Localize(label, "video.title");
  label->fontSize = 72;
  label->bold = true;
  label->raycastTarget = false;

  GameObject* count = engine().CreateObject("Countdown", &root->transform());
  AddRect(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 120});
  auto* countText = count->AddComponent<Text>();
  countText->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
  countText->fontSize = 96;
  countText->outline = true;
  countText->raycastTarget = false;
  countdown_ = countText;

  GameObject* close = engine().CreateObject("Close", &root->transform());
  AddRect(close, {1, 1}, {1, 1}, {-100, -100}, {120, 120});
  auto* closeImage = close->AddComponent<Image>();
  closeImage->color = Color(1, 1, 1, 0.85f);
  closeImage->cornerRadius = 60;
  auto* button = close->AddComponent<Button>();
  button->targetGraphic = closeImage;
  button->onClick.SubscribeForever([this] { CloseVideo(); });
  closeButton_ = button;
  GameObject* cross = engine().CreateObject("X", &close->transform());
  AddRect(cross, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* crossText = cross->AddComponent<Text>();
  crossText->text = "X";
  crossText->fontSize = 64;
  crossText->color = Color(0.1f, 0.1f, 0.1f, 1);
  crossText->raycastTarget = false;

  panel_ = root;
}

// Ads -----------------------------------------------------------------------------------------

bool Ads::ShowReward(std::function<void()> action) {
  Ads* ads = Instance();
  return ads && ads->Show(std::move(action));
}

bool Ads::IsRewardLoaded() {
  Ads* ads = Instance();
  if (!ads) return false;
  RewardedVideoService* s = ads->Service();
  return s && s->IsRewardedAdReady(ads->RewardedAdUnit());
}

std::string Ads::RewardedAdUnit() const {
  if (!androidRewardID.empty()) return androidRewardID;
  Prefs* p = engine().Find<Prefs>();
  return p ? p->store().GetString(RewardedVideoService::kRewardedUnitKey, "rewarded_main")
           : std::string("rewarded_main");
}

RewardedVideoService* Ads::Service() const { return engine().Find<RewardedVideoService>(); }

void Ads::Awake() {
  if (Ads* other = engine().FindSingle<Ads>(); other && other != this) {
    // A second Ads arrived with a scene: the first keeps serving.
    duplicate_ = true;
    engine().Destroy(&gameObject());
    return;
  }
  engine().SetSingle(this);
}

void Ads::Start() {
  if (duplicate_) return;
  InitializeSDK();
}


void Ads::InitializeSDK() {
  RewardedVideoService& s = engine().Get<RewardedVideoService>();
  initConn_ = s.Initialized.Subscribe([this] { OnSdkInitialized(); });
  if (s.isInitialized()) {
    // Started already in this run (an earlier Ads): go straight on.
    initConn_.Disconnect();
    OnSdkInitialized();
    return;
  }
  s.Initialize(engine().Get<Prefs>().store().GetString(RewardedVideoService::kSdkKeyKey, ""), true);
}

void Ads::OnSdkInitialized() {
  initConn_.Disconnect();
  InitReward();
  RewardedVideoService* s = Service();
  if (!s) return;
  if (!s->HasUserConsent() && s->ConsentDialogApplies())
    if (GameObject* panel = goGDPR_UI.Get()) panel->SetActive(true);
}

void Ads::InitReward() {
  RewardedVideoService* s = Service();
  if (!s) return;
  rewardConn_ = s->RewardReceived.Subscribe([this](const std::string&) { rewarded = true; });
  hiddenConn_ = s->AdHidden.Subscribe([this](const std::string&) { OnRewardedHidden(); });
  s->LoadRewardedAd(RewardedAdUnit());
}

void Ads::OnRewardedHidden() {
  if (rewarded) StartRoutine(DelayedReward());
  if (RewardedVideoService* s = Service()) s->LoadRewardedAd(RewardedAdUnit());
}

Routine Ads::DelayedReward() {
  // The game resumes first: the reward lands once the frame that closed the video and the
  // next one have both finished.
  co_await endOfFrame();
  co_await endOfFrame();
  // A copy: the reward may show the next video, which replaces rewardCallback.
  if (std::function<void()> reward = rewardCallback) reward();
}

bool Ads::Show(std::function<void()> action) {
  RewardedVideoService* s = Service();
  if (!s || !s->isInitialized()) return false;
  const std::string unit = RewardedAdUnit();
  if (!s->IsRewardedAdReady(unit)) {
    s->LoadRewardedAd(unit);
    return false;
  }
  if (!s->ShowRewardedAd(unit)) return false;
  rewardCallback = std::move(action);
  rewarded = false;
  return true;
}

void Ads::SetUserConsent() {
  if (RewardedVideoService* s = Service()) s->SetHasUserConsent(true);
}

}  // namespace junk
