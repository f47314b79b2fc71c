#include "game/ui/settings_ui.h"

#include "engine/core/app_shell.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/localized_text.h"
#include "game/core/save_book.h"
#include "game/services/haptic.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "engine/ui/event_system.h"
#include "game/ui/panel_stack.h"
#include "game/ui/ui.h"

namespace junk {

using namespace panel_kit;

Language StartLanguage(const std::string& forced, const std::string& stored, const std::vector<std::string>& locales) {
  Language l;
  if (!forced.empty()) {
    if (ParseLanguage(forced, &l)) return l;
    Log::Warn("unknown language '", forced, "' asked for; the game speaks \"zh\" and \"en\"");
  }
  if (!stored.empty()) {
    if (ParseLanguage(stored, &l)) return l;
    Log::Warn("the stored language '", stored, "' is not one the game speaks; choosing again from the system");
  }
  for (const std::string& locale : locales)
    if (ParseLanguage(locale, &l)) return l;
  return locales.empty() ? Language::Chinese : Language::English;
}

// Lifecycle --------------------------------------------------------------------------------------

void SettingsUI::Awake() {
  engine().SetSingle(this);
  engine().Get<EventSystem>();  // its buttons take taps
}

void SettingsUI::Start() {
  LoadSettings();
  AppShell& shell = engine().Get<AppShell>();
  const std::string stored = keys::SettingsLanguage.Get();
  Language l = StartLanguage(shell.forcedLanguage, stored, shell.preferredLocales);
  engine().Get<Strings>().SetLanguage(l);
  Language kept;
  if (shell.forcedLanguage.empty() && (stored.empty() || !ParseLanguage(stored, &kept)))
    keys::SettingsLanguage.Set(LanguageCode(l));
  ShowLanguage();
  listens_ += engine().Get<Strings>().LanguageChanged.Subscribe([this] { ShowLanguage(); });

  // The shop is a panel the back key closes too.
  if (UI* ui = UI::Instance()) {
    Ref<UI> hud = ui;
    listens_ += ui->OnOpenShop.Subscribe([this, hud] {
      engine().Get<PanelStack>().Push(hud.Get(), [hud] {
        if (UI* u = hud.Get()) u->CloseShop();
      });
    });
    listens_ += ui->OnCloseShop.Subscribe([this, hud] { engine().Get<PanelStack>().Remove(hud.Get()); });
  }

  const std::string& panel = shell.openAtStart;
  if (panel == "settings") Show();
  else if (panel == "review") NativeReview::Request();
  else if (panel.rfind("consent", 0) == 0) {
    if (GDPR_UI* g = GDPR_UI::Instance()) {
      g->Open();
      if (panel == "consent2") g->SwitchPage(2);
    }
  } else if (!panel.empty() && panel != "material" && panel.rfind("skins", 0) != 0) {
    // The HUD opens the material choice and the skins screen opens itself.
    Log::Warn("unknown panel '", panel, "' to open at start (settings, consent, consent2, review, material, skins)");
  }
}

void SettingsUI::OnEnable() {
  // One handler per button however often the panel is switched off and on.
  auto tap = [this](Button* b, void (SettingsUI::*fn)()) {
    if (!b) return;
    buttons_ += b->onClick.Subscribe([this, fn] {
      (this->*fn)();
      Haptic::ButtonHaptic();
    });
  };
  tap(btnClose.Get(), &SettingsUI::Hide);
  tap(btnSound.Get(), &SettingsUI::SwitchSound);
  tap(btnVibro.Get(), &SettingsUI::SwitchVibro);
  tap(btnPrivacy.Get(), &SettingsUI::OpenPrivacy);
  tap(btnConsent.Get(), &SettingsUI::ChangeConsent);
  tap(btnQuit.Get(), &SettingsUI::Quit);
  for (int i = 0; i < 2; ++i)
    if (Button* b = btnLanguage[i].Get())
      buttons_ += b->onClick.Subscribe([this, i] {
        SetLanguage(static_cast<Language>(i));
        Haptic::ButtonHaptic();
      });
}

void SettingsUI::OnDisable() {
  buttons_.Clear();
  // Switched off while open (a scene change): the game must not stay paused.
  if (isOpen()) Pause(false);
  DropPanel();
}

void SettingsUI::OnDestroy() { Pause(false); }

void SettingsUI::Update() {
  // Real-time keys: the panel answers the back key while game time stands still.
  if (Input::GetKeyDown(Key::Escape)) Back();
}

// Settings ------------------------------------------------------------------------------------------

void SettingsUI::LoadSettings() {
  allowSound = keys::SettingsSound.Get() == 1;
  allowVibration = keys::SettingsVibro.Get() == 1;
  Haptic::SetEnabled(allowVibration);
  ShowSwitches();
}

void SettingsUI::ShowSwitch(bool on, Text* picture, Text* state, Image* top, Image* bottom, const std::string& onPic,
                            const std::string& offPic) {
  if (picture) picture->text = on ? onPic : offPic;
  if (state) Localize(state, on ? "settings.on" : "settings.off");
  if (top) top->color = on ? activeBtnColor : inactiveBtnColor;
  if (bottom) bottom->color = on ? activeBtnBottomColor : inactiveBtnBottomColor;
}

void SettingsUI::ShowSwitches() {
  ShowSwitch(allowSound, imgSound.Get(), stateSound.Get(), topBtnSound.Get(), bottomBtnSound.Get(), soundOn, soundOff);
  ShowSwitch(allowVibration, imgVibro.Get(), stateVibro.Get(), topBtnVibro.Get(), bottomBtnVibro.Get(), vibroOn,
             vibroOff);
}

void SettingsUI::ShowLanguage() {
  const Language now = engine().Get<Strings>().language();
  for (int i = 0; i < 2; ++i)
    if (Image* img = imgLanguage[i].Get()) img->color = static_cast<Language>(i) == now ? kGold : kGrey;
}

void SettingsUI::SwitchSound() {
  allowSound = !allowSound;
  keys::SettingsSound.Set(allowSound ? 1 : 0);
  ShowSwitches();
}

void SettingsUI::SwitchVibro() {
  allowVibration = !allowVibration;
  keys::SettingsVibro.Set(allowVibration ? 1 : 0);
  Haptic::SetEnabled(allowVibration);
  ShowSwitches();
}

void SettingsUI::SetLanguage(Language l) {
  keys::SettingsLanguage.Set(LanguageCode(l));
  engine().Get<Strings>().SetLanguage(l);
}

void SettingsUI::OpenPrivacy() { engine().Get<AppShell>().OpenURL(keys::SettingsPrivacyUrl.Get()); }

void SettingsUI::ChangeConsent() {
  if (GDPR_UI* g = GDPR_UI::Instance()) g->Open();
}

void SettingsUI::Quit() { engine().Get<AppShell>().Quit(); }

void SettingsUI::Back() {
  if (engine().Get<PanelStack>().CloseTop()) return;
  Show();
}

// Show and hide --------------------------------------------------------------------------------------

void SettingsUI::Show() {
  if (isOpen()) return;
  if (GameObject* q = goQuit.Get()) q->SetActive(engine().Get<AppShell>().CanQuit());
  ShowPanel([this] { Hide(); });
  Pause(true);
  Haptic::ButtonHaptic();
}

void SettingsUI::Hide() {
  if (!HidePanel()) return;
  Pause(false);
}

// Layout --------------------------------------------------------------------------------------------
//
// A card in the middle of a dimmed screen, small enough for a landscape window (whose canvas is
// about 1080 units high): the title and the close cross, the sound and vibration rows with
// their switches, the language pair, the privacy and consent buttons side by side, and quit.

SettingsUI* SettingsUI::Create(Transform* parent) {
  GameObject* root = Stretch(parent, "Settings");
  root->SetActive(false);  // wired before it wakes
  auto* s = root->AddComponent<SettingsUI>();
  s->canvasGroup = root->AddComponent<CanvasGroup>();
  s->canvasGroup->alpha = 0;
  s->canvasGroup->blocksRaycasts = false;
  s->canvasGroup->interactable = false;

  GameObject* content = Stretch(&root->transform(), "Content");
  Image* shade = Paint(content, kShade);
  shade->raycastTarget = true;  // the game behind does not take taps while paused
  GameObject* card = At(&content->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {880, 970});
  Card(card);
  Transform* c = &card->transform();
  IconLabel(c, "TitleIcon", Icon::Settings, 64, kGold, {0, 1}, {kPad + 50, -80});
  Label(c, "Title", "settings.title", kTitleSize, kText, {0.5f, 1}, {0, -80}, {560, 100});
  TwoTone close = MakeCloseButton(c, {1, 1}, {-kPad - 50, -80});
  s->btnClose = close.button;

  // A row: an icon and its name on the left, a control on the right, on an inset plate.
  constexpr float kRowW = 880 - 2 * kPad, kRowH = 130;
  auto plate = [&](const char* name, Icon icon, const char* id, float y) {
    GameObject* r = At(c, name, {0.5f, 1}, {0, y}, {kRowW, kRowH});
    Paint(r, kInset, kRowRadius);
    IconLabel(&r->transform(), "Icon", icon, 56, kTextDim, {0, 0.5f}, {kPad + 28, 0});
    Label(&r->transform(), "Name", id, kHeadingSize, kText, {0, 0.5f}, {kPad + 76 + 150, 0}, {300, 110},
          Text::Alignment::MiddleLeft);
    return r;
  };
  // A switch row: the switch shows its state as an icon and a word.
  auto row = [&](const char* name, Icon icon, const char* id, float y, Ref<Button>& btn, Ref<Text>& pic,
                 Ref<Text>& state, Ref<Image>& top, Ref<Image>& bottom) {
    GameObject* r = plate(name, icon, id, y);
    TwoTone sw = MakeTwoTone(&r->transform(), "Switch", {1, 0.5f}, {-150, 0}, {260, 100}, kGreen, kGreenBack, "", 0);
    pic = IconLabel(&sw.face->transform(), "Picture", icon, 54, kText, {0, 0.5f}, {56, 0});
    state = Label(&sw.face->transform(), "State", "settings.on", kButtonSize, kText, {0.5f, 0.5f}, {40, 0}, {150, 90});
    btn = sw.button;
    top = sw.face;
    bottom = sw.back;
  };
  row("Sound", Icon::Music, "settings.sound", -230, s->btnSound, s->imgSound, s->stateSound, s->topBtnSound,
      s->bottomBtnSound);
  row("Vibro", Icon::VibrationOn, "settings.vibration", -380, s->btnVibro, s->imgVibro, s->stateVibro, s->topBtnVibro,
      s->bottomBtnVibro);

  // The language pair: each language named in itself.
  GameObject* lang = plate("Language", Icon::Language, "settings.language", -530);
  const char* langIds[2] = {"settings.language.zh", "settings.language.en"};
  for (int i = 0; i < 2; ++i) {
    TwoTone b = MakeTwoTone(&lang->transform(), i == 0 ? "Chinese" : "English", {1, 0.5f},
                            {-305.f + 190.f * static_cast<float>(i), 0}, {176, 96}, kGrey, kGreyBack, langIds[i],
                            kBodySize);
    s->btnLanguage[i] = b.button;
    s->imgLanguage[i] = b.face;
  }

  // Privacy and consent side by side, as wide as the rows together.
  constexpr float kHalfW = (kRowW - kGap) / 2, kHalfX = (kHalfW + kGap) / 2;
  IconButton privacy = MakeIconButton(c, "Privacy", {0.5f, 1}, {-kHalfX, -690}, {kHalfW, 110}, kBlue, kBlueBack,
                                      Icon::Privacy, "settings.privacy", kBodySize);
  s->btnPrivacy = privacy.button;
  IconButton consent = MakeIconButton(c, "Consent", {0.5f, 1}, {kHalfX, -690}, {kHalfW, 110}, kBlue, kBlueBack,
                                      Icon::Consent, "settings.consent", kBodySize);
  s->btnConsent = consent.button;
  IconButton quit = MakeIconButton(c, "Quit", {0.5f, 1}, {0, -850}, {420, 110}, kRed, kRedBack, Icon::Quit,
                                   "settings.quit", kButtonSize);
  s->btnQuit = quit.button;
  quit.root->SetActive(false);  // shown where the front end can quit
  s->goQuit = quit.root;

  content->SetActive(false);
  root->SetActive(true);
  return s;
}

}  // namespace junk
