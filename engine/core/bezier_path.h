// An authored curve of cubic Bezier segments: anchor points with handles, in the local
// space of the object it sits on, answering "where is the point at fraction t of the way".
#pragma once
#include <vector>

#include "engine/core/object.h"

namespace junk {

class BezierPath : public Copyable<BezierPath> {
 public:
  struct Anchor {
    Vec3 position;
    Vec3 handleIn;   // offset from position, towards the previous anchor
    Vec3 handleOut;  // offset from position, towards the next anchor
  };

  /// Replaces the anchors (local space).
  void SetAnchors(std::vector<Anchor> anchors);
  /// Anchors through the given local points with smooth automatic handles.
  void SetPoints(const std::vector<Vec3>& points);
  const std::vector<Anchor>& anchors() const { return anchors_; }

  /// World position at fraction t (clamped to 0..1) of the curve's length.
  Vec3 PointAt(float t) const;
  /// World direction of travel at fraction t.
  Vec3 DirectionAt(float t) const;
  float Length() const;

 private:
  Vec3 LocalAtSegment(size_t seg, float u) const;
  void Rebuild();
  float LocalParamAt(float t, size_t& seg) const;

  std::vector<Anchor> anchors_;
  std::vector<float> cumulative_;  // arc length at each sample, for even spacing by distance
  static constexpr int kSamplesPerSegment = 32;
};

}  // namespace junk
