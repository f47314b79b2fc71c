#include "engine/camera/inset_view.h"

#include <algorithm>

namespace junk {

Mat4 InsetView::viewMatrix() const {
  // The view looks along +Z; OpenGL's eye looks along -Z. Flip z after the inverse pose.
  Mat4 pose = glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 InsetView::projectionMatrix() const {
  const float aspect = screenRect.w > 0 ? screenRect.z / screenRect.w : 1.f;
  const float n = std::max(1e-4f, nearClipPlane);
  const float f = std::max(n + 1e-3f, farClipPlane);
  return glm::perspective(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad, aspect, n, f);
}

}  // namespace junk
