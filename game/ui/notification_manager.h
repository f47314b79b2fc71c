// The stack of booster notification cards at the side of the HUD: a card that shows takes the
// first free slot and slides in from the hidden side; one that hides slides out and frees
// its slot at once.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace junk {

class RVBoosterNotificationUI;

/// One slot of the stack.
struct NotifivationPoint {
  /// The slot's height (its anchored y), in the cards' parent.
  Ref<RectTransform> pos;
  /// The card in the slot, or none.
  Ref<RVBoosterNotificationUI> notification;
};

class NotificationManager : public Component {
 public:
  /// The current engine's stack: the one that woke, else the first found (inactive included).
  static NotificationManager* Instance() { return Engine::CurrentSingle<NotificationManager>(); }

  /// Slots, top first.
  std::vector<NotifivationPoint> notifivationPoints;
  /// Their anchored x gives where a card rests when shown and when hidden.
  Ref<RectTransform> showPosX;
  Ref<RectTransform> hidPosX;

  /// Activates `card`, puts it in the first free slot at the hidden x and slides it in over
  /// 0.5 s (out-back). With every slot taken it slides in at its own height, without a slot.
  void Show(RVBoosterNotificationUI* card);
  /// Slides the card of a slot out over 0.5 s, deactivates it and frees the slot at once; a
  /// card in no slot is left as it is.
  void Hide(RVBoosterNotificationUI* card);

  /// The slot holding `card`, or -1.
  int SlotOf(const RVBoosterNotificationUI* card) const;

  void Awake() override { engine().SetSingle(this); }
};

}  // namespace junk
