// Keeps an object at the weighted average position of its sources, after every other
// update of the frame, so a sign hovers over whatever actor it is bound to.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

/// One source of a constraint: the placement followed and how much it counts.
struct ConstraintSource {
  Ref<GameObject> sourceTransform;
  float weight = 1;
};

class PositionConstraint : public Component {
 public:
  /// Offset added to the followed position.
  Vec3 translationOffset{0, 0, 0};
  /// Follow the sources (false: the object stays where it is).
  bool constraintActive = true;

  /// Installs `source` at `index`, growing the list when needed.
  void SetSource(int index, const ConstraintSource& source) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= sources_.size()) sources_.resize(index + 1);
    sources_[index] = source;
  }
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  ConstraintSource GetSource(int index) const { return sources_.at(index); }

  /// Moves the object to its sources now (also done every LateUpdate).
  void Apply() {
    Vec3 sum{0, 0, 0};
    float total = 0;
    for (const ConstraintSource& s : sources_) {
      GameObject* go = s.sourceTransform.Get();
      if (!go || s.weight <= 0) continue;
      sum += go->transform().position() * s.weight;
      total += s.weight;
    }
    if (total <= 0) return;  // nothing to follow: stay put rather than jump to the origin
    transform().setPosition(sum / total + translationOffset);
  }

  void LateUpdate() override {
    if (constraintActive) Apply();
  }

 private:
  std::vector<ConstraintSource> sources_;
};

}  // namespace junk
