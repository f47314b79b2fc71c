// Selectable tinting, button clicks and slider values.
#include "engine/ui/widgets.h"

#include <cmath>
#include <iterator>

namespace junk {

// Icons ------------------------------------------------------------------------------------------
std::string IconText(Icon icon) {
  // Every code point of the range takes three bytes of UTF-8.
  const char32_t cp = IconCodePoint(icon);
  std::string s;
  // Coin, 0xE900, becomes the bytes EE A4 80: the top 4 bits, then two groups of 6.
  s += static_cast<char>(0xE0 | (cp >> 12));
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

const char* IconName(Icon icon) {
  // Indexed by the enum's value, so the names must follow the order of Icon; the assert below
  // checks their number only.
  static const char* const kNames[] = {
      "coin", "gem", "settings", "skins", "power", "capacity", "scale", "video", "play", "lock", "unlock", "check",
      "close", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "sound_on", "sound_off", "music",
      "vibration_on", "vibration_off", "star", "magnet", "car", "clock", "language", "privacy", "consent", "quit",
      "question", "exclamation", "flag", "wrench", "brush", "furniture", "hand", "gift", "plus", "cart"};
  static_assert(std::size(kNames) == static_cast<size_t>(Icon::Count), "one name per icon");
  const auto i = static_cast<size_t>(icon);
  return i < std::size(kNames) ? kNames[i] : "?";
}

// Selectable -------------------------------------------------------------------------------------
void Selectable::Awake() {
  // A graphic assigned before Awake is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Resolve(gameObject()).interactable; }

// The order of the tests is the precedence: a widget that is not interactable shows Disabled even
// while held, and a held one shows Pressed even while hovered.
Selectable::State Selectable::state() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressing_ > 0) return State::Pressed;
  if (hovering_ > 0) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color c = colors.normal;
  switch (state()) {
    case State::Normal: c = colors.normal; break;
    case State::Highlighted: c = colors.highlighted; break;
    case State::Pressed: c = colors.pressed; break;
    case State::Disabled: c = colors.disabled; break;
  }
  float m = colors.colorMultiplier;
  // Each channel is capped at 1 after the multiplier, alpha too: with a multiplier of 2, the
  // default disabled alpha of 0.5 becomes opaque.
  g->tint = {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)};
}

// Polled each frame because the interactable flag, a canvas group or the colours can change
// without any pointer event.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
  // Forgotten here so that a widget disabled while held or hovered does not come back in that
  // state.
  hovering_ = pressing_ = 0;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  ++hovering_;
  ApplyTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  // An exit can follow the reset in OnDisable; a count below zero would swallow the next enter.
  if (hovering_ > 0) --hovering_;
  ApplyTint();
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  ++pressing_;
  ApplyTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  // No interactable check here, so a press counted before the widget was switched off still ends.
  // The guard covers a release whose press was refused.
  if (pressing_ > 0) --pressing_;
  ApplyTint();
}

// Button --------------------------------------------------------------------------------------------
void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick();
  if (EventSystem* events = engine().Find<EventSystem>()) events->buttonClicked();
}

// Slider --------------------------------------------------------------------------------------------
void Slider::Awake() {
  Selectable::Awake();
  Set(value_, false);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for swapped limits: from 10 down to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
  // std::clamp needs its bounds in order, and minValue may be the larger.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp; infinities of either sign also land on the lower limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Redrawn even for an unchanged value, since the limits or direction may differ. Listeners run
  // last and see the new value in place.
  UpdateVisuals();
  if (changed && notify) onValueChanged(value_);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 mn(0, 0), mx(1, 1);
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    if (reversed) mn[axis] = 1 - t;
    else mx[axis] = t;
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 mn(0, 0), mx(1, 1);
    mn[axis] = mx[axis] = reversed ? 1 - t : t;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::FollowPointer(Vec2 screen) {
  // The track: where the handle (or the fill) slides.
  const RectTransform* track = nullptr;
  auto parentRect = [](const RectTransform* r) -> const RectTransform* {
    const Transform* p = r ? r->transform().parent() : nullptr;
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
  };
  track = parentRect(handleRect.Get());
  if (!track) track = parentRect(fillRect.Get());
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  UIRect r = track->rect();
  Vec2 local = track->ScreenToLocal(screen);
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float len = horizontal ? r.width : r.height;
  if (len <= 0) return;
  // On a track 200 wide with r.x = -100, a local x of -50 gives 0.25, or 0.75 reversed. Beyond the
  // ends, setNormalizedValue clamps.
  float t = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
  setNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The value jumps to the pressed point at once, without waiting for a drag.
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
  // Checked on each move, so a slider switched off in mid-drag stops following.
  if (IsInteractable()) FollowPointer(e.position);
}

}  // namespace junk
