// The tile slots of one surface: dressing, lighting, the marker and the filled-slot keys.
#include "game/renovation/renovation_frag_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/storage/trunk.h"

namespace junk {

// Takes the slots among a group's direct children from empty and invisible to filled, visible and
// saved. Start gathers them and hides the empty ones; Load calls it first, because a restore can
// come before the first frame. While the group is lit, ShowIndicator steers the marker towards an
// empty slot and drops filled ones from notPlayceFrags. That list therefore lags behind, and
// inPlace on the slot itself is the current state. OnSlotFilled stores a slot the moment it is
// filled, and the saver registered in Start writes the same keys again.
SavedKey<int> SlotKey(const Frag& slot) { return keys::TileInPlace.Of(static_cast<int>(slot.ID)); }

// Reads the hierarchy afresh on every call, so it works before Start and does not depend on
// notPlayceFrags. Children without a Frag are skipped.
std::vector<Frag*> RenovationFragManager::Slots() const {
  std::vector<Frag*> out;
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Frag* f = t.GetChild(i)->gameObject().GetComponent<Frag>()) out.push_back(f);
  return out;
}

int RenovationFragManager::SlotCount() const { return static_cast<int>(Slots().size()); }

int RenovationFragManager::FilledCount() const {
  int n = 0;
  for (Frag* f : Slots()) n += f->inPlace ? 1 : 0;
  return n;
}

float RenovationFragManager::UnfilledShare() const {
  if (fragsCount <= 0) return 0;
  // The list shrinks as ShowIndicator meets filled slots: with 20 slots and 5 of them dropped, the
  // share is 15 / 20 = 0.75.
  return static_cast<float>(notPlayceFrags.size()) / static_cast<float>(fragsCount);
}

void RenovationFragManager::Start() {
  // Load may already have run this. A second pass would list the slots again and copy the
  // highlight material once more.
  if (started_) return;
  started_ = true;
  notPlayceFrags.clear();
  for (Frag* f : Slots()) {
    notPlayceFrags.emplace_back(f);
    f->renovFragManag = this;
    if (f->inPlace) continue;
    // An empty slot is invisible.
    if (f->myRend) {
      f->myRend->setEnabled(false);
      f->myRend->castShadows = false;
    }
  }
  fragsCount = static_cast<int>(notPlayceFrags.size());
  if (MeshRenderer* r = selectZoneRend.Get()) {
    // The alpha is animated on a private copy, so other renderers that use the same material keep
    // their look.
    highlight_ = r->material().Copy();
    r->sharedMaterial = highlight_;
    Color c = highlight_->color();
    c.a = 0;
    highlight_->setColor(c);
  }
  if (GameObject* marker = indicatorPoint.Get()) marker->SetActive(false);
  saver_ = engine().Get<SaveBook>().AddSaver([this] { Save(); });
}

// The highlight's breathing loops without end and its callbacks use this group, so it has to stop
// here.
void RenovationFragManager::OnDestroy() { Tweens::Kill(this); }

void RenovationFragManager::SetMaterialRenovation(const MaterialPtr& material) {
  for (Frag* f : Slots())
    if (f->myRend) f->myRend->sharedMaterial = material;
}

void RenovationFragManager::SetMaterialRenovation(const std::vector<MaterialPtr>& materials) {
  if (materials.empty()) return;
  const int n = static_cast<int>(materials.size());
  for (Frag* f : Slots()) {
    if (!f->myRend) continue;
    // An index past the end falls back to the last material: with 3 materials, tileIndex 5 gives
    // entry 2.
    const int i = tileIndex >= 0 ? std::min(tileIndex, n - 1) : Random::Range(0, n);
    f->myRend->sharedMaterial = materials[i];
  }
}

void RenovationFragManager::SelectManager(bool select, Trunk* trunk) {
  MeshRenderer* zone = selectZoneRend.Get();
  if (!zone || !highlight_) return;
  // The marker routine doubles as the lit flag, so selecting a group whose marker is already
  // running changes nothing.
  const bool running = showIndicatorCorou.Running();
  if (select && !running) {
    showIndicatorCorou = StartRoutine(ShowIndicator());
    MaterialPtr m = highlight_;
    // A fade-out left from an earlier deselection would otherwise pull the same alpha the other
    // way.
    Tweens::Kill(this);
    Tweens::FadeAlpha([m] { return m->color(); }, [m](const Color& c) { m->setColor(c); }, 0.55f, 0.5f)
        .SetTarget(this)
        .OnComplete([this, m] {
          // The highlight breathes while the trunk carries this group's tiles.
          Tweens::FadeAlpha([m] { return m->color(); }, [m](const Color& c) { m->setColor(c); }, 0.25f, 0.8f)
              .SetLoops(-1, LoopType::Yoyo)
              .SetTarget(this);
        });
    if (zone->transform().childCount() > 0)
      if (auto* layer = zone->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()) layer->setEnabled(true);
    if (trunk)
      dropConn_ = trunk->DropAnimFinished.Subscribe([this, t = Ref<Trunk>(trunk)](FragStorage*) {
        dropConn_.Disconnect();
        SelectManager(false, t.Get());
      });
    return;
  }
  if (!select && running) {
    StopRoutine(showIndicatorCorou);
    showIndicatorCorou = {};
    if (GameObject* marker = indicatorPoint.Get()) marker->SetActive(false);
    // The yoyo fade has no end of its own and would fight the one-second fade to zero.
    Tweens::Kill(this);
    MaterialPtr m = highlight_;
    Tweens::FadeAlpha([m] { return m->color(); }, [m](const Color& c) { m->setColor(c); }, 0.f, 1.f).SetTarget(this);
    if (zone->transform().childCount() > 0)
      if (auto* layer = zone->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()) layer->setEnabled(false);
  }
}

Routine RenovationFragManager::ShowIndicator() {
  co_await wait(0.2f);
  Transform* actor = engine().Get<ActorControl>().GetActorTr();
  GameObject* marker = indicatorPoint.Get();
  if (!actor || !marker) co_return;
  if (!notPlayceFrags.empty()) indicatorPos = notPlayceFrags.front()->transform().position();
  marker->transform().setPosition(indicatorPos);
  marker->SetActive(true);
  int frame = 0;
  while (true) {
    if (frame++ % 2 == 0 && !notPlayceFrags.empty() && actor) {
      // The first entry is only a yardstick; filled slots leave the list as they are met.
      bool removed = true;
      // Passes repeat until one erases nothing. With entries at distances 6, filled, 4 and 2, the
      // first pass erases the filled one and steps over the 4; the second compares 4, then 2, and
      // settles on 2.
      while (removed) {
        removed = false;
        float best = glm::distance(notPlayceFrags.front()->transform().position(), actor->position());
        for (size_t i = 1; i < notPlayceFrags.size(); ++i) {
          Frag* f = notPlayceFrags[i].Get();
          if (!f || f->inPlace) {
            notPlayceFrags.erase(notPlayceFrags.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            best = 10000;
            continue;  // the entry that moved into this place waits for the next pass
          }
          const float d = glm::distance(f->transform().position(), actor->position());
          if (d < best) {
            indicatorPos = f->transform().position();
            best = d;
          }
        }
      }
    }
    // The clamp keeps a long frame from overshooting: 0.5 s would give 2, which becomes 1 and
    // lands on the target.
    const float k = std::clamp(Time::deltaTime() * 4.f, 0.f, 1.f);
    const Vec3 at = marker->transform().position();
    marker->transform().setPosition(at + (indicatorPos - at) * k);
    co_await endOfFrame();
  }
}

void RenovationFragManager::OnSlotFilled(Frag& slot, int tilesLeft) {
  // A kill must neither lose a laid tile nor let the trunk come back with it: the slot's key
  // and the trunk's load go to the store together.
  const int box = fragManagerIndex;
  engine().Get<SaveBook>().Commit([&] {
    SlotKey(slot).Set(1);
    // The two box keys are written and deleted as a pair; RenovationManager's drop handler tests
    // BoxIndex alone before it deletes both.
    if (tilesLeft > 0) {
      keys::BoxIndex.Set(box);
      keys::BoxFragsCount.Set(tilesLeft);
    } else {
      keys::BoxIndex.Delete();
      keys::BoxFragsCount.Delete();
    }
  });
}

void RenovationFragManager::Save() {
  // Slots with ID 0 would all share one key, so they are left out here, in Load and in ClearSaved.
  for (Frag* f : Slots())
    if (f->inPlace && f->ID != 0) SlotKey(*f).Set(1);
}

void RenovationFragManager::FillSlot(Frag& slot) {
  slot.inPlace = true;
  slot.gameObject().setLayer(0);
  if (slot.myRend) {
    slot.myRend->setEnabled(true);
    slot.myRend->castShadows = true;
  }
  if (slot.myCollider) slot.myCollider->setEnabled(false);
}

int RenovationFragManager::Load() {
  Start();  // a group read before its first frame sets itself up first
  int found = 0;
  for (Frag* f : Slots()) {
    if (f->ID == 0) continue;
    const SavedKey<int> key = SlotKey(*f);
    if (key.Get() != 1) continue;
    // The slot stays in notPlayceFrags for now; a later marker pass drops it.
    FillSlot(*f);
    // The key is kept: it is written the moment a tile is laid, so a later kill still finds it.
    ++found;
  }
  return found;
}

void RenovationFragManager::OpenSlots(bool open) {
  // A filled slot stays closed even when the group is opened, so no second tile can go there.
  for (Frag* f : Slots())
    if (f->myCollider) f->myCollider->setEnabled(open && !f->inPlace);
}

void RenovationFragManager::ClearSaved() {
  // Slots already in place keep their keys, so the store still agrees with what is shown.
  for (Frag* f : Slots())
    if (f->ID != 0 && !f->inPlace) SlotKey(*f).Delete();
}

}  // namespace junk
