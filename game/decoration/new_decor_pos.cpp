#include "game/decoration/new_decor_pos.h"

namespace junk {

// The spot's behaviour comes with the decoration stage; until then a spot shows nothing.
void NewDecorPos::EnableAura() {}
void NewDecorPos::DisableAura() {}
void NewDecorPos::ResetDecorCount(Engine& e) {
  DecorCounts& c = e.Get<DecorCounts>();
  c.newDecorStartCount = 0;
  c.newDecorCount = 0;
}
void NewDecorPos::ActivateNewDecor() {}
void NewDecorPos::SetMyDecor(GameObject* decor) { myDecor = decor; }
void NewDecorPos::Save() {}
void NewDecorPos::Load() {}

}  // namespace junk
