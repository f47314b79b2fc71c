#include "game/decoration/new_decor_item.h"

namespace junk {

// The box's behaviour comes with the decoration stage.
bool NewDecorItem::TakeBox() { return false; }
void NewDecorItem::RePosition() {}
void NewDecorItem::PasteInPlace(Transform* /*pos*/, GameObject* /*trueDecor*/) {}

}  // namespace junk
