/*
 * Turns named places into goals for the main arrow. All of them are queued at one priority, and
 * AddQueue leaves a taken priority alone, so a goal already queued stays until the queue is reset.
 */
#include "game/core/pointer_arrows.h"

#include "game/core/level_flow.h"

namespace junk {

void PointerArrows::Add(const ArrowGoal& goal) {
  if (main) main->AddQueue(kPriority, goal, Red());
}

void PointerArrows::ArrowShow(Transform* target) {
  if (!main) return;
  // Without this reset an earlier goal would hold the priority and `target` would be ignored.
  main->ResetQueue();
  Add(ArrowGoal::Of(target));
}

void PointerArrows::ArrowShowSellPos() {
  if (GameObject* m = sellPos.Get()) Add(ArrowGoal::Of(&m->transform()));
}

void PointerArrows::ArrowShowStartRenovation() {
  if (GameObject* z = startRenovationZone.Get()) Add(ArrowGoal::Of(&z->transform()));
}

void PointerArrows::ArrowShowStartRenovation(Transform* zone) {
  if (zone) Add(ArrowGoal::Of(zone));
  else ArrowShowStartRenovation();
}

void PointerArrows::ArrowShowStartRenovation(const Vec3& zone) { Add(ArrowGoal::At(zone)); }

void PointerArrows::ArrowIndicatorShowNearFragBox() {
  ArrowIndicatorShowNearFragBox(nearFragBox ? nearFragBox() : nullptr);
}

void PointerArrows::ArrowIndicatorShowNearFragBox(Transform* nearestBox) {
  // Tested before the house check, so having no open box clears the arrow in the house too.
  if (!nearestBox) {
    if (main) main->ResetQueue();
    return;
  }
  if (engine().Get<LevelFlow>().IsInHouseScene()) return;
  Add(ArrowGoal::Of(nearestBox));
}

void PointerArrows::ArrowOff() {
  if (main) main->ResetQueue();
}

}  // namespace junk
