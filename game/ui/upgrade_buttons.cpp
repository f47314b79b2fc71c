// The HUD's offer widgets: upgrade button panels and their level points, the left menu
// column, the rewarded booster offer and card, and the frags-left-behind panel.
#include "game/ui/upgrade_buttons.h"

#include "game/core/level_flow.h"
#include "game/core/localized_text.h"
#include "game/services/analytics.h"
#include "game/services/haptic.h"
#include "game/ui/notification_manager.h"
#include "game/ui/ui_util.h"

namespace junk {

using ui_util::FadeGroup;
using ui_util::SetActive;

namespace {



}  // namespace

// Level points -----------------------------------------------------------------------------------

void UIUpgradePoints::CollectPoints() {
  // Collects once. A second pass would paint lit points inactive again; children added after the
  // first pass are not picked up.
  if (collected_) return;
  collected_ = true;
  pointsImage.clear();
  Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Image* img = t.GetChild(i)->gameObject().GetComponent<Image>()) {
      // Children without an image are skipped, so an index in pointsImage counts images in child
      // order and may differ from the child index.
      img->color = inactiveColor;
      pointsImage.emplace_back(img);
    }
}

void UIUpgradePoints::Pulse(int index) {
  // OnUpgrade passes -1 when the row has no points, and an index past the end when the row is
  // shorter than the lit count; both are ignored here.
  if (index < 0 || static_cast<size_t>(index) >= pointsImage.size()) return;
  Image* img = pointsImage[index].Get();
  if (!img) return;
  Transform& t = img->transform();
  // Stops an earlier pulse, so quick upgrades do not leave two tweens pulling on the same point.
  Tweens::Kill(t);
  Tweens::Scale(t, Vec3(1.1f, 2.3f, 1), 0.15f);
  // The return waits 0.15 s for the stretch to finish, and the completion sets the scale to
  // exactly 1.
  Tweens::Scale(t, 1.f, 0.15f).SetDelay(0.15f).OnComplete([&t] { t.setLocalScale(Vec3(1, 1, 1)); });
}

void UIUpgradePoints::OnUpgrade(int lvl) {
  CollectPoints();
  const int n = static_cast<int>(pointsImage.size());
  // Level 7 lights 7 points and level 13 lights 3. Level 20 leaves 0, which the next line turns
  // into the full row.
  const int j = lvl % 10;
  // A round ten (10, 20...) fills the whole row; level 0 below clears it again.
  const int lit = j > 0 ? j : n;
  for (int i = 0; i < n; ++i)
    if (Image* img = pointsImage[i].Get()) img->color = i < lit ? activeColor : inactiveColor;
  // Zero-based index of the last lit point: level 7 gives 6.
  activeIndex = lit - 1;
  Pulse(lit - 1);
  if (lvl == 0)
    for (Ref<Image>& p : pointsImage)
      if (Image* img = p.Get()) img->color = inactiveColor;
}

// Upgrade button panel -------------------------------------------------------------------------------

void ButtonPanel::Setup() {
  // Runs at every state update but acts once. Repeating it would subscribe the haptic again and
  // store a painted colour as the authored one.
  if (setUp_) return;
  setUp_ = true;
  if (Button* b = upgrapeBtn.Get()) hapticConn_ = b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  if (UIUpgradePoints* p = upgradePoints.Get()) p->buttonName = RV_buttonName;
  // The authored colours must be read before the first Paint, because the active and video states
  // paint them back later.
  if (Image* img = btnImage.Get()) btnColor = img->color;
  if (Image* img = btnBeackImage.Get()) btnBackColor = img->color;
}

void ButtonPanel::Paint(const Color& face, const Color& back) {
  if (Image* img = btnImage.Get()) img->color = face;
  if (Image* img = btnBeackImage.Get()) img->color = back;
}

void ButtonPanel::UpdateUpgradeButtonState(int lvl, const std::string& price, ButtnState state,
                                           const std::string& powerAdd) {
  Setup();
  // A set newIcon_1 marks a panel that has the bonus look; for other panels the bonus flag is left
  // alone here.
  const bool bonusLogic = static_cast<bool>(newIcon_1);
  if (bonusLogic) {
    // True at 10, 20 and so on. Level 0 also leaves no remainder, so it is excluded by name.
    const bool bonus = lvl != 0 && lvl % 10 == 0;
    if (bonus != isBonusBtn) {
      isBonusBtn = bonus;
      SetActive(newIcon_1.Get(), !bonus);
      SetActive(newIcon_2.Get(), bonus);
    }
  }

  Text* priceLabel = priceText.Get();
  // The price text serves as the change test. Points, level label and gain refresh together when
  // it differs, and a repeated call with the same price plays no animation.
  if (priceLabel && priceLabel->text != price) {
    if (UIUpgradePoints* p = upgradePoints.Get()) p->OnUpgrade(lvl);
    if (Text* l = levelText.Get()) {
      Localize(l, "hud.card.level", std::to_string(lvl));
      // The label rests at scale 0.1 (it is authored large and shrunk for crisp text).
      Transform& t = l->transform();
      Tweens::Kill(t);
      // Swells to 0.15 in 0.1 s; the second tween is delayed by that time and takes 0.2 s to
      // settle back at 0.1.
      Tweens::Scale(t, 0.15f, 0.1f).SetEase(Ease::OutCubic);
      Tweens::Scale(t, 0.1f, 0.2f).SetDelay(0.1f).SetEase(Ease::OutCubic);
    }
    priceLabel->text = price;
    if (Text* g = powerPersentText.Get()) g->text = "+" + powerAdd;
  }

  const bool bonusLook = isBonusBtn && bonusLogic;
  Button* btn = upgrapeBtn.Get();
  // The price and its coin go on and off together; in the video state objectRV is shown instead.
  auto showPrice = [&](bool show) {
    if (priceLabel) priceLabel->gameObject().SetActive(show);
    if (Image* coin = moneyIcon.Get()) coin->gameObject().SetActive(show);
  };
  switch (state) {
    case ButtnState::activeRV:
      // Reports the offer once per stretch in this state, however often the update repeats. The
      // other two states clear the flag, so a return to the offer is reported again.
      if (!rvShown_) engine().Get<Analytics>().RVButtonEvent(RV_buttonName, RVButtonState::Showed);
      rvShown_ = true;
      if (bonusLook) Paint(bonusButtonColor, bonusButtonBeackColor);
      else Paint(btnColor, btnBackColor);
      if (btn) btn->interactable = true;
      showPrice(false);
      SetActive(objectRV.Get(), true);
      break;
    case ButtnState::inactive:
      rvShown_ = false;
      // Despite their names, these colours paint the button while it cannot be pressed. The price
      // stays visible.
      Paint(enabledButtonColor, enabledButtonBeackColor);
      if (btn) btn->interactable = false;
      showPrice(true);
      SetActive(objectRV.Get(), false);
      break;
    case ButtnState::active:
      rvShown_ = false;
      if (isBonusBtn) Paint(bonusButtonColor, bonusButtonBeackColor);
      else Paint(btnColor, btnBackColor);
      if (btn) btn->interactable = true;
      showPrice(true);
      SetActive(objectRV.Get(), false);
      break;
  }
}

// Left button group -----------------------------------------------------------------------------------

void LeftButonGroup::Awake() {
  if (Button* b = settingsBtn.Get()) conns_ += b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  if (Button* b = skinBtn.Get()) conns_ += b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  // Fades out from the start, and passes false so that canShow is untouched and a plain Show can
  // still bring the column back.
  Hide(false);
}

void LeftButonGroup::Show(bool priorityShow) {
  // After Hide(true) a plain Show is ignored; only Show(true) lifts the block, and later plain
  // calls then work again.
  if (!canShow) {
    if (!priorityShow) return;
    canShow = true;
  }
  gameObject().SetActive(true);
  if (CanvasGroup* g = canvasGroup.Get()) {
    // Also drops a fade-out in progress, whose completion would switch the column off again.
    Tweens::Kill(g);
    FadeGroup(g, 1.f, 1.f);
  }
}

void LeftButonGroup::Hide(bool priorityHid) {
  if (priorityHid) canShow = false;
  CanvasGroup* g = canvasGroup.Get();
  // Without a group there is nothing to fade, so the object goes off at once.
  if (!g) {
    gameObject().SetActive(false);
    return;
  }
  Tweens::Kill(g);
  Ref<GameObject> self = &gameObject();
  FadeGroup(g, 0.f, 1.f).OnComplete([self] {
    if (GameObject* go = self.Get()) go->SetActive(false);
  });
}

// Rewarded booster offer --------------------------------------------------------------------------------

void RVBoosterUI::Start() {
  if (Button* b = button.Get()) hapticConn_ = b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
  // The place of this component's own rect is where the panel slides in to; it is stored once, in
  // canvas coordinates.
  if (RectTransform* rt = GetComponent<RectTransform>()) showPos = rt->canvasPosition();
  if (RectTransform* p = panel.Get()) p->gameObject().SetActive(false);
  // If isShow was set, this clears it and moves the switched-off panel towards hidePos, so that
  // the first Show slides in from there.
  Hide();
}

namespace {
TweenRef SlideTo(RectTransform* rt, Vec2 canvasPos, float duration) {
  // Works in canvas coordinates because the end points come from other rects, whose anchored
  // positions need not share an origin. The rect is the tween's target, so killing by panel stops
  // the slide.
  return Tweens::To([rt] { return rt->canvasPosition(); }, [rt](const Vec2& v) { rt->setCanvasPosition(v); },
                    canvasPos, duration)
      .SetTarget(rt);
}
}  // namespace

void RVBoosterUI::Show() {
  // A repeated call while shown returns here, so the slide does not restart.
  if (isShow) return;
  isShow = true;
  RectTransform* p = panel.Get();
  if (!p) return;
  p->gameObject().SetActive(true);
  // Stops a slide-out under way, whose completion would deactivate the panel.
  Tweens::Kill(p);
  SlideTo(p, showPos, 0.5f).SetEase(Ease::OutBack);
}

void RVBoosterUI::Hide() {
  if (!isShow) return;
  isShow = false;
  RectTransform* p = panel.Get();
  if (!p) return;
  Tweens::Kill(p);
  // Without hidePos the panel stays in place for the 0.5 s and is then switched off.
  const Vec2 to = hidePos ? hidePos->canvasPosition() : p->canvasPosition();
  Ref<GameObject> go = &p->gameObject();
  SlideTo(p, to, 0.5f).OnComplete([go] {
    if (GameObject* g = go.Get()) g->SetActive(false);
  });
}

Connection RVBoosterUI::AddBtnListener(std::function<void()> action) {
  Button* b = button.Get();
  // The caller owns the returned connection; with no button it gets an empty one.
  return b ? b->onClick.Subscribe(std::move(action)) : Connection{};
}

// Booster notification card --------------------------------------------------------------------------------

void RVBoosterNotificationUI::Start() {
  if (Button* b = button.Get()) {
    conns_ += b->onClick.Subscribe([] { Haptic::ButtonHaptic(); });
    // A press closes the card as well, so listeners added through AddBtnListener need not do it.
    conns_ += b->onClick.Subscribe([this] { Hide(); });
  }
  // Moves the shine to x 250 in 2 s, then restarts it from where it was laid out, without end.
  if (RectTransform* s = shine.Get())
    Tweens::To([s] { return s->anchoredPosition.x; }, [s](const float& x) { s->anchoredPosition.x = x; }, 250.f, 2.f)
        .SetTarget(s)
        .SetLoops(-1, LoopType::Restart);
  // Starts hidden: the card is up only while an offer runs.
  isShow = false;
  gameObject().SetActive(false);
}

void RVBoosterNotificationUI::Show() {
  if (isShow) return;
  isShow = true;
  // The notification stack places the card; without one the card shows where it is.
  if (NotificationManager* stack = NotificationManager::Instance())
    stack->Show(this);
  else
    gameObject().SetActive(true);
}

void RVBoosterNotificationUI::Hide() {
  // Together with the same test in Show, this gives the notification stack one Hide for each Show.
  if (!isShow) return;
  isShow = false;
  if (NotificationManager* stack = NotificationManager::Instance())
    stack->Hide(this);
  else
    gameObject().SetActive(false);
}

void RVBoosterNotificationUI::UpdateTime(float time) {
  // The value goes straight to the fill, so callers pass a fraction: 1 is a full line and 0 an
  // empty one. The card closes below 0, not at 0.
  if (Image* line = progresLine.Get()) line->fillAmount = time;
  if (time < 0) Hide();
}

Connection RVBoosterNotificationUI::AddBtnListener(std::function<void()> action) {
  Button* b = button.Get();
  return b ? b->onClick.Subscribe(std::move(action)) : Connection{};
}

// Behind panel -----------------------------------------------------------------------------------------------

void BehindPanel::Awake() {
  // Sets the state that CloseAnim ends in, faded out, at scale 0.9 and inactive, so the first
  // opening animates like the later ones.
  if (CanvasGroup* g = panel.Get()) {
    g->alpha = 0;
    g->transform().setLocalScale(Vec3(0.9f));
    g->gameObject().SetActive(false);
  }
  if (Button* b = LoseIt.Get()) conns_ += b->onClick.Subscribe([this] { LoseBehind(); });
}

void BehindPanel::OpenBehindPanelRV(bool isLast) {
  // The amount is read at this moment, so the frags must be priced before the call. The cast drops
  // any fraction.
  OpenBehindPanelRV(isLast, static_cast<int>(engine().Get<LevelFlow>().BehindMoney));
}

void BehindPanel::OpenBehindPanelRV(bool isLast, int money) {
  // Kept for the answer: both closing methods pass it on with their event.
  lastBehind = isLast;
  // Shows one of the two take buttons, TakeIt_1 for the last offer and TakeIt_2 before that. The
  // reference is tested first because it may be empty.
  SetActive(TakeIt_1 ? &TakeIt_1->gameObject() : nullptr, isLast);
  SetActive(TakeIt_2 ? &TakeIt_2->gameObject() : nullptr, !isLast);
  if (Text* t = losePanelText.Get()) Localize(t, isLast ? "hud.behind.lose" : "hud.behind.no_thanks");
  if (CanvasGroup* g = panel.Get()) {
    g->gameObject().SetActive(true);
    // The fade has the group as its target and the scale has the transform, so both are killed. A
    // fade-out left from CloseAnim would otherwise deactivate the reopened panel when it
    // completes.
    Tweens::Kill(g);
    Tweens::Kill(g->transform());
    FadeGroup(g, 1.f, 0.3f);
    Tweens::Scale(g->transform(), 1.f, 0.3f);
  }
  if (Text* t = moneyVelueText.Get()) t->text = std::to_string(money);
}

void BehindPanel::CloseAnim() {
  CanvasGroup* g = panel.Get();
  // A missing panel skips just the animation; the callers still raise their events.
  if (!g) return;
  Tweens::Kill(g);
  Tweens::Kill(g->transform());
  Ref<GameObject> go = &g->gameObject();
  FadeGroup(g, 0.f, 0.3f).OnComplete([go] {
    if (GameObject* o = go.Get()) o->SetActive(false);
  });
  Tweens::Scale(g->transform(), 0.9f, 0.3f);
}

void BehindPanel::MoneyLeftButtonClicked() {
  CloseAnim();
  // CloseAnim only starts the tweens, so the event goes out at once while the panel is still
  // fading.
  RVWatched(lastBehind);
}

void BehindPanel::LoseBehind() {
  CloseAnim();
  // The declined path mirrors the take path and differs in the event raised.
  Closed(lastBehind);
}

}  // namespace junk
