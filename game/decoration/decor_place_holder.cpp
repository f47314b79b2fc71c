// The furniture chooser: its buttons, the box it makes for a choice, unpacking.
#include "game/decoration/decor_place_holder.h"

#include "engine/core/log.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"

namespace junk {

// Takes the camera out of the house idle view. ChooseDecor hides the buttons but leaves the view
// alone; Disable brings it back.
void DecorPlaceHolder::ActivateDecorProccess() {
  if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(false);
  if (GameObject* b = UI_Buttons_Holder.Get()) b->SetActive(true);
}

bool DecorPlaceHolder::MakeChoice(int index) {
  // Checked before the old set-up is destroyed, so a bad index or an empty variant leaves the
  // previous choice in place.
  if (index < 0 || static_cast<size_t>(index) >= Decor_Variants.size() || !Decor_Variants[index]) return false;
  if (GameObject* old = settings_.Get()) engine().Destroy(old);
  Transform* at = decorSpawnPos ? &decorSpawnPos->transform() : &transform();
  // Beside the chooser, not under it: the chooser goes away once its piece is placed.
  Transform* parent = transform().parent();
  GameObject* setup = nullptr;
  if (makeSettings) {
    setup = makeSettings(parent);
    // The builder receives only a parent, so the position is set here; the template copy gets it
    // while being instantiated.
    if (setup) setup->transform().SetPositionAndRotation(at->position(), QuatIdentity());
  } else if (GameObject* tmpl = item_settings_holder.Get()) {
    setup = engine().Instantiate(*tmpl, at->position(), QuatIdentity(), parent);
  }
  NewDecorItem* item = nullptr;
  // The box must be the first child of the set-up; a NewDecorItem placed anywhere else is not
  // found.
  if (setup && setup->transform().childCount() > 0)
    item = setup->transform().GetChild(0)->gameObject().GetComponent<NewDecorItem>();
  if (!item) {
    Log::Warn("DecorPlaceHolder \"", gameObject().name(), "\": its box set-up carries no decoration box");
    if (setup) engine().Destroy(setup);
    return false;
  }
  settings_ = setup;
  setup->SetActive(true);
  chosenIndex = index;
  item_holder = item;
  item->SetHolder(this);
  // The box appears at decorSpawnPos when there is one, but is always given the chooser's own
  // position here.
  item->SetPos(transform().position());
  item->SetCurrentDecor(Decor_Variants[index].Get());
  return true;
}

// Asks the box for its spot first. Once the box is gone, the set-up is searched instead, inactive
// children included.
NewDecorPos* DecorPlaceHolder::Spot() const {
  if (NewDecorItem* item = item_holder.Get())
    if (NewDecorPos* spot = item->newDecorPos.Get()) return spot;
  GameObject* setup = settings_.Get();
  return setup ? setup->GetComponentInChildren<NewDecorPos>(true) : nullptr;
}

void DecorPlaceHolder::ChooseDecor(int index) {
  if (GameObject* b = UI_Buttons_Holder.Get()) b->SetActive(false);
  // A refused choice stops here, so the player does not enter renovation and OnChosen stays
  // silent.
  if (!MakeChoice(index)) return;
  if (Player* p = engine().FindObjectOfType<Player>(true)) p->SetRenovation(true);
  OnChosen(index);
}

// Relies on child order: child 0 is hidden and child 1 shown in its place. Without a box nothing
// happens, and a repeated call changes nothing more.
void DecorPlaceHolder::UnpackBox() {
  NewDecorItem* item = item_holder.Get();
  if (!item) return;
  Transform& box = item->transform();
  if (box.childCount() > 0) box.GetChild(0)->gameObject().SetActive(false);
  if (box.childCount() > 1) box.GetChild(1)->gameObject().SetActive(true);
}

void DecorPlaceHolder::Disable() {
  if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(true);
  if (GameObject* b = UI_Buttons_Holder.Get()) b->SetActive(false);
  // The set-up hangs beside the chooser, not below it, so it stays active when the chooser is
  // switched off.
  gameObject().SetActive(false);
}

}  // namespace junk
