// The heads-up display's behaviour: counters, progress bar and stars, shop slide, car
// countdown badge, road-map cover on level entry, end-of-stage panels and the dim overlay.
#include "game/ui/ui.h"

#include "engine/core/app_shell.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/services/analytics.h"
#include "game/services/haptic.h"
#include "game/ui/ui_choose_material.h"
#include "game/ui/ui_util.h"

namespace junk {

using ui_util::FadeGroup;
using ui_util::SetActive;
using ui_util::ObjectOf;

namespace {


// Moves one coordinate and leaves the other free for other tweens. The rectangle is set as the
// target, which is how Tweens::Kill(rt) in OpenShop and CloseShop finds a slide still under way.
TweenRef MoveAnchoredY(RectTransform* rt, float end, float duration) {
  return Tweens::To([rt] { return rt->anchoredPosition.y; }, [rt](const float& y) { rt->anchoredPosition.y = y; }, end,
                    duration)
      .SetTarget(rt);
}

TweenRef MoveAnchoredX(RectTransform* rt, float end, float duration) {
  return Tweens::To([rt] { return rt->anchoredPosition.x; }, [rt](const float& x) { rt->anchoredPosition.x = x; }, end,
                    duration)
      .SetTarget(rt);
}



// Gives null for a missing object or one without a parent. UpdateStageIcon uses it to switch what
// surrounds a star, not only the star itself.
GameObject* Holder(GameObject* go) {
  if (!go) return nullptr;
  Transform* parent = go->transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

// Asks for held, not newly pressed: a finger already down when the road map appears dismisses it
// at once.
bool PointerHeld() { return Input::GetMouseButton(0) || Input::TouchCount() > 0; }

}  // namespace

// Access and lifecycle -------------------------------------------------------------------------------

void UI::Awake() {
  engine().SetSingle(this);
}

void UI::Start() {
  // The handlers capture a bare this, so their connections go into conns_, which OnDestroy clears;
  // a new subscription here must be kept the same way.
  conns_ += engine().Get<LevelFlow>().FinishedLevel.Subscribe([this] { OnLevelFinished(); });
  if (Text* t = levelText.Get()) t->text = std::to_string(engine().Get<LevelFlow>().Level());
  for (Ref<GameObject>& s : starts) SetActive(s.Get(), false);
  UbgradeProgressBar(0);
  SetActive(shopCloseDtn.Get(), false);
  if (Button* b = btnScrapeUpgrade.Get()) {
    conns_ += b->onClick.Subscribe([this] { UpgradeScrape(); });
    conns_ += b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  }
  if (Button* b = btnTrunkUpgrade.Get()) {
    conns_ += b->onClick.Subscribe([this] { UpgradeTrunk(); });
    conns_ += b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  }
  if (BehindPanel* p = behindPanel.Get()) {
    conns_ += p->Closed.Subscribe([this](bool last) { OnLoseBehindPanel(last); });
    conns_ += p->RVWatched.Subscribe([this](bool last) { OnBehindPanelShowRV(last); });
  }
  if (engine().Get<AppShell>().openAtStart == "material") StartRoutine(OpenMaterialForShot());
}

void UI::OnDestroy() {
  conns_.Clear();
}

void UI::OnLevelFinished() {
  if (LeftButonGroup* g = leftButonGroup.Get()) g->Hide(false);
}

// Counters -----------------------------------------------------------------------------------------------

void UI::Pulse(RectTransform* panel) {
  // Grows to 1.3 in 0.1 s, then shrinks back between 0.15 s and 0.45 s. Killing the old pulse
  // first keeps quick pickups from stacking, and the fixed end size of 1 means an interrupted
  // pulse still settles correctly.
  if (!panel) return;
  Transform& t = panel->transform();
  Tweens::Kill(t);
  Tweens::Scale(t, Vec3(1.3f, 1.3f, 1), 0.1f);
  Tweens::Scale(t, Vec3(1, 1, 1), 0.3f).SetDelay(0.15f);
}

void UI::UpdateCoins(int coins) {
  if (Text* t = moneyText.Get()) t->text = std::to_string(coins);
  Pulse(moneyPanel.Get());
}

void UI::UpdateGem(int gem) {
  if (Text* t = gemText.Get()) t->text = std::to_string(gem);
  Pulse(gemPanel.Get());
}

void UI::ResetInfo(int level) {
  if (Text* t = levelText.Get()) t->text = std::to_string(level);
  for (Ref<GameObject>& s : starts) SetActive(s.Get(), false);
  UpdateStageIcon(0);
}

// Progress bar -------------------------------------------------------------------------------------------

void UI::StareActive(GameObject* star) {
  if (!star) return;
  star->SetActive(true);
  Transform& t = star->transform();
  Tweens::Kill(t);  // a star popping again starts its pop over
  // The pop runs from 0.3 up to 3 in 0.4 s, then down to 0.8 in another 0.12 s; 0.8 is the size at
  // which a star rests.
  t.setLocalScale(Vec3(0.3f, 0.3f, 1));
  Tweens::Scale(t, Vec3(3, 3, 1), 0.4f);
  Tweens::Scale(t, Vec3(0.8f, 0.8f, 1), 0.12f).SetDelay(0.4f);
}

void UI::UbgradeProgressBar(float progress) {
  Image* back = beckProgressLine.Get();
  if (!back) return;
  // The back bar jumps to the new value at once, and the front bar follows later in
  // NormalizedProgressLine.
  back->fillAmount = progress;
  // Only one follower may write the front bar. Every call restarts its half-second wait, so with
  // updates closer together than that the front bar moves only after they pause.
  StopRoutine(normalizedProgressLineCorou);
  if (isActiveAndEnabled()) normalizedProgressLineCorou = StartRoutine(NormalizedProgressLine());

  // Stars are earned by scraping alone. In other stages they stay as they are, which is why
  // UpdateStageIcon switches the third one off itself.
  if (engine().Get<LevelFlow>().GetLevelStage() != LevelStage::Scrape) return;
  auto star = [this](int i) -> GameObject* {
    return static_cast<size_t>(i) < starts.size() ? starts[i].Get() : nullptr;
  };
  auto inactive = [](GameObject* s) { return s && !s->activeSelf(); };
  // Each tier tests only its highest star, so repeated calls with the same progress do not restart
  // the pop. A jump from 0.7 to 0.95 pops the first two together; falling back to 0.85 takes none
  // away, and 0.8 or less hides all three. The third needs exactly 1: 0.99 still counts as two.
  if (progress == 1.f) {
    if (inactive(star(2))) {
      StareActive(star(2));
      StareActive(star(1));
      StareActive(star(0));
    }
  } else if (progress > 0.9f) {
    if (inactive(star(1))) {
      StareActive(star(1));
      StareActive(star(0));
    }
  } else if (progress > 0.8f) {
    if (inactive(star(0))) StareActive(star(0));
  } else {
    for (int i = 0; i < 3; ++i) SetActive(star(i), false);
  }
}

Routine UI::NormalizedProgressLine() {
  // After the half-second wait the front bar takes another half second, as t grows by twice the
  // frame time. From 0.2 towards 0.6 it stands at 0.4 when t is 0.5.
  co_await wait(0.5f);
  Image* main = mainProgressLine.empty() ? nullptr : mainProgressLine[0].Get();
  if (!main) co_return;
  const float start = main->fillAmount;
  float t = 0;
  while (t < 1) {
    t += 2 * Time::deltaTime();
    // Both bars are looked up again after every yield, because either may be destroyed between two
    // frames.
    main = mainProgressLine[0].Get();
    Image* back = beckProgressLine.Get();
    if (!main || !back) co_return;
    main->fillAmount = start + Clamp01(t) * (back->fillAmount - start);
    co_await endOfFrame();
  }
  main = mainProgressLine[0].Get();
  Image* back = beckProgressLine.Get();
  if (main && back) main->fillAmount = back->fillAmount;
}

// Stage 0 is scraping, with its stars and its own flag; any other index shows the second flag. An
// index without a sprite keeps the previous icon, but the animation still plays.
void UI::UpdateStageIcon(int i) {
  if (CanvasGroup* bar = ProgressBar.Get()) {
    Tweens::Kill(bar);
    bar->alpha = 0;
    FadeGroup(bar, 1.f, 0.8f);
  }
  if (Text* icon = stageIcon.Get())
    if (i >= 0 && static_cast<size_t>(i) < stageSprites.size()) icon->text = stageSprites[i];
  if (CanvasGroup* holder = stageIconParent.Get()) {
    Transform& t = holder->transform();
    Tweens::Kill(holder);
    Tweens::Kill(t);
    t.setLocalScale(Vec3(2, 2, 2));
    holder->alpha = 0;
    FadeGroup(holder, 1.f, 0.5f);
    Tweens::Scale(t, 1.f, 0.4f).SetDelay(0.6f);
    Tweens::Scale(t, 0.8f, 0.2f).SetDelay(0.7f);
    Tweens::Scale(t, 1.f, 0.2f).SetDelay(0.9f);
  }
  GameObject* s0 = starts.size() > 0 ? starts[0].Get() : nullptr;
  GameObject* s1 = starts.size() > 1 ? starts[1].Get() : nullptr;
  GameObject* s2 = starts.size() > 2 ? starts[2].Get() : nullptr;
  const bool scrape = i == 0;
  // The first two stars vanish with their holders, while the third loses only itself. Its holder
  // has to stay on, because ShowEndPlaysing pops that star after the scraping stage and it could
  // not be seen under an inactive parent.
  SetActive(Holder(s0), scrape);
  SetActive(Holder(s1), scrape);
  if (!scrape) SetActive(s2, false);
  SetActive(progressBarFlag_0.Get(), scrape);
  SetActive(progressBarFlag_1.Get(), !scrape);
  UbgradeProgressBar(0);
}

// Shop --------------------------------------------------------------------------------------------------------

void UI::UpdateUpgradeButtonsState(int lvl, const std::string& price, ButtnState state, int index,
                                   const std::string& powerAdd) {
  if (index < 0 || static_cast<size_t>(index) >= buttonPanels.size()) return;
  if (ButtonPanel* p = buttonPanels[index].Get()) p->UpdateUpgradeButtonState(lvl, price, state, powerAdd);
}

void UI::UpgradeTrunk() {
  // The HUD only reports which upgrade was pressed; nothing here checks a price or changes a
  // level.
  if (OnUpgradeButtonPressed.HasHandlers()) OnUpgradeButtonPressed("Trunk");
}
void UI::UpgradeScrape() {
  if (OnUpgradeButtonPressed.HasHandlers()) OnUpgradeButtonPressed("Scrape");
}
void UI::UpgradeScrapeScale() {
  if (OnUpgradeButtonPressed.HasHandlers()) OnUpgradeButtonPressed("Scale");
}

// The closed shop rests below the screen switched off, so that the interface's walk of every
// frame and the shine of its buttons cost nothing while it cannot be seen.
void UI::OpenShop() {
  SetActive(shopCloseDtn.Get(), true);
  isShopOpen = true;
  if (RectTransform* s = shop.Get()) {
    // Switched on before the slide, since CloseShop leaves the shop inactive. Killing the old
    // slide keeps a closing one from pulling against the opening one.
    s->gameObject().SetActive(true);
    Tweens::Kill(s);
    MoveAnchoredY(s, 1100.f, 0.6f).SetEase(Ease::OutBack);
  }
  OnOpenShop();
}

void UI::CloseShop() {
  SetActive(shopCloseDtn.Get(), false);
  isShopOpen = false;
  if (RectTransform* s = shop.Get()) {
    Tweens::Kill(s);
    Ref<UI> self = this;
    // The shop is switched off only when the slide has ended, and only if it was not opened again
    // meanwhile. The callback goes through a Ref because the HUD may be gone 0.6 s later.
    MoveAnchoredY(s, 0.f, 0.6f).OnComplete([self] {
      if (UI* ui = self.Get(); ui && !ui->isShopOpen)
        if (RectTransform* shopRect = ui->shop.Get()) shopRect->gameObject().SetActive(false);
    });
  }
  // Raised as the slide begins, not when it ends, so the shop is still in view when listeners hear
  // of it.
  OnCloseShop();
}

void UI::ChangeShopToolImage(int index) {
  RectTransform* tool = shopTool.Get();
  if (!tool) return;
  Transform& t = tool->transform();
  Ref<UI> self = this;
  // The picture changes at the peak of the pop, 0.15 s in, and the tool is back to normal size
  // after 0.25 s. An index outside ToolSprites keeps the old picture and still completes the pop.
  Tweens::Scale(t, Vec3(1.3f, 1.3f, 1), 0.15f).OnComplete([self, index, &t] {
    UI* ui = self.Get();
    if (!ui) return;
    Text* img = ui->shopToolImage.Get();
    if (img && index >= 0 && static_cast<size_t>(index) < ui->ToolSprites.size()) img->text = ui->ToolSprites[index];
    Tweens::Scale(t, Vec3(1, 1, 1), 0.1f);
  });
}

// Assist car countdown ------------------------------------------------------------------------------------------

void UI::UpdateCarTime(const std::string& time) {
  if (Text* t = CarTimerText.Get()) t->text = time;
}

void UI::OpenCarTimer() {
  if (RectTransform* b = CarTimer.Get()) MoveAnchoredX(b, -100.f, 0.5f);
}

void UI::CloseCarTimer() {
  RectTransform* b = CarTimer.Get();
  if (!b) return;
  Ref<RectTransform> badge = b;
  MoveAnchoredX(b, 250.f, 0.5f).OnComplete([badge] {
    RectTransform* r = badge.Get();
    if (!r) return;
    // TimeScaling may have left the badge in mid-pulse, so whatever still runs on it is ended
    // before its size goes back to 1.
    Tweens::Kill(r);
    Tweens::Kill(r->transform());
    r->transform().setLocalScale(Vec3(1, 1, 1));
  });
}

void UI::CarTimerStartScaling() {
  if (isActiveAndEnabled()) StartRoutine(TimeScaling());
}

Routine UI::TimeScaling() {
  // Ten pulses, one a second: 0.2 s up, 0.2 s down, then rest. The badge is looked up on each
  // round, and a missing one skips its pulse without shortening the count.
  for (int i = 0; i < 10; ++i) {
    if (RectTransform* b = CarTimer.Get()) {
      Transform& t = b->transform();
      Tweens::Scale(t, 1.3f, 0.2f).SetEase(Ease::Linear);
      Tweens::Scale(t, 1.f, 0.2f).SetDelay(0.2f).SetEase(Ease::Linear);
    }
    co_await wait(1.f);
  }
}

// Behind panel -----------------------------------------------------------------------------------------------------

void UI::OpenBehindPanelRV(bool isLast) {
  // Stops the player while the offer is up. OnLoseBehindPanel lets the player move again, whereas
  // OnBehindPanelShowRV just passes the request on and leaves movement alone.
  engine().Get<ActorControl>().SetActorMove(false);
  BehindPanelOpening();
  if (BehindPanel* p = behindPanel.Get()) p->OpenBehindPanelRV(isLast);
}

void UI::OnBehindPanelShowRV(bool isLast) { BehindRVWanted(isLast); }

void UI::OnLoseBehindPanel(bool isLast) {
  engine().Get<ActorControl>().SetActorMove(true);
  BehindPanelDeclined(isLast);
}

// Road map and scenes ------------------------------------------------------------------------------------------------

void UI::SetRodMapMaxLvl(int maxLvl) {
  rodMapMaxLvl = maxLvl;
  if (RoadMapUI* map = roadMap.Get()) map->SetMaxLevel(maxLvl);
}

void UI::ShowRoadMap(int level) {
  // The cover only shows: the first touch already walks (the joystick under it must get it).
  if (CanvasGroup* g = roadMapGroup.Get()) {
    g->alpha = 1;
    g->blocksRaycasts = false;
  }
  if (RoadMapUI* map = roadMap.Get()) {
    // HideRoadMap leaves the map shrunk to 0.2 and inactive, so both are restored before it is
    // shown again.
    map->transform().setLocalScale(Vec3(1, 1, 1));
    map->gameObject().SetActive(true);
    map->ShowProgress(level);
  }
  // This routine brings the counters, the bar and the left buttons hidden below back once the
  // cover has gone.
  if (isActiveAndEnabled()) StartRoutine(HideRoadMap());
  SetActive(ObjectOf(ProgressBar), false);
  SetActive(ObjectOf(moneyPanel), false);
  SetActive(ObjectOf(gemPanel), false);
  SetActive(ObjectOf(leftButonGroup), false);
}

void UI::ShowFingerTotor() { SetActive(fingerTotor.Get(), true); }

Routine UI::HideRoadMap() {
  while (!PointerHeld()) co_await endOfFrame();
  // The level start and the play timer are reported at the first touch, so time spent looking at
  // the cover does not count as play.
  Analytics& analytics = engine().Get<Analytics>();
  analytics.LevelStart(engine().Get<LevelFlow>().Level());
  analytics.StartPlayTimer(LevelStage::Scrape);
  SetActive(fingerTotor.Get(), false);
  co_await wait(5.f);
  SetActive(fingerTotor.Get(), false);
  if (RoadMapUI* map = roadMap.Get()) {
    Ref<GameObject> m = &map->gameObject();
    // The shrink takes 0.4 s and the fade below starts 0.2 s into it and lasts about 0.2 s, so map
    // and cover disappear at nearly the same moment.
    Tweens::Scale(map->transform(), 0.2f, 0.4f).SetEase(Ease::Linear).OnComplete([m] {
      if (GameObject* g = m.Get()) g->SetActive(false);
    });
  }
  co_await wait(0.2f);
  for (float t = 0; t < 1;) {
    if (CanvasGroup* g = roadMapGroup.Get()) g->alpha = 1 - t;
    t += 5 * Time::deltaTime();
    co_await endOfFrame();
  }
  // The loop leaves before writing zero: at 60 frames a second t grows by about 0.083, so the last
  // alpha it sets is near 0.08.
  if (CanvasGroup* g = roadMapGroup.Get()) g->alpha = 0;
  SetActive(ObjectOf(ProgressBar), true);
  SetActive(ObjectOf(moneyPanel), true);
  SetActive(ObjectOf(gemPanel), true);
  if (LeftButonGroup* g = leftButonGroup.Get()) g->Show(false);
}

void UI::LevelChanged(SceneType newScene) {
  // Entering the house leaves the HUD as it was; of the other scenes, only a level shows it.
  if (newScene == SceneType::house) return;
  const bool show = newScene == SceneType::level;
  SetActive(ObjectOf(ProgressBar), show);
  SetActive(ObjectOf(gemPanel), show);
  SetActive(ObjectOf(moneyPanel), show);
}

void UI::HideAll() {
  SetActive(ObjectOf(ProgressBar), false);
  SetActive(ObjectOf(moneyPanel), false);
  SetActive(ObjectOf(gemPanel), false);
  SetActive(ObjectOf(leftButonGroup), false);
}

void UI::ShowAll() {
  SetActive(ObjectOf(moneyPanel), true);
  SetActive(ObjectOf(gemPanel), true);
  // The HUD returns in steps: counters at once, left buttons after 0.3 s, progress bar after 0.5
  // s. The bar comes back in the look of stage 1, empty and without the scraping stars.
  Ref<UI> self = this;
  Tweens::DelayedCall(0.3f, [self] {
    if (UI* ui = self.Get()) SetActive(ObjectOf(ui->leftButonGroup), true);
  }).SetTarget(this);
  Tweens::DelayedCall(0.5f, [self] {
    UI* ui = self.Get();
    if (!ui) return;
    SetActive(ObjectOf(ui->ProgressBar), true);
    ui->UpdateStageIcon(1);
  }).SetTarget(this);
}

void UI::ShowSelectMaterial() {
  HideAll();
  SetActive(ObjectOf(ProgressBar), false);
  GameObject* panel = uiChooseMaterial.Get();
  if (!panel) return;
  // A panel with the chooser component opens through its own Show; one without it is simply
  // switched on.
  if (auto* choose = panel->GetComponent<UIChooseMaterial>()) choose->Show();
  else panel->SetActive(true);
}

Routine UI::OpenMaterialForShot() {
  // Once a level is up and its curtain has lifted.
  LevelFlow& flow = engine().Get<LevelFlow>();
  co_await until([&flow] { return flow.CurrentStage() != nullptr; });
  // Counted in real time, so a stopped game clock cannot hold it up.
  co_await waitRealtime(1.2f);
  // The road-map cover would still wait for a first touch; in play the choice comes long after.
  if (CanvasGroup* g = roadMapGroup.Get()) g->alpha = 0;
  SetActive(ObjectOf(roadMap), false);
  SetActive(fingerTotor.Get(), false);
  ShowSelectMaterial();
}

void UI::ShowEndPlaysing(int materialsIndex) {
  // The star and the bar are handled before the index check, so a material without a panel still
  // gets both.
  StareActive(starts.size() > 2 ? starts[2].Get() : nullptr);
  if (CanvasGroup* bar = ProgressBar.Get()) {
    Ref<GameObject> go = &bar->gameObject();
    FadeGroup(bar, 0.f, 0.3f).SetDelay(0.2f).OnComplete([go] {
      if (GameObject* g = go.Get()) g->SetActive(false);
    });
  }
  if (materialsIndex < 0 || static_cast<size_t>(materialsIndex) >= EndPlaysingPanel.size()) return;
  GameObject* panel = EndPlaysingPanel[materialsIndex].Get();
  if (!panel) return;
  // HidEndPlaysing leaves the panel transparent and at 0.6 of its size, so both are reset before
  // it shows again.
  if (CanvasGroup* g = panel->GetComponent<CanvasGroup>()) g->alpha = 1;
  panel->transform().setLocalScale(Vec3(1, 1, 1));
  panel->SetActive(true);
  // The first child turns without end until HidEndPlaysing kills the tween; that child must stay
  // first for both methods to reach the same object.
  if (panel->transform().childCount() > 0)
    Tweens::LocalRotate(*panel->transform().GetChild(0), Vec3(0, 0, 40), 1.f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

void UI::HidEndPlaysing(int materialsIndex) {
  if (CanvasGroup* bar = ProgressBar.Get()) {
    // ShowEndPlaysing switched the bar off after its fade, so it has to be active again before
    // fading in. It is fully visible after 1.5 s, well after the panel has gone at 0.7 s.
    bar->gameObject().SetActive(true);
    FadeGroup(bar, 1.f, 0.3f).SetDelay(1.2f);
  }
  if (materialsIndex < 0 || static_cast<size_t>(materialsIndex) >= EndPlaysingPanel.size()) return;
  GameObject* panel = EndPlaysingPanel[materialsIndex].Get();
  if (!panel) return;
  if (panel->transform().childCount() > 0) Tweens::Kill(*panel->transform().GetChild(0));
  if (CanvasGroup* g = panel->GetComponent<CanvasGroup>()) FadeGroup(g, 0.f, 0.6f);
  Ref<GameObject> p = panel;
  // The scaling outlasts the 0.6 s fade, so its end is the moment to switch the panel off.
  Tweens::Scale(panel->transform(), Vec3(0.6f), 0.7f).OnComplete([p] {
    if (GameObject* g = p.Get()) g->SetActive(false);
  });
}

void UI::SetFadeView(bool fade) {
  Image* dark = darkView.Get();
  if (!dark) return;
  Tweens::Kill(dark);  // a pending fade-out must not switch the overlay off after a fade-in
  // The fade starts from the overlay's current colour, so reversing halfway continues from the
  // alpha reached instead of jumping.
  auto get = [dark] { return dark->color; };
  auto set = [dark](const Color& c) { dark->color = c; };
  if (fade) {
    // The fade-out ends by disabling the image, so it must be enabled again or the darkening would
    // not be drawn.
    dark->setEnabled(true);
    Tweens::FadeAlpha(get, set, 0.7f, 0.6f).SetTarget(dark);
    return;
  }
  Ref<Image> d = dark;
  Tweens::FadeAlpha(get, set, 0.f, 0.6f).SetTarget(dark).OnComplete([d] {
    if (Image* i = d.Get()) i->setEnabled(false);
  });
}

}  // namespace junk
