/*
 * Slides notification cards in and out along x while a slot supplies their height. Show takes the
 * first empty slot and Hide gives it back. Both tag their tween with the card's RectTransform, so
 * killing by that target stops the opposite slide before a new one starts.
 */
#include "game/ui/notification_manager.h"

#include "engine/tween/tween.h"
#include "game/ui/upgrade_buttons.h"

namespace junk {

namespace {

float XOf(const Ref<RectTransform>& r, float fallback) {
  const RectTransform* rt = r.Get();
  return rt ? rt->anchoredPosition.x : fallback;
}

}  // namespace

// A null card yields -1, so it never matches an empty slot.
int NotificationManager::SlotOf(const RVBoosterNotificationUI* card) const {
  for (size_t i = 0; i < notifivationPoints.size(); ++i)
    if (card && notifivationPoints[i].notification.Get() == card) return static_cast<int>(i);
  return -1;
}

void NotificationManager::Show(RVBoosterNotificationUI* card) {
  if (!card) return;
  card->gameObject().SetActive(true);
  RectTransform* rt = card->GetComponent<RectTransform>();
  if (!rt) return;
  for (NotifivationPoint& p : notifivationPoints) {
    if (p.notification) continue;
    p.notification = card;
    const RectTransform* slot = p.pos.Get();
    // Starts from the hidden x; a missing marker or slot position falls back to the card's own
    // coordinate.
    rt->anchoredPosition = {XOf(hidPosX, rt->anchoredPosition.x), slot ? slot->anchoredPosition.y : rt->anchoredPosition.y};
    break;
  }
  Tweens::Kill(rt);
  Tweens::To([rt] { return rt->anchoredPosition.x; }, [rt](const float& x) { rt->anchoredPosition.x = x; },
             XOf(showPosX, rt->anchoredPosition.x), 0.5f)
      .SetEase(Ease::OutBack)
      .SetTarget(rt);
}

void NotificationManager::Hide(RVBoosterNotificationUI* card) {
  const int slot = SlotOf(card);
  if (slot < 0) return;
  // Freed before the slide ends, so another card can take the slot meanwhile.
  notifivationPoints[slot].notification = nullptr;
  RectTransform* rt = card->GetComponent<RectTransform>();
  if (!rt) {
    card->gameObject().SetActive(false);
    return;
  }
  Tweens::Kill(rt);
  // The card may be destroyed during the slide, so completion resolves it again.
  Ref<RVBoosterNotificationUI> ref = card;
  Tweens::To([rt] { return rt->anchoredPosition.x; }, [rt](const float& x) { rt->anchoredPosition.x = x; },
             XOf(hidPosX, rt->anchoredPosition.x), 0.5f)
      .SetTarget(rt)
      .OnComplete([ref] {
        if (RVBoosterNotificationUI* c = ref.Get()) c->gameObject().SetActive(false);
      });
}

}  // namespace junk
