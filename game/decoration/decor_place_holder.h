// A furniture chooser in a house room: buttons offer the pieces that may stand there; the chosen
// one comes as a wrapped box to carry onto its spot.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

class NewDecorItem;
class NewDecorPos;

class DecorPlaceHolder : public Component {
 public:
  /// The choice buttons.
  Ref<GameObject> UI_Buttons_Holder;
  Ref<GameObject> decorSpawnPos;
  /// Template of a box set-up; its first child carries a NewDecorItem.
  Ref<GameObject> item_settings_holder;
  /// Builds a box set-up under `parent` when set (components that cannot be copied from a
  /// template, such as the box's own, are made fresh); else item_settings_holder is copied.
  std::function<GameObject*(Transform* parent)> makeSettings;
  /// The furniture choices (templates).
  std::vector<Ref<GameObject>> Decor_Variants;
  /// The box made for the last choice.
  Ref<NewDecorItem> item_holder;
  /// The variant chosen (-1 none yet).
  int chosenIndex = -1;

  /// A variant was chosen on the buttons (not when a choice is restored).
  Event<int> OnChosen;

  void ActivateDecorProccess();
  void ChooseDecor(int index);
  void UnpackBox();
  void Disable();

  /// The set-up made for a choice (null before one).
  GameObject* Settings() const { return settings_.Get(); }
  /// The spot of that set-up (it outlives the box, which goes once it is placed).
  NewDecorPos* Spot() const;
  /// Makes the box of `index` without the buttons' side effects (a choice read back from the
  /// store); false for an index outside Decor_Variants.
  bool MakeChoice(int index);

 private:
  Ref<GameObject> settings_;
};

}  // namespace junk
