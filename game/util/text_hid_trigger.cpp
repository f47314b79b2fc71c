/*
 * Latches on the first contact with the player, so later entries neither replay the animation nor
 * switch the arrow off again.
 */
#include "game/util/text_hid_trigger.h"

#include "engine/anim/animator.h"
#include "game/core/pointer_arrows.h"

namespace junk {

void TextHidTrigger::OnTriggerEnter(Collider& other) {
  if (hided || !other.gameObject().CompareTag("Player")) return;
  hided = true;
  if (Animator* anim = GetComponentInParent<Animator>()) anim->Play("Hid");
  engine().Get<PointerArrows>().ArrowOff();
}

}  // namespace junk
