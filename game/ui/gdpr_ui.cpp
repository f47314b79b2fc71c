/*
 * Asks the player for data consent and stores the answer under one settings key. Create builds
 * both pages while the object is inactive, then lets it wake; Awake registers it, OnEnable wires
 * the buttons, and Start opens it if no answer is stored. Taps either change what shows, through
 * SwitchPage and SwitchState, or end in Agree or Refuse, which both finish in Answer. The switch
 * position lives in state_ and is not saved until one of those two runs.
 */
#include "game/ui/gdpr_ui.h"

#include "engine/core/app_shell.h"
#include "engine/tween/tween.h"
#include "game/core/localized_text.h"
#include "game/core/save_book.h"
#include "game/services/ads.h"
#include "game/services/haptic.h"
#include "engine/ui/event_system.h"
#include "game/ui/panel_stack.h"

namespace junk {

using namespace panel_kit;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void GDPR_UI::Awake() {
  engine().SetSingle(this);
  engine().Get<EventSystem>();  // its buttons take taps
}

void GDPR_UI::Start() {
  // The first start asks; a start opened for a screenshot of another panel does not.
  const std::string& wanted = engine().Get<AppShell>().openAtStart;
  // rfind with position 0 is a prefix test: "consent" and longer names starting with it pass,
  // while "settings" keeps the panel shut. Even a match opens nothing once the key holds 0 or 1.
  if (keys::SettingsConsent.Get() == -1 && (wanted.empty() || wanted.rfind("consent", 0) == 0)) Open();
}

// Subscriptions live in buttons_ and are dropped in OnDisable, so disabling and enabling again
// does not make one tap run its action twice. A button reference that is still null here is
// skipped and stays dead until the next enable, which is why Create assigns them first.
void GDPR_UI::OnEnable() {
  auto tap = [this](const Ref<Button>& b, std::function<void()> fn) {
    if (Button* button = b.Get())
      buttons_ += button->onClick.Subscribe([fn = std::move(fn)] {
        fn();
        Haptic::ButtonHaptic();
      });
  };
  tap(btnAgree_2, [this] { Agree(); });
  tap(btnPlay_2, [this] { Agree(); });
  // The suffix picks the outcome: the _1 buttons show with sharing off and refuse, the _2 buttons
  // show with it on and agree.
  tap(btnAgree_1, [this] { Refuse(); });
  tap(btnPlay_1, [this] { Refuse(); });
  tap(btnRefuse, [this] { Refuse(); });
  tap(btnOptions, [this] { SwitchPage(2); });
  tap(btnBack, [this] { SwitchPage(1); });
  tap(btnShare, [this] { SwitchState(!state_); });
  tap(btnPrivacy_1, [this] { OpenPrivacyUrl(); });
  tap(btnPrivacy_2, [this] { OpenPrivacyUrl(); });
}

void GDPR_UI::OnDisable() {
  buttons_.Clear();
  DropPanel();
}

// The _1 and _2 buttons of a pair share one position, so they must be toggled together: both on
// would overlap, both off would leave a gap.
void GDPR_UI::SwitchState(bool b) {
  state_ = b;
  SetActive(goBtnAgree_1, !b);
  SetActive(goBtnPlay_1, !b);
  SetActive(goBtnAgree_2, b);
  SetActive(goBtnPlay_2, b);
  if (Image* f = shareFace.Get()) f->color = b ? kGreen : kGrey;
  if (Text* t = shareState.Get()) Localize(t, b ? "settings.on" : "settings.off");
}

void GDPR_UI::SwitchPage(int page) {
  // Without this check another value would hide both pages and leave page_ outside 1 and 2, which
  // AgreeTarget relies on.
  if (page != 1 && page != 2) return;
  page_ = page;
  SetActive(goPage_1, page == 1);
  SetActive(goPage_2, page == 2);
}

void GDPR_UI::OpenPrivacyUrl() { engine().Get<AppShell>().OpenURL(keys::SettingsPrivacyUrl.Get()); }

void GDPR_UI::Open() {
  if (isOpen()) return;
  SwitchPage(1);
  // Only a stored 0 turns the switch off: -1 (unanswered) and 1 both give true.
  SwitchState(keys::SettingsConsent.Get() != 0);
  ShowPanel([this] { Close(); });
}

void GDPR_UI::Close() { HidePanel(); }

// Both answers end here, so the key is written before the panel starts to hide.
void GDPR_UI::Answer(int consent) {
  keys::SettingsConsent.Set(consent);
  Close();
}

void GDPR_UI::Agree() {
  // With an Ads instance the consent goes through it; otherwise the video service is set directly.
  if (Ads* ads = Ads::Instance()) ads->SetUserConsent();
  else engine().Get<RewardedVideoService>().SetHasUserConsent(true);
  Answer(1);
}

void GDPR_UI::Refuse() {
  // A consent given earlier is taken back from the video service too.
  if (RewardedVideoService* s = engine().Find<RewardedVideoService>(); s && s->HasUserConsent())
    s->SetHasUserConsent(false);
  Answer(0);
}

// Following the returned button leads to consent from any state. From page 1 with sharing off:
// btnOptions opens page 2, btnShare turns the switch on, then btnPlay_2 agrees.
Button* GDPR_UI::AgreeTarget() const {
  if (!isOpen()) return nullptr;
  Button* b = page_ == 1 ? (state_ ? btnAgree_2.Get() : btnOptions.Get()) : (state_ ? btnPlay_2.Get() : btnShare.Get());
  return Tappable(b) ? b : nullptr;
}

// Layout --------------------------------------------------------------------------------------------

GDPR_UI* GDPR_UI::Create(Transform* parent) {
  GameObject* root = Stretch(parent, "Consent");
  // Inactive while it is built, so OnEnable runs only after every button reference below is set.
  root->SetActive(false);
  auto* p = root->AddComponent<GDPR_UI>();
  p->canvasGroup = root->AddComponent<CanvasGroup>();
  p->canvasGroup->alpha = 0;
  p->canvasGroup->blocksRaycasts = false;
  p->canvasGroup->interactable = false;

  GameObject* content = Stretch(&root->transform(), "Content");
  Image* shade = Paint(content, kShade);
  // The full-screen shade catches the pointer, so taps beside the card do not reach the HUD
  // underneath.
  shade->raycastTarget = true;
  GameObject* card = At(&content->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {900, 1000});
  Card(card);

  // Page 1: why we ask, the privacy page, agree; the options and no thanks.
  GameObject* page1 = Stretch(&card->transform(), "Page_1");
  Transform* a = &page1->transform();
  Label(a, "Title", "consent.title", kTitleSize, kGold, {0.5f, 1}, {0, -90}, {800, 100});
  Label(a, "Body", "consent.body", kBodySize, kText, {0.5f, 1}, {0, -300}, {800, 280});
  IconButton privacy1 = MakeIconButton(a, "Privacy", {0.5f, 1}, {0, -520}, {440, 100}, kBlue, kBlueBack,
                                       Icon::Privacy, "consent.privacy", kBodySize);
  p->btnPrivacy_1 = privacy1.button;
  TwoTone agree2 = MakeTwoTone(a, "Agree_2", {0.5f, 1}, {0, -690}, {560, 140}, kGreen, kGreenBack,
                               "consent.agree", 58);
  TwoTone agree1 = MakeTwoTone(a, "Agree_1", {0.5f, 1}, {0, -690}, {560, 140}, kGrey, kGreyBack,
                               "consent.play_without", 50);
  p->goBtnAgree_2 = agree2.root;
  p->goBtnAgree_1 = agree1.root;
  p->btnAgree_2 = agree2.button;
  p->btnAgree_1 = agree1.button;
  TwoTone options = MakeTwoTone(a, "Options", {0.5f, 1}, {-200, -870}, {360, 100}, kGrey, kGreyBack,
                                "consent.options", kBodySize);
  p->btnOptions = options.button;
  TwoTone refuse = MakeTwoTone(a, "Refuse", {0.5f, 1}, {200, -870}, {360, 100}, kGrey, kGreyBack,
                               "consent.no_thanks", kBodySize);
  p->btnRefuse = refuse.button;
  p->goPage_1 = page1;

  // Page 2: the choice as a switch, play on with it, back.
  GameObject* page2 = Stretch(&card->transform(), "Page_2");
  Transform* b = &page2->transform();
  Label(b, "Title", "consent.choices", kTitleSize, kGold, {0.5f, 1}, {0, -90}, {800, 100});
  GameObject* row = At(b, "Share", {0.5f, 1}, {0, -290}, {820, 200});
  Paint(row, kInset, kRowRadius);
  Label(&row->transform(), "Name", "consent.share", kHeadingSize - 2, kText, {0, 0.5f}, {280, 0}, {520, 180},
        Text::Alignment::MiddleLeft);
  TwoTone share = MakeTwoTone(&row->transform(), "Switch", {1, 0.5f}, {-140, 0}, {240, 100}, kGreen, kGreenBack, "", 0);
  p->btnShare = share.button;
  p->shareFace = share.face;
  p->shareState = Label(&share.face->transform(), "State", "settings.on", kButtonSize, kText, {0.5f, 0.5f}, {0, 0},
                        {220, 90});
  Label(b, "Note", "consent.note", kBodySize, kTextDim, {0.5f, 1}, {0, -460}, {800, 110});
  IconButton privacy2 = MakeIconButton(b, "Privacy", {0.5f, 1}, {0, -590}, {440, 100}, kBlue, kBlueBack,
                                       Icon::Privacy, "consent.privacy", kBodySize);
  p->btnPrivacy_2 = privacy2.button;
  TwoTone play2 = MakeTwoTone(b, "Play_2", {0.5f, 1}, {0, -750}, {560, 140}, kGreen, kGreenBack,
                              "consent.save_play", 58);
  TwoTone play1 = MakeTwoTone(b, "Play_1", {0.5f, 1}, {0, -750}, {560, 140}, kGrey, kGreyBack,
                              "consent.play_without", 50);
  p->goBtnPlay_2 = play2.root;
  p->goBtnPlay_1 = play1.root;
  p->btnPlay_2 = play2.button;
  p->btnPlay_1 = play1.button;
  IconButton back = MakeIconButton(b, "Back", {0.5f, 1}, {0, -905}, {320, 90}, kGrey, kGreyBack, Icon::ArrowLeft,
                                   "consent.back", kBodySize);
  p->btnBack = back.button;
  p->goPage_2 = page2;

  // Run last because it needs the variant buttons, the switch face and its label to exist; it
  // hides the _1 variants, matching the defaults of state_ and page_.
  p->SwitchState(true);
  p->SwitchPage(1);
  // Only the content is switched off. The root stays active so that Start can run and open the
  // panel by itself.
  content->SetActive(false);
  root->SetActive(true);
  return p;
}

}  // namespace junk
