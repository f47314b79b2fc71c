/*
 * Animates small interface pieces and measures the frame rate; the widgets share no state and each
 * works alone on the labels or rectangles it refers to. The caption and the streak build tween
 * sequences, the gradient label runs a routine once a frame, and the readout is driven from its
 * own Update. Animations that repeat without end start in OnEnable and are stopped through their
 * stored handle in OnDisable, so the two have to stay paired.
 */
#include "game/ui/small_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "game/core/strings.h"

namespace junk {

// Gradient ----------------------------------------------------------------------------------------

Color TextGradient::Evaluate(float t) const {
  // Keys must be in ascending time. With the festive keys, t = 0.175 lies between 0 and 0.35, so f
  // is 0.5 and the result is halfway from gold to cream. Times outside the keys take the nearest
  // end colour; two keys at the same time make a hard step.
  if (keys.empty()) return Color::White();
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    const auto& [t1, c1] = keys[i];
    if (t <= t1) {
      const auto& [t0, c0] = keys[i - 1];
      const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.f;
      return Color(c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
                   c0.a + (c1.a - c0.a) * f);
    }
  }
  return keys.back().second;
}

TextGradient TextGradient::Festive() {
  return {{{0.f, Color::Hex(0xffc53dff)}, {0.35f, Color::Hex(0xfff6d8ff)}, {0.7f, Color::Hex(0xff8a3dff)},
           {1.f, Color::Hex(0xffc53dff)}}};
}

// Coming soon -----------------------------------------------------------------------------------------

void Soon::ShowText() {
  // The sequence doubles as the lock: it lasts 0.7 s of rising and fading in, 0.8 s of holding and
  // 0.5 s of fading out, so a new press counts after 2 s.
  if (sequence.IsActive()) return;
  Text* t = text.Get();
  if (!t) return;
  RectTransform* rt = t->rectTransform();
  t->color.a = std::max(0.f, t->color.a - 1);
  if (rt && startPos) rt->anchoredPosition = startPos->anchoredPosition;
  sequence = Tweens::Sequence();
  sequence.SetTarget(this);
  sequence.Append(Tweens::FadeAlpha([t] { return t->color; }, [t](const Color& c) { t->color = c; }, 1, 0.7f));
  if (rt && endPos) {
    const Vec2 end = endPos->anchoredPosition;
    sequence.Join(Tweens::To([rt] { return rt->anchoredPosition; }, [rt](const Vec2& p) { rt->anchoredPosition = p; },
                             end, 0.7f));
  }
  sequence.AppendInterval(0.8f);
  sequence.Append(Tweens::FadeAlpha([t] { return t->color; }, [t](const Color& c) { t->color = c; }, 0, 0.5f));
}

// Shine ---------------------------------------------------------------------------------------------------

void UIShine::Awake() {
  if (RectTransform* s = shine.Get()) shineStartPos = s->anchoredPosition;
}

void UIShine::OnEnable() {
  // Rewinds first, since a disable may have caught the streak halfway across. With the default
  // values a round takes 2.6 s: 2 s of waiting, then 0.6 s of crossing.
  RectTransform* s = shine.Get();
  if (!s) return;
  s->anchoredPosition = shineStartPos;
  const Vec2 end = endPos ? endPos->anchoredPosition : shineStartPos;
  shineSequence = Tweens::Sequence();
  shineSequence.SetTarget(this);
  shineSequence.AppendInterval(delay);
  shineSequence.Append(
      Tweens::To([s] { return s->anchoredPosition; }, [s](const Vec2& p) { s->anchoredPosition = p; }, end, duration)
          .SetEase(Ease::OutSine));
  shineSequence.SetLoops(-1, LoopType::Restart);
}

void UIShine::OnDisable() { shineSequence.Kill(); }

// Gradient text ---------------------------------------------------------------------------------------------

namespace {

// The label and the gradient come by value, so the routine keeps its own across frames; it looks
// the label up again every frame and ends once that is gone.
Routine GradientCycle(Ref<Text> text, TextGradient gradient, Engine& e) {
  float t = 0;
  for (;;) {
    Text* label = text.Get();
    if (!label) co_return;
    label->color = gradient.Evaluate(t);
    t += 2 * e.clock().deltaTime;
    if (t > 1) t = 0;
    co_await endOfFrame();
  }
}

}  // namespace

void TextGradientAnim::OnEnable() { corou = StartRoutine(GradientCycle(text, textGradient, engine())); }

void TextGradientAnim::OnDisable() { corou.Stop(); }

// Frame rate ------------------------------------------------------------------------------------------------

FpsDrawer::Layout FpsDrawer::LayoutFor(int screenWidth, int screenHeight) {
  // Whole-number division: a 1920 by 1080 screen gives a height of 21 (2160 / 100) and a font size
  // of 30 (2160 / 70).
  return {20, 10, static_cast<float>(screenWidth), static_cast<float>(screenHeight * 2 / 100), screenHeight * 2 / 70};
}

void FpsDrawer::Tick(float unscaledDelta) {
  // Each frame moves the average a tenth of the way to the new frame time, so a single slow frame
  // barely shows.
  deltaTime += (unscaledDelta - deltaTime) * 0.1f;
  fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
  displayTimer += unscaledDelta;
  if (displayTimer >= 1) {
    // Subtracting keeps the remainder, so the refreshes do not drift: 1.02 s leaves 0.02 s for the
    // next round.
    displayTimer -= 1;
    textFPS = std::to_string(static_cast<int>(fps));
  }
}

void FpsDrawer::Place() {
  Text* t = label.Get();
  if (!t) return;
  const ScreenInfo& screen = Input::Screen();
  const Layout l = LayoutFor(screen.width, screen.height);
  RectTransform* rt = t->rectTransform();
  const Canvas* c = rt ? rt->canvas() : nullptr;
  // The layout is in screen pixels but the rectangle is in canvas units: at a scale factor of 2,
  // the 20 pixel margin becomes 10 units.
  const float px = c && c->scaleFactor() > 0 ? 1.f / c->scaleFactor() : 1.f;  // canvas units per pixel
  if (rt) {
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0, 1};
    rt->anchoredPosition = {l.x * px, -l.y * px};
    rt->sizeDelta = {l.width * px, l.height * px};
  }
  t->fontSize = static_cast<float>(l.fontSize) * px;
  t->alignment = Text::Alignment::UpperLeft;
  t->color = color;
  t->text = textFPS;
}

void FpsDrawer::Start() {
  if (Text* t = label.Get()) t->gameObject().SetActive(engine().Get<DebugView>().showFps);
}

void FpsDrawer::Update() {
  Tick(engine().clock().unscaledDeltaTime);
  Text* t = label.Get();
  if (!t) return;
  if (Input::GetKeyDown(Key::F2)) t->gameObject().SetActive(!t->gameObject().activeSelf());
  if (t->gameObject().activeSelf()) Place();
}

}  // namespace junk
