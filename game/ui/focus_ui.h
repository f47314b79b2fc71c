// The spotlight overlay: the screen goes dark except for a rectangular hole that glides to a
// point of the world (or of the canvas) and opens or closes there. The HUD's fail and bankrupt
// sequences close it on the player; a tutorial can point with it.
#pragma once
#include <array>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace junk {

class FocusUI : public Component {
 public:
  /// The interface canvas the hole's position is measured on.
  Ref<Canvas> canvas;
  /// Canvas group of the dark overlay (on an object stretched over the canvas).
  Ref<CanvasGroup> cgFocus;
  /// The hole: anchored at the overlay's centre, moved by its anchored position and scaled.
  Ref<RectTransform> rectMask;
  /// The four dark panels around the hole, laid out every frame.
  std::array<Ref<RectTransform>, 4> shades;

  /// Points at a world position: the hole glides there over `duration`, opens to `scale`,
  /// then widens to 6 and the overlay goes away.
  void FocusOn(const Vec3& worldPos, float duration, float scale);
  /// The same at a canvas position (relative to the canvas centre).
  void FocusOnUI(Vec2 focusUiPos, float duration, float scale);
  /// Closes in on a world position: the hole glides there while resizing to `scale`; with
  /// `close` it then shrinks to nothing and the screen stays dark.
  void FocusOff(const Vec3& worldPos, float duration, float scale, bool close);
  void FocusOffUI(Vec2 focusUiPos, float duration, float scale, bool close);

  /// A world point on the canvas, relative to the canvas centre, through the main camera;
  /// the canvas centre when there is no camera or canvas.
  static Vec2 ConvertWorldToCanvasSpace(const Canvas* canvas, const Vec3& worldPoint);

  /// The hole as the overlay shows it, in canvas units.
  UIRect HoleRect() const;

  void LateUpdate() override { LayoutShades(); }

 private:
  void Activate();
  void LayoutShades();
};

}  // namespace junk
