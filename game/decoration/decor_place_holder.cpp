#include "game/decoration/decor_place_holder.h"

#include "game/decoration/new_decor_item.h"

namespace junk {

// The chooser's behaviour comes with the house.
void DecorPlaceHolder::ActivateDecorProccess() {}
void DecorPlaceHolder::ChooseDecor(int /*index*/) {}
void DecorPlaceHolder::UnpackBox() {}
void DecorPlaceHolder::Disable() {}

}  // namespace junk
