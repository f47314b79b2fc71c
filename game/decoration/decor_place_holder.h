// A furniture chooser in a house room: buttons offer the pieces that may stand there; the chosen
// one comes as a wrapped box to carry onto its spot.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class NewDecorItem;

class DecorPlaceHolder : public Component {
 public:
  /// The choice buttons.
  Ref<GameObject> UI_Buttons_Holder;
  Ref<Transform> decorSpawnPos;
  /// Template of a box set-up; its first child carries a NewDecorItem.
  Ref<GameObject> item_settings_holder;
  /// The furniture choices (templates).
  std::vector<Ref<GameObject>> Decor_Variants;
  /// The box made for the last choice.
  Ref<NewDecorItem> item_holder;

  void ActivateDecorProccess();
  void ChooseDecor(int index);
  void UnpackBox();
  void Disable();
};

}  // namespace junk
