// The house's side of a decoration box: the chooser that made it, where its spot stands and
// which piece of furniture the spot shows.
#include "engine/gfx/mesh_renderer.h"
#include "game/core/level_flow.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"

namespace junk {

namespace {
bool InHouseScene(const Component& c) { return c.engine().Get<LevelFlow>().IsInHouseScene(); }
}  // namespace

void NewDecorItem::SetCurrentDecor(GameObject* newDecor) {
  NewDecorPos* spot = newDecorPos.Get();
  if (!newDecor || !spot || !InHouseScene(*this)) return;
  if (GameObject* old = spot->myDecor.Get()) engine().Destroy(old);
  GameObject* piece = engine().Instantiate(*newDecor, spot->transform().position(), QuatIdentity(), spot->transform().parent());
  if (!piece) return;
  piece->SetActive(true);
  // Shown by the spot once the box has arrived.
  for (MeshRenderer* r : piece->GetComponentsInChildren<MeshRenderer>(true)) r->setEnabled(false);
  spot->SetMyDecor(piece);
}

void NewDecorItem::SetPos(const Vec3& pos) {
  if (NewDecorPos* spot = newDecorPos.Get(); spot && InHouseScene(*this)) spot->transform().setPosition(pos);
}

void NewDecorItem::SetHolder(DecorPlaceHolder* holder) {
  currentHolder = holder;
  NewDecorPos* spot = newDecorPos.Get();
  if (!spot || !holder) return;
  Ref<DecorPlaceHolder> h(holder);
  // The spot's event dies with the spot; the handler only reaches a holder still there.
  spot->OnPastBox.SubscribeForever([h] {
    if (DecorPlaceHolder* d = h.Get()) d->Disable();
  });
}

}  // namespace junk
