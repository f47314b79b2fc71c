// A second view drawn into a rectangle of the screen over the interface: the renderer draws
// the meshes of `subject` (and nothing else) as seen from this object, after the canvas. The
// skins screen shows its turning character this way.
//
// The view looks along its transform's +Z like a camera. `screenRect` is in screen pixels
// (origin bottom-left) and is set by whoever owns the view, every frame it may move.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace junk {

class InsetView : public Component {
 public:
  /// The object whose meshes are drawn (with its children).
  Ref<GameObject> subject;
  /// Where on the screen, in pixels: x, y of the bottom-left corner, width, height.
  Vec4 screenRect{0, 0, 0, 0};
  float fieldOfView = 30;
  float nearClipPlane = 0.1f;
  float farClipPlane = 100;
  /// Light from above and in front of the view, in the view's own space (+Z forward).
  Vec3 lightDirection{-0.4f, -0.8f, 0.6f};
  Color ambient{0.55f, 0.55f, 0.6f, 1};

  /// World to OpenGL eye space, as Camera::viewMatrix.
  Mat4 viewMatrix() const;
  /// Eye to clip space for the rectangle's aspect.
  Mat4 projectionMatrix() const;
  /// Whether there is anything to draw.
  bool visible() const { return subject.Get() && screenRect.z >= 1 && screenRect.w >= 1; }
};

}  // namespace junk
