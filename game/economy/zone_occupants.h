// The colliders of one kind standing in a floor zone. A character can bring several
// colliders into a zone in the same step; the zone reacts once when the first arrives and
// once when the last leaves, and colliders freed inside no longer count.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/physics/physics.h"

namespace junk {

class ZoneOccupants {
 public:
  /// Counts `c` in; true when it is the first one inside.
  bool Enter(Collider& c) {
    Prune();
    if (std::find(inside_.begin(), inside_.end(), Ref<Collider>(&c)) != inside_.end()) return false;
    inside_.emplace_back(&c);
    return inside_.size() == 1;
  }
  /// Counts `c` out; true when it was inside and none is left.
  bool Exit(Collider& c) {
    auto it = std::find(inside_.begin(), inside_.end(), Ref<Collider>(&c));
    if (it == inside_.end()) return false;
    inside_.erase(it);
    Prune();
    return inside_.empty();
  }
  bool Empty() {
    Prune();
    return inside_.empty();
  }
  void Clear() { inside_.clear(); }

 private:
  void Prune() {
    std::erase_if(inside_, [](const Ref<Collider>& r) { return !r; });
  }
  std::vector<Ref<Collider>> inside_;
};

}  // namespace junk
