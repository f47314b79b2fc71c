// VeskInput: the first touch read the way the debug free camera wants it (pixels, viewport
// fractions, or fractions of the shorter screen side). No state of its own: every call reads
// the current engine's Input.
#pragma once
#include <algorithm>

#include "engine/input/input.h"

namespace junk {

struct VeskInput {
  /// At least one finger is down.
  static bool GetPointer() { return Input::TouchCount() > 0; }
  static int TouchCount() { return Input::TouchCount(); }
  /// The touch at `touchIndex` (a default touch when out of range).
  static const Touch& GetTouch(int touchIndex) { return Input::GetTouch(touchIndex); }
  /// The first touch in pixels (origin bottom-left); (0, 0) with no touch.
  static Vec2 PointerPos() { return GetPointer() ? GetTouch(0).position : Vec2(0, 0); }
  /// The first touch divided by the shorter side of the screen.
  static Vec2 NormalizedPointerPos() {
    const ScreenInfo& s = Input::Screen();
    const float side = static_cast<float>(std::max(1, std::min(s.width, s.height)));
    return PointerPos() / side;
  }
  /// The first touch as fractions of the screen's width and height.
  static Vec2 ViewportPointerPos() { return ToViewport(PointerPos()); }
  /// The first touch's phase; Canceled when no finger is down.
  static TouchPhase PointerPhase() { return GetPointer() ? GetTouch(0).phase : TouchPhase::Canceled; }

  /// A pixel position as fractions of the screen's width and height.
  static Vec2 ToViewport(const Vec2& pixels) {
    const ScreenInfo& s = Input::Screen();
    return {pixels.x / static_cast<float>(std::max(1, s.width)), pixels.y / static_cast<float>(std::max(1, s.height))};
  }
};

}  // namespace junk
