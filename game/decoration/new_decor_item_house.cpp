#include "game/decoration/new_decor_item.h"

#include "game/decoration/decor_place_holder.h"

namespace junk {

// The house's side of a decoration box comes with the house.
void NewDecorItem::SetCurrentDecor(GameObject* /*newDecor*/) {}
void NewDecorItem::SetPos(const Vec3& /*pos*/) {}
void NewDecorItem::SetHolder(DecorPlaceHolder* holder) { currentHolder = holder; }

}  // namespace junk
