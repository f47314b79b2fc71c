// How the camera's lens adapts to the window's shape. The shots are authored for one aspect (a
// portrait phone); a screen narrower than that keeps the authored width in view (the field of
// view grows in height), and a wider one keeps the authored height in view, so its extra width
// shows more of the world around the subject, and it opens the lens a little more, as if the
// camera stood a step further back, so a landscape screen shows a wider ring of the scene
// instead of a band. The brains apply it when they write their camera's field of view; the
// shots themselves stay as authored.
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
  float wideKeep = 0;
  /// For wider screens: how much more height the lens takes in, per unit of the share the
  /// screen is wider than authored (a landscape phone, three times as wide, opens by about
  /// `0.7 * wideLift`); 0 leaves the height at what `wideKeep` gives.
  float wideLift = 0.2f;

  /// The vertical field of view (degrees) to use for a shot of `fieldOfView` on `aspect`.
  float FieldOfView(float fieldOfView, float aspect) const;
};

}  // namespace junk
