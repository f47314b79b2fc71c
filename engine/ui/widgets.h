// Buttons and sliders: the interactive widgets built on the event system, and the interface's
// icons.
//
// Both widgets derive from Selectable, which tracks hover and press and tints its target graphic:
// disabled when not interactable (its own flag or a canvas group above), pressed while a
// pointer holds it down, highlighted while a pointer is over it, normal otherwise.
//
// An icon is one character of a private range of code points: a text label whose text is
// IconText(icon) draws it as a picture in the label's colour, sized and centred like a letter
// of the label's font size. The renderer takes the picture from the icon font or, where that
// font is missing or lacks the picture, draws a shape of its own; headless, an icon is only
// a string.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace junk {

enum class Icon : uint8_t {
  Coin, Gem, Settings, Skins, Power, Capacity, Scale, Video, Play, Lock, Unlock, Check, Close,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, SoundOn, SoundOff, Music, VibrationOn, VibrationOff,
  Star, Magnet, Car, Clock, Language, Privacy, Consent, Quit, Question, Exclamation, Flag,
  Wrench, Brush, Furniture, Hand, Gift, Plus, Cart,
  Count
};

/// The first code point of the icons' private range (Icon::Coin); the range holds Icon::Count.
inline constexpr char32_t kFirstIconCodePoint = 0xE900;
constexpr char32_t IconCodePoint(Icon icon) { return kFirstIconCodePoint + static_cast<char32_t>(icon); }
/// Whether a code point is one of the icons.
constexpr bool IsIconCodePoint(char32_t cp) {
  return cp >= kFirstIconCodePoint && cp < kFirstIconCodePoint + static_cast<char32_t>(Icon::Count);
}
/// The icon of a code point of the range (check IsIconCodePoint first).
constexpr Icon IconOf(char32_t cp) { return static_cast<Icon>(cp - kFirstIconCodePoint); }
/// The UTF-8 text of one icon, to put in a label (alone or among words).
std::string IconText(Icon icon);
/// The icon's name in English ("coin", "sound_on"), for logs and tests.
const char* IconName(Icon icon);

/// The tint colours of the four states.
struct ColorBlock {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  ColorBlock colors;
  /// The graphic tinted by the state; defaults to a Graphic on the same object.
  Ref<Graphic> targetGraphic;

  /// Interactable itself and not under a non-interactable canvas group.
  bool IsInteractable() const;
  /// The state its tint shows.
  State state() const;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void ApplyTint();
  int hovering_ = 0;  // pointers over it
  int pressing_ = 0;  // pointers holding it
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  /// Raised when a pointer is pressed and released over the button while it is interactable.
  Event<> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  /// The filled part; its anchors are set from the value.
  Ref<RectTransform> fillRect;
  /// The handle; its anchors are set from the value. The handle's parent is the track the
  /// pointer is measured against (else the fill's parent, else the slider itself).
  Ref<RectTransform> handleRect;
  /// Raised with the new value whenever it changes.
  Event<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers), updates fill and handle, raises onValueChanged if it changed.
  void setValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// The value as 0..1 between minValue and maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(Lerp(minValue, maxValue, Clamp01(t))); }

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(Vec2 screen);
  float value_ = 0;
};

}  // namespace junk
