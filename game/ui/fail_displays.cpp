// The HUD's failure displays: the fake-coin counter with its change flash and red blink, the
// bankrupt and fail stamps with the spotlight closing on the player, and the balance panel
// (swinging indicator, faces, two tap buttons, tap ring).
//
// Bankrupt sequence (Show_Bankrupt), seconds from the call:
//   0      red blink stopped
//   1      counter swells to 1.5 (0.5 s, out-back)
//   2      stamp appears at 5x, tilted 15 degrees; fades in and shrinks to 1x (0.4 s, in-expo);
//          the camera shakes when it lands
//   2.15   counter shrinks to 0.5 and fades out (0.5 s)
//   3.65   spotlight closes on the player (0.5 s to the player, 0.5 s to dark)
// Fail sequence (Show_Fail):
//   0      stamp at 5x, tilted 15 degrees
//   1      counters and progress bar hidden; stamp to 1.2x, tilts to -15 and fades in (0.5 s)
//   3      spotlight closes on the player
#include <cmath>

#include "engine/input/input.h"
#include "game/ui/ui.h"
#include "game/ui/ui_util.h"

namespace junk {

using ui_util::SetActive;
using ui_util::ObjectOf;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBalanceGreen{0, 1, 0, 1};

TweenRef TintTo(Graphic* g, const Color& end, float duration) {
  return Tweens::To([g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, duration).SetTarget(g);
}

TweenRef FadeTo(Graphic* g, float alpha, float duration) {
  return Tweens::FadeAlpha([g] { return g->color; }, [g](const Color& c) { g->color = c; }, alpha, duration)
      .SetTarget(g);
}

/// Fades the stamp's image and whatever is drawn on it (its label).
void FadeStamp(RectTransform* stamp, float alpha, float duration, Ease ease) {
  for (Graphic* g : stamp->gameObject().GetComponentsInChildren<Graphic>(true)) FadeTo(g, alpha, duration).SetEase(ease);
}



Quat TiltZ(float degrees) { return Euler(0, 0, degrees); }

/// A copy of an interface template (its layout and images, children included): interface
/// components are not copied by Instantiate.
GameObject* CopyImageTree(const GameObject& tpl, Transform* parent) {
  GameObject* go = tpl.engine().CreateObject(tpl.name() + "(Clone)", parent);
  go->transform().setLocalScale(tpl.transform().localScale());
  if (const RectTransform* src = tpl.GetComponent<RectTransform>()) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(src->anchorMin, src->anchorMax);
    rt->pivot = src->pivot;
    rt->anchoredPosition = src->anchoredPosition;
    rt->sizeDelta = src->sizeDelta;
  }
  if (const Image* src = tpl.GetComponent<Image>()) {
    auto* img = go->AddComponent<Image>();
    img->color = src->color;
    img->sprite = src->sprite;
    img->cornerRadius = src->cornerRadius;
    img->raycastTarget = src->raycastTarget;
  }
  const Transform& t = tpl.transform();
  for (int i = 0; i < t.childCount(); ++i) CopyImageTree(t.GetChild(i)->gameObject(), &go->transform());
  return go;
}

}  // namespace

// Fake coins ------------------------------------------------------------------------------------------

void UI::UpdateFakeCoins(int fakeCoin, int fakeCoinAdd) {
  SetActive(ObjectOf(fakeCoinPanel), true);
  if (Text* t = fakeCoinText.Get()) {
    t->text = std::to_string(fakeCoin);
    Transform& lt = t->transform();
    Tweens::Kill(lt);
    Tweens::Scale(lt, Vec3(1.3f, 1.3f, 1), 0.2f);
    Tweens::Scale(lt, Vec3(1, 1, 1), 0.3f).SetDelay(0.2f);
  }
  Image* back = fakeCoinTextBeack.Get();
  if (fakeCoin > 0) {
    if (IEFakeMoneyMinus.Running()) {
      IEFakeMoneyMinus.Stop();
      if (back) Tweens::Kill(back);  // the blink's tints would fight the flash
    }
    IEFakeMoneyMinus = {};
    if (!back) return;
    TintTo(back, fakeCoinAdd > 0 ? kBalanceGreen : kRed, 0.2f);
    TintTo(back, defaultColor, 0.2f).SetDelay(0.2f);
    return;
  }
  if (IEFakeMoneyMinus.Running()) return;
  // Once bankrupt, the counter is on its way out: red, but no new blink on its fading back.
  if (bankruptShown_) {
    if (back) back->color = Color(kRed.r, kRed.g, kRed.b, back->color.a);
    return;
  }
  if (back) back->color = kRed;
  IEFakeMoneyMinus = StartRoutine(FakeMoneyRedColorAnim());
}

Routine UI::FakeMoneyRedColorAnim() {
  for (;;) {
    co_await wait(0.7f);
    if (Image* back = fakeCoinTextBeack.Get()) {
      TintTo(back, fakeMoneyBadColor, 0.4f);
      TintTo(back, kRed, 0.4f).SetDelay(0.4f);
    }
    if (RectTransform* panel = fakeCoinPanel.Get()) {
      Tweens::Scale(panel->transform(), Vec3(1.2f, 1.2f, 1), 0.2f);
      Tweens::Scale(panel->transform(), Vec3(1, 1, 1), 0.2f).SetDelay(0.2f);
    }
  }
}

// Bankrupt and fail ---------------------------------------------------------------------------------------

void UI::ShowBankrupt(const Vec3& pos) {
  bankruptShown_ = true;
  StartRoutine(Show_Bankrupt(pos));
}

Routine UI::Show_Bankrupt(Vec3 pos) {
  IEFakeMoneyMinus.Stop();
  IEFakeMoneyMinus = {};
  co_await wait(1);
  if (RectTransform* panel = fakeCoinPanel.Get()) {
    Tweens::Kill(panel->transform());
    Tweens::Scale(panel->transform(), 1.5f, 0.5f).SetEase(Ease::OutBack);
  }
  co_await wait(1);
  if (RectTransform* stamp = bankrupt.Get()) {
    stamp->gameObject().SetActive(true);
    stamp->transform().setLocalScale(Vec3(5, 5, 1));
    stamp->transform().setLocalRotation(TiltZ(15));
    FadeStamp(stamp, 1, 0.4f, Ease::InExpo);
    Ref<UI> self = this;
    Tweens::Scale(stamp->transform(), Vec3(1, 1, 1), 0.4f).SetEase(Ease::InExpo).OnComplete([self] {
      if (UI* ui = self.Get()) ui->CameraShakeWanted();
    });
  }
  co_await wait(0.15f);
  if (RectTransform* panel = fakeCoinPanel.Get()) {
    Tweens::Scale(panel->transform(), 0.5f, 0.5f).SetEase(Ease::InExpo);
    Transform& t = panel->transform();
    for (int i = 0; i < 3 && i < t.childCount(); ++i)
      if (Graphic* g = t.GetChild(i)->gameObject().GetComponent<Graphic>()) {
        Tweens::Kill(g);
        FadeTo(g, 0, 0.5f).SetEase(Ease::Linear);
      }
  }
  co_await wait(1.5f);
  if (FocusUI* f = focusUI.Get()) f->FocusOff(pos + Vec3(0, 1, 0), 0.5f, 1, true);
}

void UI::ShowFail(const Vec3& pos) { StartRoutine(Show_Fail(pos)); }

Routine UI::Show_Fail(Vec3 pos) {
  if (RectTransform* stamp = fail.Get()) {
    stamp->transform().setLocalScale(Vec3(5, 5, 1));
    stamp->transform().setLocalRotation(TiltZ(15));
  }
  co_await wait(1);
  SetActive(ObjectOf(ProgressBar), false);
  // The level number goes with its badge.
  if (Text* t = levelText.Get()) {
    Transform* badge = t->transform().parent();
    SetActive(badge && badge->parent() ? &badge->gameObject() : &t->gameObject(), false);
  }
  SetActive(ObjectOf(moneyPanel), false);
  SetActive(ObjectOf(gemPanel), false);
  if (RectTransform* stamp = fail.Get()) {
    stamp->gameObject().SetActive(true);
    Tweens::Scale(stamp->transform(), Vec3(1.2f, 1.2f, 1.2f), 0.5f).SetEase(Ease::InExpo);
    Tweens::LocalRotate(stamp->transform(), Vec3(0, 0, -15), 0.5f).SetEase(Ease::InExpo);
    FadeStamp(stamp, 1, 0.5f, Ease::InCirc);
  }
  co_await wait(2);
  if (FocusUI* f = focusUI.Get()) f->FocusOff(pos + Vec3(0, 1, 0), 0.5f, 1, true);
}

void UI::FailFrags(const Vec3& pos) { StartRoutine(Fail_Frags(pos)); }

Routine UI::Fail_Frags(Vec3 pos) {
  if (Image* e = emoji.Get()) {
    Tweens::Kill(e->transform());
    ShowEmoji(static_cast<int>(emojiSprits.size()) - 1);
    Tweens::Scale(e->transform(), Vec3(1.7f, 1.7f, 1), 0.3f);
  }
  co_await wait(1);
  SetActive(BalansPanel.Get(), false);
  co_await wait(0.5f);
  co_await Show_Fail(pos);
}

// Balance panel ---------------------------------------------------------------------------------------------

void UI::ShowEmoji(int index) {
  if (index < 0 || index >= static_cast<int>(emojiSprits.size())) return;
  for (size_t i = 0; i < emojiSprits.size(); ++i)
    if (Image* face = emojiSprits[i].Get()) face->gameObject().SetActive(static_cast<int>(i) == index);
  shownEmoji_ = index;
}

void UI::LoseBalance() { SetActive(BalansPanel.Get(), true); }

void UI::RestoreBalance() { StartRoutine(Restore_Balance()); }

Routine UI::Restore_Balance() {
  moveIndicator = false;
  if (RectTransform* ind = BalansIndicatorPoint.Get()) ind->transform().setLocalRotation(QuatIdentity());
  ShowEmoji(0);
  if (Image* e = emoji.Get()) {
    Tweens::Kill(e->transform());
    Tweens::Scale(e->transform(), Vec3(1.5f, 1.5f, 1), 0.7f);
  }
  co_await wait(1);
  SetActive(BalansPanel.Get(), false);
  moveIndicator = true;
}

int UI::EmojiIndexFor(float point) {
  // Truncation toward zero keeps small swings (below 0.1) on the calm face; a swing past the
  // ends stays on the last swing face rather than reaching the failed one.
  const int face = static_cast<int>((std::fabs(point) - 0.1f) * 4.5f);
  return face < 0 ? 0 : (face > 4 ? 4 : face);
}

void UI::SetIndicatorPoint(float point) {
  if (!moveIndicator) return;
  const int face = EmojiIndexFor(point);
  if (face != shownEmoji_) {
    Image* e = emoji.Get();
    if (e && canScaleEmoji) {
      Ref<UI> self = this;
      Transform& et = e->transform();
      Tweens::Scale(et, Vec3(1.5f, 1.5f, 1), 0.2f).OnComplete([self, face, &et] {
        UI* ui = self.Get();
        if (!ui) return;
        ui->ShowEmoji(face);
        Tweens::Scale(et, Vec3(1, 1, 1), 0.15f);
      });
    } else {
      ShowEmoji(face);
    }
  }
  if (RectTransform* ind = BalansIndicatorPoint.Get()) ind->transform().setLocalRotation(TiltZ(point * 28));
}

void UI::BalansTap(bool left) {
  if (!moveIndicator) return;
  OnBalanceTap(left);
  if (Image* e = emoji.Get()) {
    Tweens::Scale(e->transform(), Vec3(1.2f, 1.2f, 1), 0.2f);
    Tweens::Scale(e->transform(), Vec3(1, 1, 1), 0.15f).SetDelay(0.2f);
  }
  ShowTapFeedback();
  StartRoutine(BlockEmojiScale());
}

void UI::ShowTapFeedback() {
  const GameObject* tpl = TapFeedbeack.Get();
  if (!tpl) return;
  GameObject* ring = CopyImageTree(*tpl, &transform());
  ring->SetActive(true);
  RectTransform* rt = ring->GetComponent<RectTransform>();
  if (rt) {
    // The pointer's screen pixel on this canvas; the ring anchors at the canvas' bottom-left.
    const Canvas* c = rt->canvas();
    const float scale = c ? c->scaleFactor() : 1.f;
    Vec2 screen = Input::MousePosition();
    if (Input::TouchCount() > 0) screen = Input::GetTouch(0).position;
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = scale > 0 ? screen / scale : screen;
  }
  Tweens::Scale(ring->transform(), Vec3(2, 2, 1), 1);
  if (Image* img = ring->GetComponent<Image>()) TintTo(img, Color(1, 1, 1, 0), 1);
  if (ring->transform().childCount() > 0)
    if (Image* img = ring->transform().GetChild(0)->gameObject().GetComponent<Image>()) TintTo(img, Color(1, 1, 1, 0), 1);
  engine().Destroy(ring, 1);
}

Routine UI::BlockEmojiScale() {
  canScaleEmoji = false;
  co_await wait(0.3f);
  canScaleEmoji = true;
}

}  // namespace junk
