// How the camera's lens adapts to the window's shape. The shots are authored for one aspect (a
// portrait phone); a screen narrower than that keeps the authored width in view (the field of
// view grows in height), and a wider one shows only a share of the extra width, so the world
// keeps its size on screen instead of shrinking into a wide band of ground. The brains apply it
// when they write their camera's field of view; the shots themselves stay as authored.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class CameraFraming : public EngineSystem {
 public:
  explicit CameraFraming(Engine& e) : EngineSystem(e) {}

  /// Width over height the shots are authored for; 0 leaves the field of view as the shot says.
  float referenceAspect = 0;
  /// For wider screens: 0 keeps the authored height in view (all the extra width shows), 1
  /// keeps the authored width (the height shrinks); between, a share of each.
  float wideKeep = 0.35f;

  /// The vertical field of view (degrees) to use for a shot of `fieldOfView` on `aspect`.
  float FieldOfView(float fieldOfView, float aspect) const;
};

}  // namespace junk
