// The pointer arrows over the actor: the main arrow and the renovation stage's, each fed with
// targets by priority. The arrows themselves come with the tutorial; until then these entry
// points change nothing, so callers can already say where the player should look.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class PointerArrows : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// Points the main arrow at `target` alone.
  void ArrowShow(Transform* /*target*/) {}
  /// Adds the merchant to the main arrow's targets.
  void ArrowShowSellPos() {}
  /// Adds the renovation start zone to the main arrow's targets.
  void ArrowShowStartRenovation() {}
  /// Adds the nearest open frag box (outside the house).
  void ArrowIndicatorShowNearFragBox() {}
  /// Clears the main arrow's targets.
  void ArrowOff() {}
};

}  // namespace junk
