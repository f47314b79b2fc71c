// The enabled components of one type in an engine, kept by the components themselves
// (added in OnEnable, removed in OnDisable), so per-frame code can list them without
// scanning every component in the game.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

template <typename T>
class ActiveSet : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// In enabling order.
  const std::vector<T*>& items() const { return items_; }

  static void Add(T* c) { c->engine().template Get<ActiveSet<T>>().items_.push_back(c); }
  /// Safe during engine teardown.
  static void Remove(T* c) {
    if (auto* s = c->engine().template Find<ActiveSet<T>>()) std::erase(s->items_, c);
  }

 private:
  std::vector<T*> items_;
};

}  // namespace junk
