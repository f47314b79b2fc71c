// The settings panel, the consent question and the review prompt, built into the HUD and
// driven by taps and keys through the headless loop: the stored switches and their restart,
// the pause, the back key over stacked panels, the language switch, the consent answer and the
// addresses handed to the browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/app_shell.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "game/core/actor_control.h"
#include "game/core/localized_text.h"
#include "game/core/save_book.h"
#include "game/core/strings.h"
#include "game/services/ads.h"
#include "game/services/haptic.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/panel_stack.h"
#include "game/ui/settings_ui.h"
#include "game/ui/ui.h"

namespace junk {
namespace {

namespace fs = std::filesystem;

// A HUD on a store file in a scratch folder; Restart() is a new engine on the same file.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique, so tests running at the same time
    // in separate processes never write to one store file.
    dir = testing::TempDir() + "junk_settings_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The engine goes before the folder because it holds the store file inside it open.
    engine.reset();
    fs::remove_all(dir);
  }

  /// Starts the HUD; `before` runs on the new engine before the HUD is built (a stored value,
  /// the front end's wishes).
  void Start(const std::function<void()>& before = {}) {
    // The old engine is destroyed before the new one is built. A bare assignment from make_unique
    // would construct the second engine while the first still had the same store file open.
    engine.reset();
    engine = std::make_unique<Engine>();
    ASSERT_TRUE(engine->Get<Prefs>().Open(dir + "/settings.db"));
    engine->Get<Strings>().Load(JUNK_CONTENT_DIR);
    engine->Get<ActorControl>().SetActorMove(true);
    // This runs after the store is open and before the HUD exists, so a key set here lands in this
    // store in time for the panels to read it as they are built.
    if (before) before();
    ui = UI::CreateHud(nullptr);
    Frames(1);
    // The panels belong to the engine just built, so these pointers are fetched again at every
    // start; those from the start before are dead.
    settings = SettingsUI::Instance();
    consent = GDPR_UI::Instance();
    review = NativeReview::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(consent, nullptr);
    ASSERT_NE(review, nullptr);
  }
  /// A start where the consent question was answered before.
  void StartAnswered() {
    // With an answer stored the question stays closed, so the test begins with no panel open and a
    // player who can move.
    Start([] { keys::SettingsConsent.Set(1); });
  }

  void Frames(int n) { engine->StepFrames(n, 1.f / 60.f); }
  void Seconds(float s) { engine->StepSeconds(s, 1.f / 60.f); }

  /// A finger tap on the middle of `b`: down one frame, up the next.
  void Tap(Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(panel_kit::Tappable(b)) << b->gameObject().name() << " cannot be tapped";
    // The point is taken once, before the press, so finger down and finger up land on the same
    // spot even if the button moves or is hidden in between.
    const Vec2 p = panel_kit::ScreenCenter(b);
    Input& in = engine->Get<Input>();
    in.QueuePointerDown(0, p);
    Frames(1);
    in.QueuePointerUp(0, p);
    Frames(1);
  }
  void PressBack() {
    Input& in = engine->Get<Input>();
    // Press and release each get a frame of their own, so two calls in a row count as two separate
    // presses.
    in.QueueKey(Key::Escape, true);
    Frames(1);
    in.QueueKey(Key::Escape, false);
    Frames(1);
  }
  /// Waits out the panels' fades (real time, so also while paused).
  void SettleFades() { Seconds(0.4f); }
  /// An empty data folder (the engine on the old one closed first).
  void Wipe() {
    // Afterwards there is no engine and the panel pointers are stale, so Start() or
    // StartAnswered() must come before anything else is used.
    engine.reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  bool CanMove() { return engine->Get<ActorControl>().Data().CanMove; }
  // The first child holds what the player sees, while the panel object itself stays active when
  // closed. This can differ from isOpen(): a closing panel reports closed at once but shows its
  // content until the fade ends.
  bool ContentShown(Component* panel) { return panel->transform().GetChild(0)->gameObject().activeSelf(); }

  std::string dir;
  std::unique_ptr<Engine> engine;
  // Not owned: these four live inside the engine and are valid only until the next Start(), Wipe()
  // or TearDown().
  UI* ui = nullptr;
  SettingsUI* settings = nullptr;
  GDPR_UI* consent = nullptr;
  NativeReview* review = nullptr;
};

TEST_F(SettingsTest, AFirstStartHasBothSwitchesOnHapticsEnabledAndAsksForConsent) {
  Start();
  EXPECT_TRUE(settings->allowSound);
  EXPECT_TRUE(settings->allowVibration);
  EXPECT_TRUE(Haptic::Enabled());
  EXPECT_EQ(settings->imgSound->text, settings->soundOn);
  EXPECT_EQ(settings->imgVibro->text, settings->vibroOn);
  EXPECT_EQ(settings->topBtnSound->color, settings->activeBtnColor);
  EXPECT_EQ(settings->bottomBtnVibro->color, settings->activeBtnBottomColor);
  EXPECT_FALSE(settings->isOpen());
  EXPECT_FALSE(ContentShown(settings));
  // Headless there are no system locales: Chinese, kept as the choice.
  EXPECT_EQ(engine->Get<Strings>().language(), Language::Chinese);
  EXPECT_EQ(keys::SettingsLanguage.Get(), "zh");
  EXPECT_TRUE(consent->isOpen());
  EXPECT_EQ(consent->page(), 1);
}

TEST_F(SettingsTest, ASwitchTurnedOffActsAtOnceAndSurvivesARestart) {
  struct Case {
    const char* name;
    // Pointers to members, not to objects: each restart builds a new SettingsUI, and
    // `settings->*c.button` finds the button on the panel of the moment.
    Ref<Button> SettingsUI::*button;
    bool SettingsUI::*flag;
    const SavedKey<int>& key;
    Ref<Text> SettingsUI::*picture;
    std::string SettingsUI::*offPicture;
    Ref<Image> SettingsUI::*face;
  };
  const Case cases[] = {
      {"sound", &SettingsUI::btnSound, &SettingsUI::allowSound, keys::SettingsSound, &SettingsUI::imgSound,
       &SettingsUI::soundOff, &SettingsUI::topBtnSound},
      {"vibration", &SettingsUI::btnVibro, &SettingsUI::allowVibration, keys::SettingsVibro, &SettingsUI::imgVibro,
       &SettingsUI::vibroOff, &SettingsUI::topBtnVibro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAnswered();
    settings->Show();
    SettleFades();
    // Only the difference from this count is checked, so impacts from earlier rows or starts do
    // not matter.
    const int64_t impacts = Haptic::TotalCount();
    Tap((settings->*c.button).Get());
    EXPECT_FALSE(settings->*c.flag);
    EXPECT_EQ(c.key.Get(), 0);
    EXPECT_EQ(((settings->*c.picture).Get())->text, settings->*c.offPicture);
    EXPECT_EQ(((settings->*c.face).Get())->color, settings->inactiveBtnColor);
    // The rows differ here. Switching sound off leaves haptics enabled and the tap adds one
    // impact; switching vibration off disables haptics and the tap adds none.
    const bool vibration = c.flag == &SettingsUI::allowVibration;
    EXPECT_EQ(Haptic::Enabled(), !vibration);
    // The tap's own buzz comes after the switch: with vibration now off it never reaches the device.
    EXPECT_EQ(Haptic::TotalCount(), impacts + (vibration ? 0 : 1));
    if (vibration) {
      Haptic::Heavy();
      Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
      EXPECT_EQ(Haptic::TotalCount(), impacts) << "every impact is silenced at once";
    }

    // A plain start is enough: the consent answer written by StartAnswered() is still in the file,
    // so no question covers the settings panel.
    Start();
    EXPECT_FALSE(settings->*c.flag) << "read back after a restart";
    EXPECT_EQ(Haptic::Enabled(), !vibration);
    EXPECT_EQ(((settings->*c.picture).Get())->text, settings->*c.offPicture);
    settings->Show();
    SettleFades();
    Tap((settings->*c.button).Get());
    EXPECT_TRUE(settings->*c.flag);
    EXPECT_EQ(c.key.Get(), 1);
    EXPECT_TRUE(Haptic::Enabled());
    Wipe();
  }
}

TEST_F(SettingsTest, SwitchingThePanelOffAndOnLeavesOneHandlerPerButton) {
  StartAnswered();
  // A handler added at each switch-on but not removed at switch-off would pile up: one from the
  // start plus three rounds gives four instead of one.
  for (int i = 0; i < 3; ++i) {
    settings->gameObject().SetActive(false);
    Frames(1);
    settings->gameObject().SetActive(true);
    Frames(1);
  }
  for (Button* b : {settings->btnSound.Get(), settings->btnVibro.Get(), settings->btnClose.Get(),
                    settings->btnPrivacy.Get(), settings->btnConsent.Get(), settings->btnLanguage[0].Get(),
                    settings->btnLanguage[1].Get()})
    EXPECT_EQ(b->onClick.HandlerCount(), 1u) << b->gameObject().transform().parent()->gameObject().name();
  settings->Show();
  SettleFades();
  // The flag flips once per handler, so an even number of handlers would leave the sound on after
  // this tap.
  Tap(settings->btnSound.Get());
  EXPECT_FALSE(settings->allowSound) << "one tap switches once";
  settings->gameObject().SetActive(false);
  EXPECT_EQ(settings->btnSound->onClick.HandlerCount(), 0u);
}

TEST_F(SettingsTest, TheOpenPanelIsThePauseAndClosingGivesBackWhatWasBefore) {
  struct Case {
    const char* name;
    float timeScale;
    bool couldMove;
  };
  // The second row matters most: a close that simply set the time scale to 1 and freed the player
  // would pass the first row and fail this one.
  const Case cases[] = {{"a walking player", 1.f, true}, {"slowed time, a frozen player", 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAnswered();
    engine->clock().timeScale = c.timeScale;
    engine->Get<ActorControl>().SetActorMove(c.couldMove);
    // Read before the panel opens. About 2.4 real seconds pass before the comparison, so a clock
    // still running would be ahead by 2.4 s in the first row and 1.2 s in the second.
    const double gameTime = engine->clock().time;
    ui->leftButonGroup->settingsBtn->onClick();  // the HUD's settings button
    EXPECT_TRUE(settings->isOpen());
    EXPECT_FALSE(CanMove());
    EXPECT_EQ(engine->clock().timeScale, 0.f);
    SettleFades();
    EXPECT_NEAR(settings->canvasGroup->alpha, 1.f, 1e-4f) << "the fade runs on real time";
    Seconds(2.f);
    EXPECT_NEAR(engine->clock().time, gameTime, 1e-6) << "game time stands still";

    // Closing gives back control and time at once, while the content stays until the fade is over;
    // hence the checks on both sides of SettleFades().
    Tap(settings->btnClose.Get());
    EXPECT_FALSE(settings->isOpen());
    EXPECT_EQ(CanMove(), c.couldMove);
    EXPECT_EQ(engine->clock().timeScale, c.timeScale);
    EXPECT_TRUE(ContentShown(settings)) << "still fading out";
    SettleFades();
    EXPECT_FALSE(ContentShown(settings));
  }
}

TEST_F(SettingsTest, TheBackKeyClosesThePanelInFrontOrOpensThePause) {
  StartAnswered();
  PressBack();
  EXPECT_TRUE(settings->isOpen());
  EXPECT_EQ(engine->clock().timeScale, 0.f);
  SettleFades();
  // The question now lies over the settings panel, so two panels are open and the next back key
  // has to pick the front one.
  Tap(settings->btnConsent.Get());
  EXPECT_TRUE(consent->isOpen());
  SettleFades();
  PressBack();
  EXPECT_FALSE(consent->isOpen()) << "the consent question is in front";
  EXPECT_TRUE(settings->isOpen());
  EXPECT_EQ(keys::SettingsConsent.Get(), 1) << "closing without an answer keeps the last one";
  PressBack();
  EXPECT_FALSE(settings->isOpen());
  // The question was opened while time already stood still. After both panels have closed, the
  // values must be those from before the first one, not the paused ones.
  EXPECT_EQ(engine->clock().timeScale, 1.f);
  EXPECT_TRUE(CanMove());

  // The shop and the review prompt are closed by it too.
  ui->OpenShop();
  // The prompt is requested after the shop opened, so it is in front. Three presses follow: the
  // first closes the prompt, the second the shop, and the third finds nothing open and pauses.
  review->Request();
  PressBack();
  EXPECT_FALSE(review->isOpen());
  EXPECT_TRUE(ui->isShopOpen);
  PressBack();
  EXPECT_FALSE(ui->isShopOpen);
  EXPECT_FALSE(settings->isOpen());
  PressBack();
  EXPECT_TRUE(settings->isOpen()) << "with nothing open the back key pauses";
}

TEST_F(SettingsTest, TheLanguageSwitchChangesEveryLiveLabelAndIsKept) {
  StartAnswered();
  Strings& strings = engine->Get<Strings>();
  settings->Show();
  SettleFades();
  // Kept while the language is still Chinese, the headless default, to prove below that the table
  // really changed.
  const std::string chineseTitle = Tr("settings.title");
  Tap(settings->btnLanguage[static_cast<int>(Language::English)].Get());
  EXPECT_EQ(strings.language(), Language::English);
  EXPECT_EQ(keys::SettingsLanguage.Get(), "en");
  EXPECT_NE(Tr("settings.title"), chineseTitle);
  int labels = 0;
  // `true` includes inactive objects, so labels in closed panels are checked as well.
  for (LocalizedText* l : engine->FindObjectsOfType<LocalizedText>(true)) {
    // The expected text is rebuilt from the label's own id and argument, which also covers labels
    // that carry a number.
    const std::string want = TrFormat(l->id, l->arg);
    if (Text* t = l->GetComponent<Text>()) {
      EXPECT_EQ(t->text, want) << l->id;
      ++labels;
    }
  }
  // Guards the loop itself: had the search found few or no labels, the comparisons above would
  // pass without proving anything.
  EXPECT_GT(labels, 30) << "the HUD's and the panels' labels, hidden ones too";
  EXPECT_EQ(settings->imgLanguage[1]->color, panel_kit::kGold);
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with "Level ".
  EXPECT_EQ(ui->buttonPanels[0]->levelText->text.rfind("Level ", 0), 0u) << "a label with a number follows too";

  // The locale is set inside `before` because AppShell belongs to the engine; a value set on the
  // old one would be lost in the restart.
  Start([this] { engine->Get<AppShell>().preferredLocales = {"zh_CN"}; });
  EXPECT_EQ(engine->Get<Strings>().language(), Language::English) << "the kept choice wins over the system";
}

TEST_F(SettingsTest, AnEnglishLabelTooWideForItsBoxIsDrawnSmaller) {
  StartAnswered();
  settings->SetLanguage(Language::English);
  for (LocalizedText* l : engine->FindObjectsOfType<LocalizedText>(true)) {
    Text* t = l->GetComponent<Text>();
    const RectTransform* rt = l->GetComponent<RectTransform>();
    if (!t || !rt) continue;
    int lines = 1;
    // The estimate is for font size 1 and scales with the size: an estimate of 5 at size 20 gives
    // a width of 100.
    const float width = EstimatedTextWidth(t->text, &lines) * t->fontSize;
    EXPECT_LE(width, rt->rect().width + 0.5f) << l->id << " overflows its box";
  }
  // "Settings" under the icon of the narrow menu button is the tightest fit.
  Text* menu = ui->leftButonGroup->settingsBtn->transform().Find("Label")->gameObject().GetComponent<Text>();
  EXPECT_LT(menu->fontSize, panel_kit::kCaptionSize);
  settings->SetLanguage(Language::Chinese);
  // The fit has to start from the authored size each time. Shrinking from the current size would
  // leave the label small after one pass through English.
  EXPECT_EQ(menu->fontSize, panel_kit::kCaptionSize) << "back at its authored size when it fits again";
}

TEST(StartLanguage, TheCommandLineThenTheStoredChoiceThenTheSystemDecide) {
  struct Case {
    const char* forced;
    const char* stored;
    std::vector<std::string> locales;
    Language want;
  };
  // Unknown values fall through to the next source: "xx" gives way to the stored "en", and
  // "klingon" to the system's zh_CN. Among the locales the first supported one wins, so fr_FR,
  // zh_TW, en gives Chinese. A list with none supported gives English, an empty list Chinese.
  const Case cases[] = {
      {"", "", {}, Language::Chinese},
      {"", "", {"en_US"}, Language::English},
      {"", "", {"fr_FR", "zh_TW", "en"}, Language::Chinese},
      {"", "", {"fr_FR", "de"}, Language::English},
      {"", "en", {"zh_CN"}, Language::English},
      {"", "klingon", {"zh_CN"}, Language::Chinese},
      {"zh", "en", {"en_US"}, Language::Chinese},
      {"xx", "en", {}, Language::English},
  };
  for (const Case& c : cases) {
    // Names the failing row by its inputs, for example "zh|en|1" for a forced, a stored and one
    // system language.
    SCOPED_TRACE(std::string(c.forced) + "|" + c.stored + "|" + std::to_string(c.locales.size()));
    EXPECT_EQ(StartLanguage(c.forced, c.stored, c.locales), c.want);
  }
}

TEST_F(SettingsTest, TheStartLanguageComesFromTheSystemAndIsKeptUnlessForced) {
  Start([this] { engine->Get<AppShell>().preferredLocales = {"en_GB"}; });
  EXPECT_EQ(engine->Get<Strings>().language(), Language::English);
  EXPECT_EQ(keys::SettingsLanguage.Get(), "en");
  EXPECT_EQ(consent->GetComponentInChildren<Text>(true)->text, Tr("consent.title"));

  // The store still holds "en" from the first start, so a forced language that was written back
  // would show up as "zh" in the key.
  Start([this] { engine->Get<AppShell>().forcedLanguage = "zh"; });
  EXPECT_EQ(engine->Get<Strings>().language(), Language::Chinese);
  EXPECT_EQ(keys::SettingsLanguage.Get(), "en") << "a language for one run is not kept";
}

TEST_F(SettingsTest, TheConsentAnswerIsStoredAndTheQuestionNotAskedAgain) {
  struct Case {
    const char* name;
    // The lambdas capture the fixture and read `consent` when called, so they tap the panel of the
    // latest Start(), though the table is built before any start.
    std::function<void()> answer;
    int stored;
    bool videoConsent;
  };
  // The button names follow the sharing switch: the _2 variants show while sharing is on, the _1
  // variants while it is off. That is why agreeing straight away taps btnAgree_2, and playing
  // after btnShare taps btnPlay_1.
  const Case cases[] = {
      {"agree on page 1", [this] { Tap(consent->btnAgree_2.Get()); }, 1, true},
      {"no thanks on page 1", [this] { Tap(consent->btnRefuse.Get()); }, 0, false},
      {"sharing off on page 2",
       [this] {
         Tap(consent->btnOptions.Get());
         Tap(consent->btnShare.Get());
         Tap(consent->btnPlay_1.Get());
       },
       0, false},
      {"sharing kept on page 2",
       [this] {
         Tap(consent->btnOptions.Get());
         Tap(consent->btnPlay_2.Get());
       },
       1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the answer of the row before; with it in the store the question would not open.
    Wipe();
    Start();
    ASSERT_TRUE(consent->isOpen());
    EXPECT_FALSE(CanMove()) << "the question holds the player";
    SettleFades();
    c.answer();
    EXPECT_FALSE(consent->isOpen());
    EXPECT_TRUE(CanMove());
    EXPECT_EQ(keys::SettingsConsent.Get(), c.stored);
    EXPECT_EQ(engine->Get<RewardedVideoService>().HasUserConsent(), c.videoConsent);
    // No Wipe() here: the restart must find the answer just given, and a refusal stored as 0 has
    // to count as an answer too.
    Start();
    EXPECT_FALSE(consent->isOpen()) << "answered once, not asked at the next start";
  }
}

TEST_F(SettingsTest, TheConsentPanelSwitchesPagesAndButtonVariants) {
  StartAnswered();
  consent->Open();
  struct Step {
    std::function<void()> act;
    bool page1, page2, agree1, agree2, play1, play2;
  };
  // Each row starts from the state the row before left. Page and sharing are independent: changing
  // the page keeps the button variants, and changing the sharing keeps the page. Pages 3 and 0 do
  // not exist, so those calls change nothing.
  const Step steps[] = {
      {[] {}, true, false, false, true, false, true},
      {[this] { consent->SwitchPage(2); }, false, true, false, true, false, true},
      {[this] { consent->SwitchState(false); }, false, true, true, false, true, false},
      {[this] { consent->SwitchPage(3); }, false, true, true, false, true, false},
      {[this] { consent->SwitchPage(0); }, false, true, true, false, true, false},
      {[this] { consent->Open(); }, false, true, true, false, true, false},  // already open: as it was
      {[this] { consent->SwitchPage(1); }, true, false, true, false, true, false},
      {[this] { consent->SwitchState(true); }, true, false, false, true, false, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    s.act();
    EXPECT_EQ(consent->goPage_1->activeSelf(), s.page1);
    EXPECT_EQ(consent->goPage_2->activeSelf(), s.page2);
    EXPECT_EQ(consent->goBtnAgree_1->activeSelf(), s.agree1);
    EXPECT_EQ(consent->goBtnAgree_2->activeSelf(), s.agree2);
    EXPECT_EQ(consent->goBtnPlay_1->activeSelf(), s.play1);
    EXPECT_EQ(consent->goBtnPlay_2->activeSelf(), s.play2);
  }
  // Reopened from the settings after a refusal, the switch shows the refusal.
  consent->Refuse();
  SettleFades();
  settings->Show();
  SettleFades();
  Tap(settings->btnConsent.Get());
  EXPECT_TRUE(consent->isOpen());
  EXPECT_EQ(consent->page(), 1);
  EXPECT_FALSE(consent->sharing());
}

TEST_F(SettingsTest, ThePrivacyAndStorePagesGoToTheBrowserThroughTheShell) {
  StartAnswered();
  AppShell& shell = engine->Get<AppShell>();
  std::vector<std::string> browser;
  // Records each address instead of opening it, and returns true to report success.
  shell.urlOpener = [&browser](const std::string& url) {
    browser.push_back(url);
    return true;
  };
  settings->Show();
  SettleFades();
  Tap(settings->btnPrivacy.Get());
  // The question opens over the settings panel, so both privacy buttons are tapped in turn and the
  // same address is expected twice.
  consent->Open();
  SettleFades();
  Tap(consent->btnPrivacy_1.Get());
  const std::string privacy = keys::SettingsPrivacyUrl.Get();
  EXPECT_EQ(browser, (std::vector<std::string>{privacy, privacy}));

  // The review prompt: rate opens the store page, later opens nothing; a second request while
  // it shows is ignored.
  consent->Close();
  settings->Hide();
  SettleFades();
  keys::SettingsStoreUrl.Set("https://store.example/junkyard");
  // Both entry points lead to the same prompt; the second call finds it open, so the count stays
  // at 1.
  NativeReview::RewiewRequest();
  NativeReview::Request();
  EXPECT_EQ(review->shownCount(), 1);
  EXPECT_FALSE(CanMove());
  SettleFades();
  Tap(review->btnRate.Get());
  EXPECT_FALSE(review->isOpen());
  EXPECT_TRUE(CanMove());
  EXPECT_EQ(browser.back(), "https://store.example/junkyard");
  SettleFades();
  NativeReview::Request();
  SettleFades();
  Tap(review->btnLater.Get());
  EXPECT_FALSE(review->isOpen());
  EXPECT_EQ(review->shownCount(), 2);
  // Two privacy pages and one store page make three; "later" added none.
  EXPECT_EQ(browser.size(), 3u);

  // A stored address that is not a web page never reaches the browser.
  keys::SettingsPrivacyUrl.Set("file:///etc/passwd");
  // Called directly because the settings panel is closed here and its button could not be tapped.
  settings->OpenPrivacy();
  EXPECT_EQ(browser.size(), 3u);
  EXPECT_EQ(shell.openedUrls.size(), 3u);
}

TEST_F(SettingsTest, TheQuitButtonShowsOnlyWhereTheFrontEndCanQuit) {
  StartAnswered();
  settings->Show();
  EXPECT_FALSE(settings->goQuit->activeSelf());
  // The panel is closed and shown again around the change, since the quit button's visibility is
  // expected to follow the shell at the next Show().
  settings->Hide();
  SettleFades();
  int quits = 0;
  engine->Get<AppShell>().quitter = [&quits] { ++quits; };
  settings->Show();
  SettleFades();
  ASSERT_TRUE(settings->goQuit->activeSelf());
  Tap(settings->btnQuit.Get());
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace junk
