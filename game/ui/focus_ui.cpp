/*
 * Darkens the screen around a rectangular hole that slides and scales onto a target. World
 * positions become canvas offsets, then FocusOnUI or FocusOffUI calls Activate to show the overlay
 * and drop old tweens before starting new ones on the hole. The tweens change only the hole; the
 * shades around it follow when LayoutShades runs. FocusOn ends by hiding the overlay, while
 * FocusOff leaves it up.
 */
#include "game/ui/focus_ui.h"

#include <algorithm>

#include "engine/camera/camera.h"

namespace junk {

namespace {

TweenRef MoveAnchored(RectTransform* rt, Vec2 end, float duration) {
  return Tweens::To([rt] { return rt->anchoredPosition; }, [rt](const Vec2& p) { rt->anchoredPosition = p; }, end,
                    duration)
      .SetTarget(rt);
}

TweenRef ScaleUniform(RectTransform* rt, float end, float duration) {
  return Tweens::Scale(rt->transform(), Vec3(end, end, 1), duration);
}

}  // namespace

Vec2 FocusUI::ConvertWorldToCanvasSpace(const Canvas* canvas, const Vec3& worldPoint) {
  Camera* cam = Camera::main();
  if (!cam || !canvas) return {0, 0};
  // Viewport 0 to 1 becomes an offset from the canvas centre: on a width of 1000, v.x of 0.75
  // gives 750 - 500 = 250.
  const Vec3 v = cam->WorldToViewportPoint(worldPoint);
  const Vec2 size = canvas->size();
  return {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
}

void FocusUI::Activate() {
  if (CanvasGroup* g = cgFocus.Get()) {
    g->gameObject().SetActive(true);
    g->alpha = 1;
  }
  // Moves are targeted at the rect and scales at its transform, so both are killed. A FocusOn
  // still running would otherwise hide the overlay under the new focus.
  if (RectTransform* hole = rectMask.Get()) {
    Tweens::Kill(hole);
    Tweens::Kill(hole->transform());
  }
  LayoutShades();
}

void FocusUI::FocusOn(const Vec3& worldPos, float duration, float scale) {
  FocusOnUI(ConvertWorldToCanvasSpace(canvas.Get(), worldPos), duration, scale);
}

void FocusUI::FocusOnUI(Vec2 focusUiPos, float duration, float scale) {
  Activate();
  RectTransform* hole = rectMask.Get();
  if (!hole) return;
  MoveAnchored(hole, focusUiPos, duration).SetEase(Ease::OutCubic);
  // The delays chain the phases: with a duration of 0.5 the hole moves until 0.5 s, scales until 1
  // s and opens to 6 until 1.5 s.
  ScaleUniform(hole, scale, duration).SetEase(Ease::OutCubic).SetDelay(duration);
  Ref<CanvasGroup> group = cgFocus;
  ScaleUniform(hole, 6, duration).SetEase(Ease::InBack).SetDelay(2 * duration).OnComplete([group] {
    if (CanvasGroup* g = group.Get()) g->gameObject().SetActive(false);
  });
}

void FocusUI::FocusOff(const Vec3& worldPos, float duration, float scale, bool close) {
  FocusOffUI(ConvertWorldToCanvasSpace(canvas.Get(), worldPos), duration, scale, close);
}

void FocusUI::FocusOffUI(Vec2 focusUiPos, float duration, float scale, bool close) {
  Activate();
  RectTransform* hole = rectMask.Get();
  if (!hole) return;
  MoveAnchored(hole, focusUiPos, duration).SetEase(Ease::OutCubic);
  // Runs together with the move, so closing can start after one duration, not two.
  ScaleUniform(hole, scale, duration).SetEase(Ease::OutCubic);
  // Closed, the screen ends fully dark and the overlay stays up.
  if (close) ScaleUniform(hole, 0, duration).SetEase(Ease::InBack).SetDelay(duration);
}

UIRect FocusUI::HoleRect() const {
  const RectTransform* hole = rectMask.Get();
  return hole ? hole->canvasRect() : UIRect{};
}

void FocusUI::LayoutShades() {
  CanvasGroup* g = cgFocus.Get();
  if (!g || !g->gameObject().activeInHierarchy()) return;
  const RectTransform* area = g->GetComponent<RectTransform>();
  if (!area) return;
  const UIRect r = area->canvasRect();
  UIRect h = HoleRect();
  // The hole clipped to the overlay; a hole scaled to nothing (or off screen) leaves it all dark.
  const float x0 = std::clamp(h.x, r.x, r.x + r.width), x1 = std::clamp(h.x + h.width, r.x, r.x + r.width);
  const float y0 = std::clamp(h.y, r.y, r.y + r.height), y1 = std::clamp(h.y + h.height, r.y, r.y + r.height);
  // Bottom and top strips span the full width and the sides only the hole's height, so none
  // overlap. With a 1000 x 600 overlay at 0,0 and a 200 x 100 hole at 400,200, the strips are 200
  // and 300 high and the sides 400 wide each.
  const UIRect parts[4] = {{r.x, r.y, r.width, y0 - r.y},
                           {r.x, y1, r.width, r.y + r.height - y1},
                           {r.x, y0, x0 - r.x, y1 - y0},
                           {x1, y0, r.x + r.width - x1, y1 - y0}};
  for (size_t i = 0; i < shades.size(); ++i) {
    RectTransform* s = shades[i].Get();
    if (!s) continue;
    s->SetAnchors({0, 0}, {0, 0});
    s->pivot = {0, 0};
    s->anchoredPosition = {parts[i].x - r.x, parts[i].y - r.y};
    s->sizeDelta = {std::max(0.f, parts[i].width), std::max(0.f, parts[i].height)};
  }
}

}  // namespace junk
