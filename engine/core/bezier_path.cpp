/*
 * Turns anchors into a cubic curve walked at even speed. Both setters end in Rebuild, which
 * samples the curve into a table of running chord lengths. PointAt looks its fraction up there,
 * evaluates that segment locally and applies the object's transform; DirectionAt subtracts two
 * such points.
 */
#include "engine/core/bezier_path.h"

#include <algorithm>

namespace junk {

void BezierPath::SetAnchors(std::vector<Anchor> anchors) {
  anchors_ = std::move(anchors);
  Rebuild();
}

void BezierPath::SetPoints(const std::vector<Vec3>& points) {
  std::vector<Anchor> a;
  for (size_t i = 0; i < points.size(); ++i) {
    Vec3 prev = points[i > 0 ? i - 1 : i];
    Vec3 next = points[i + 1 < points.size() ? i + 1 : i];
    // An end point stands in for its own missing neighbour, which halves its handle: x = 0, 6, 12
    // gives lengths 1, 2, 1.
    Vec3 tangent = (next - prev) * (1.f / 6.f);  // Catmull-Rom handles
    a.push_back({points[i], -tangent, tangent});
  }
  SetAnchors(std::move(a));
}

Vec3 BezierPath::LocalAtSegment(size_t seg, float u) const {
  const Anchor& a = anchors_[seg];
  const Anchor& b = anchors_[seg + 1];
  Vec3 p0 = a.position, p1 = a.position + a.handleOut, p2 = b.position + b.handleIn, p3 = b.position;
  float v = 1 - u;
  return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

void BezierPath::Rebuild() {
  cumulative_.clear();
  // The table then stays empty, so PointAt must return before LocalParamAt reads it.
  if (anchors_.size() < 2) return;
  cumulative_.push_back(0);
  Vec3 last = anchors_[0].position;
  for (size_t s = 0; s + 1 < anchors_.size(); ++s)
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      Vec3 p = LocalAtSegment(s, static_cast<float>(i) / kSamplesPerSegment);
      cumulative_.push_back(cumulative_.back() + glm::length(p - last));
      last = p;
    }
}

float BezierPath::LocalParamAt(float t, size_t& seg) const {
  t = Clamp01(t);
  float target = t * cumulative_.back();
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), target);
  // t = 0 finds entry 0; starting at 1 keeps i - 1 valid.
  size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
  i = std::min(i, cumulative_.size() - 1);
  float span = cumulative_[i] - cumulative_[i - 1];
  float frac = span > 0 ? (target - cumulative_[i - 1]) / span : 0.f;
  float sample = static_cast<float>(i - 1) + frac;  // in samples from the start
  // With two segments, sample 40.5 gives segment 1 and u of about 0.27; sample 64 is held to
  // segment 1, u = 1.
  seg = std::min(static_cast<size_t>(sample / kSamplesPerSegment), anchors_.size() - 2);
  return std::clamp(sample / kSamplesPerSegment - static_cast<float>(seg), 0.f, 1.f);
}

Vec3 BezierPath::PointAt(float t) const {
  if (anchors_.empty()) return transform().position();
  if (anchors_.size() == 1 || cumulative_.back() <= 0) return transform().TransformPoint(anchors_[0].position);
  size_t seg;
  float u = LocalParamAt(t, seg);
  return transform().TransformPoint(LocalAtSegment(seg, u));
}

Vec3 BezierPath::DirectionAt(float t) const {
  Vec3 a = PointAt(std::max(0.f, t - 0.005f));
  Vec3 b = PointAt(std::min(1.f, t + 0.005f));
  Vec3 d = b - a;
  float l = glm::length(d);
  return l > 1e-6f ? d / l : transform().forward();
}

// In local units: the object's scale is not applied.
float BezierPath::Length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }

}  // namespace junk
