// The frag box: showing, giving tiles in bursts, the gauge, finishing and refilling.
#include "game/renovation/frags_box.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/pointer_arrows.h"
#include "game/core/save_book.h"
#include "game/player/player.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/trunk.h"

namespace junk {

// FragBoxModel ----------------------------------------------------------------------------------

void FragBoxModel::Start() {
  for (MeshRenderer* r : {frgaRend_0.Get(), frgaRend_1.Get()})
    if (r) r->gameObject().SetActive(true);
}

// Every call kills the box's own scale tween first, which is what ends the endless Idle loop. Flap
// tweens are killed only by the states that move the flaps. A name outside the chain is still
// stored in state_ and merely stops the scaling.
void FragBoxModel::Play(const std::string& state) {
  state_ = state;
  Transform& t = transform();
  auto flaps = [this](float angle, float duration) {
    int i = 0;
    for (GameObject* f : {fenderBox_0.Get(), fenderBox_1.Get()}) {
      if (!f) continue;
      Tweens::Kill(&f->transform());
      // With both flaps set, they mirror each other about z: an angle of 100 turns the first to
      // -100 and the second to +100, and 0 shuts both.
      const float sign = i++ == 0 ? -1.f : 1.f;
      Tweens::LocalRotate(f->transform(), Vec3(0, 0, sign * angle), duration).SetEase(Ease::OutBack);
    }
  };
  Tweens::Kill(&t);
  if (state == "EnableBox") {
    t.setLocalScale(Vec3(0.01f));
    Tweens::Scale(t, Vec3(1), 0.5f).SetEase(Ease::OutBack);
    flaps(100, 0.01f);
  } else if (state == "OpenBox") {
    flaps(100, 0.4f);
  } else if (state == "CloseBox") {
    flaps(0, 0.3f);
  } else if (state == "Idle") {
    Tweens::Scale(t, Vec3(1.06f, 0.94f, 1.06f), 0.15f).SetLoops(-1, LoopType::Yoyo);
  } else if (state == "FragBox") {
    // Idle can be cut off in mid-squash, so the scale returns to 1 before the punch; otherwise the
    // box would stay slightly deformed.
    t.setLocalScale(Vec3(1));
    Tweens::PunchScale(t, Vec3(0.15f), 0.3f);
  } else if (state == "DisableBox") {
    flaps(0, 0.2f);
    Tweens::Scale(t, Vec3(0.01f), 0.4f).SetEase(Ease::InBack);
  }
}

// TileGauge --------------------------------------------------------------------------------------------

void TileGauge::SetFill(float fill) {
  fillAmount = std::clamp(fill, 0.f, 1.f);
  const int n = static_cast<int>(segments.size());
  // The small addition keeps a product that float rounding left just under a whole number from
  // losing a segment. With 12 segments and a fill of 0.75 the sum is 9.001, so segments 0 to 8
  // light up.
  const int lit = static_cast<int>(fillAmount * static_cast<float>(n) + 0.001f);
  for (int i = 0; i < n; ++i)
    if (MeshRenderer* r = segments[i].Get()) r->SetPropertyColor("_Color", i < lit ? onColor : offColor);
}

// FragsBox: creation ----------------------------------------------------------------------------

void FragsBox::Awake() {
  FindTrunk();
  if (GameObject* icon = closeIcon.Get()) {
    if (icon->transform().childCount() > 0)
      Tweens::Scale(*icon->transform().GetChild(0), Vec3(1.3f, 1.3f, 1), 0.5f).SetLoops(-1, LoopType::Yoyo);
    icon->SetActive(false);
  }
  renovFragCount = 0;
  for (Ref<RenovationFragManager>& g : fragPointManager)
    if (RenovationFragManager* m = g.Get()) {
      m->SetIndex(index);
      renovFragCount += m->SlotCount();
    }
  // This counts the tiles not yet laid, including those in the trunk, so the box itself can still
  // give this number minus the trunk's load. It starts at all slots; Load subtracts the restored
  // tiles and OnFragRenovation takes off one per laid tile.
  dropRenovFragCount = renovFragCount;
  SetGauge();
  // The box takes the player only a moment after it is made.
  if (auto* c = GetComponent<Collider>()) {
    c->setEnabled(false);
    Ref<Collider> col(c);
    // The component is the call's target, so the Kill in OnDestroy cancels it if the box goes
    // first.
    Tweens::DelayedCall(0.1f, [col] {
      if (col) col->setEnabled(true);
    }).SetTarget(this);
  }
}

void FragsBox::Start() {
  saver_ = engine().Get<SaveBook>().AddSaver([this] { Save(); });
  if (!renovationManager) renovationManager = gameObject().GetComponentInParent<RenovationManager>();
  Player* player = engine().FindObjectOfType<Player>(true);
  if (player) {
    Ref<Player> p(player);
    takeConn_ = OnTakeRenovationFrag.Subscribe([p](int i) {
      if (p) p->OnTakeRenovationFrag(i);
    });
  }
}

void FragsBox::OnDestroy() { Tweens::Kill(this); }

Trunk* FragsBox::FindTrunk() {
  if (!trunk) trunk = engine().FindObjectOfType<Trunk>(true);
  return trunk.Get();
}

float FragsBox::Gauge() const {
  // A box without slots counts as complete, which also avoids dividing by zero. With 120 slots and
  // 30 still unlaid the result is 1 - 30/120 = 0.75.
  if (renovFragCount <= 0) return 1;
  return 1.f - static_cast<float>(dropRenovFragCount) / static_cast<float>(renovFragCount);
}

void FragsBox::SetGauge() {
  if (TileGauge* g = percentCircle.Get()) g->SetFill(Gauge());
}

bool FragsBox::TrunkBelongsHere() const {
  const Trunk* t = trunk.Get();
  // An empty trunk belongs to no box, even while indexPlacing still holds this box's index.
  return t && t->AmountCargo() > 0 && t->indexPlacing == index;
}

// Showing ------------------------------------------------------------------------------------------

void FragsBox::Show(int _materialIndex) {
  materialIndex = _materialIndex;
  Transform& t = transform();
  const int childCount = t.childCount();
  for (int i = 0; i < childCount; ++i)
    if (FragBoxModel* m = t.GetChild(i)->gameObject().GetComponent<FragBoxModel>()) m->gameObject().SetActive(false);
  FragBoxModel* model = nullptr;
  // The child's position doubles as the material index. If the index is out of range or the child
  // has no FragBoxModel, boxModel keeps its earlier value.
  if (_materialIndex >= 0 && _materialIndex < childCount)
    model = t.GetChild(_materialIndex)->gameObject().GetComponent<FragBoxModel>();
  if (model) {
    boxModel = model;
    model->gameObject().SetActive(true);
  }
  gameObject().SetActive(true);
  if (ParticleSystem* fx = smoke_FX.Get()) {
    fx->gameObject().SetActive(true);
    fx->Play();
  }
  if (FragBoxModel* m = boxModel.Get()) m->Play("EnableBox");

  if (_materialIndex < 0 || static_cast<size_t>(_materialIndex) >= materialsGroups.size()) return;
  const MaterialsGroup& group = materialsGroups[_materialIndex];
  if (FragBoxModel* m = boxModel.Get(); m && !group.materials.empty()) {
    // A group with a single material uses it for both stacks.
    const MaterialPtr& second = group.materials.size() > 1 ? group.materials[1] : group.materials[0];
    if (MeshRenderer* r = m->frgaRend_0.Get()) r->sharedMaterial = group.materials[0];
    if (MeshRenderer* r = m->frgaRend_1.Get()) r->sharedMaterial = second;
  }
  // The effects list may be shorter than the materials list; the point groups then get a null
  // effect.
  GameObject* fx = static_cast<size_t>(_materialIndex) < playsing_FX.size() ? playsing_FX[_materialIndex].Get() : nullptr;
  for (Ref<RenovationFragManager>& g : fragPointManager)
    if (RenovationFragManager* m = g.Get()) {
      m->SetMaterialRenovation(group.materials);
      m->effect = fx;
    }
}

void FragsBox::Open() {
  // An emptied box ignores both Open and Close. NoFrags clears isOpen, and only
  // OnDropToTreshLastFragGroup sets it again for such a box.
  if (isEmptyBox || isOpen) return;
  isOpen = true;
  if (GameObject* icon = closeIcon.Get()) icon->SetActive(false);
  if (FragBoxModel* m = boxModel.Get()) m->Play("OpenBox");
}

void FragsBox::Close() {
  if (isEmptyBox || !isOpen) return;
  isOpen = false;
  // A closed box shows its lock, so the player sees at a glance which box is not his.
  if (GameObject* icon = closeIcon.Get()) icon->SetActive(true);
  if (FragBoxModel* m = boxModel.Get()) m->Play("CloseBox");
}

void FragsBox::StartSelectAnim() {
  GameObject* zone = selectZone.Get();
  if (!zone) return;
  Tweens::Kill(&zone->transform());
  Tweens::Scale(zone->transform(), Vec3(1.3f), 1.f).SetLoops(-1, LoopType::Yoyo);
}

void FragsBox::StopSelectAnim() {
  GameObject* zone = selectZone.Get();
  if (!zone) return;
  Tweens::Kill(&zone->transform());
  // The pulse loops forever and is killed at whatever size it had reached, so the zone has to be
  // eased back to 1.
  Tweens::Scale(zone->transform(), Vec3(1), 0.5f).SetDelay(0.3f);
}

// Entering and leaving ---------------------------------------------------------------------------------

void FragsBox::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player") || isEmptyBox || finished_) return;
  RenovationManager* mgr = renovationManager.Get();
  Trunk* t = FindTrunk();
  if (!t) return;
  // A level's boxes give one at a time through their manager; a house room has one box and no
  // manager.
  if (mgr ? static_cast<bool>(mgr->giveFrags) : (giving_.Running() || !engine().Get<LevelFlow>().IsInHouseScene()))
    return;
  // A trunk still loaded from another box is refused, since its tiles go to that box's slots. An
  // empty trunk is accepted whatever index it holds.
  if (t->AmountCargo() != 0 && t->indexPlacing != index) return;
  // This claim keeps the manager's other boxes from giving. Each way GiveFrags finishes its loop
  // early releases it, and so does EndGiveFrags when the player leaves.
  if (mgr) mgr->giveFrags = this;
  giving_ = StartGiveFrags(0);
}

void FragsBox::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (GameObject* full = engine().Get<ActorControl>().GetFull()) full->SetActive(false);
  EndGiveFrags();
  if (engine().Get<LevelFlow>().IsInHouseScene()) PlayerLeft();
}

// Giving ---------------------------------------------------------------------------------------------------

RoutineHandle FragsBox::StartGiveFrags(int count) { return StartRoutine(GiveFrags(count)); }

// One routine serves two uses. A count of 0 fills the trunk up to MaxCargo in timed bursts; a
// positive count restores a saved load without waiting. It ends when the target is reached or when
// the box has nothing left, and EndGiveFrags can stop it from outside.
Routine FragsBox::GiveFrags(int count) {
  Trunk* t = FindTrunk();
  if (!t) co_return;
  Ref<Trunk> tr(t);
  RenovationManager* mgr = renovationManager.Get();
  if (count == 0) {
    // The giving starts when the player lets go of the stick.
    while (Input::Current().touchCount() > 0 || Input::GetMouseButton(0)) co_await nextFrame();
    if (!engine().Get<LevelFlow>().IsInHouseScene()) {
      engine().Get<PointerArrows>().ArrowOff();
      if (mgr) mgr->StopPastPoint_NearBox();
    }
  }
  // The trunk may have been destroyed while the routine waited for the stick, so the Ref is
  // checked again before use.
  if (!tr) co_return;
  OnTakeRenovationFrag(index);
  // The laying events are hooked up only when a fresh load begins. When a part load is topped up,
  // the connections from its first giving still stand, because they are dropped only once the
  // trunk is empty.
  if (tr->AmountCargo() == 0) {
    trunkLaid_ = tr->OnFragRenovation.Subscribe([this](const Vec3& p) { OnFragRenovation(p); });
    dropFinish_ = tr->DropAnimFinished.Subscribe([this](FragStorage* s) {
      // The trunk laid or dropped its load: its laid tiles are no longer this box's news. The
      // end of an earlier load's drop (into the trash can) can come after this giving began.
      if (s && s->AmountCargo() > 0) return;
      trunkLaid_.Disconnect();
      dropFinish_.Disconnect();
    });
  }
  amountCargo = tr->AmountCargo();
  if (GameObject* zone = selectZone.Get()) Tweens::Scale(zone->transform(), Vec3(1.3f), 0.5f);
  takeCount = count > 0 ? count : tr->MaxCargo;
  if (amountCargo < takeCount)
    if (FragBoxModel* m = boxModel.Get()) m->Play("Idle");
  int step = 0;
  while (tr) {
    // Equality means that every unlaid tile is in the trunk. With 40 tiles unlaid and 40 carried,
    // the box has 40 - 40 = 0 left.
    if (dropRenovFragCount == tr->AmountCargo() && !isEmptyBox) {
      // The trunk filled up with the box's very last tiles: the box is empty as well, or it
      // would stay open with nothing left to give and never finish.
      WriteTrunkLoad();
      NoFrags();
      StopSelectAnim();
      if (mgr && mgr->giveFrags.Get() == this) mgr->giveFrags.Reset();
      co_return;
    }
    if (amountCargo >= takeCount) {
      if (TrunkBelongsHere())
        for (Ref<RenovationFragManager>& g : fragPointManager)
          if (RenovationFragManager* m = g.Get()) m->SelectManager(true, tr.Get());
      // A restored load raises no full sign, because the player did not just fill the trunk
      // himself.
      if (count == 0)
        if (GameObject* full = engine().Get<ActorControl>().GetFull()) full->SetActive(true);
      StopSelectAnim();
      if (mgr && mgr->giveFrags.Get() == this) mgr->giveFrags.Reset();
      if (FragBoxModel* m = boxModel.Get()) m->Play("FragBox");
      co_return;
    }
    // A burst holds at most 10 tiles. The remaining stock is checked before each one, so the box
    // cannot give more than it has even when it runs out in mid-burst.
    for (int i = 0; i < 10; ++i) {
      if (dropRenovFragCount == tr->AmountCargo()) {
        // Every tile the box has left is in the trunk.
        WriteTrunkLoad();
        NoFrags();
        // The giving ends here (this routine is the giving: it returns rather than stop itself).
        StopSelectAnim();
        if (mgr && mgr->giveFrags.Get() == this) mgr->giveFrags.Reset();
        co_return;
      }
      if (amountCargo == takeCount) break;
      // amountCargo rises even if GiveTile returns without making a tile, so the count still
      // reaches takeCount and the loop ends.
      GiveTile(++amountCargo);
    }
    WriteTrunkLoad();
    // A restored load skips the waits: a count of 25 goes in as bursts of 10, 10 and 5 within one
    // frame, and the check at the top of the loop then ends the routine.
    if (count > 0) continue;
    ++step;
    // Steps 1 to 9 all wait 0.1 s, as step / 5 is at most 1. From step 10 the divisor is 2, so 10
    // waits and 11 takes one frame; from 15 it is 3, so 15 and 18 wait but 16 and 17 do not.
    // Testing step <= 5 first also avoids a modulo by zero in steps 1 to 4.
    const bool longWait = step <= 5 || step % (step / 5) == 0;
    if (longWait)
      co_await wait(0.1f);
    else
      co_await nextFrame();
  }
}

void FragsBox::GiveTile(int k) {
  Trunk* t = trunk.Get();
  if (!t || fragPointManager.empty()) return;
  RenovationFragManager* group = fragPointManager[Random::Range(0, static_cast<int>(fragPointManager.size()))].Get();
  if (!group) return;
  std::vector<Frag*> slots = group->Slots();
  if (slots.empty()) return;
  // k is the running tile number, clamped to the group's last slot: with 20 slots, k = 25 copies
  // slot 19. The slot is only a pattern and stays where it is.
  Frag* model = slots[std::clamp(k, 0, static_cast<int>(slots.size()) - 1)];
  GameObject* copy = engine().Instantiate(model->gameObject(), transform().position(), QuatIdentity());
  Frag* tile = copy ? copy->GetComponent<Frag>() : nullptr;
  if (!tile) return;
  // A carried tile is no slot: no id, no tag the trunk or the bot would take for one.
  tile->ID = 0;
  tile->inPlace = false;
  copy->setTag("Untagged");
  copy->setLayer(0);
  if (tile->myCollider) tile->myCollider->setEnabled(false);
  copy->transform().Rotate(Vec3(0, static_cast<float>(Random::Range(0, 110)), 0));
  // The carried tile points to the first group, whichever group its pattern came from.
  if (fragPointManager[0]) tile->renovFragManag = fragPointManager[0].Get();
  if (tile->myRend) {
    tile->myRend->setEnabled(true);
    tile->myRend->castShadows = true;
  }
  t->AddFrag(tile);
  t->SendToAnotherStorage(t);
}

void FragsBox::WriteTrunkLoad() const {
  const Trunk* t = trunk.Get();
  // Only the box whose index the trunk holds may touch the record, so the other boxes cannot
  // overwrite it.
  if (!t || t->indexPlacing != index) return;
  // Kept up to date as tiles come and go, so a kill gives the player back what he carried.
  if (t->AmountCargo() > 0) {
    keys::BoxIndex.Set(index);
    keys::BoxFragsCount.Set(t->AmountCargo());
  } else if (keys::BoxIndex.Get() == index) {
    keys::BoxIndex.Delete();
    keys::BoxFragsCount.Delete();
  }
}

void FragsBox::EndGiveFrags() {
  if (TrunkBelongsHere())
    for (Ref<RenovationFragManager>& g : fragPointManager)
      if (RenovationFragManager* m = g.Get()) m->SelectManager(true, trunk.Get());
  StopSelectAnim();
  RenovationManager* mgr = renovationManager.Get();
  // A giving that finished by itself has already released its claim and played its closing pop, so
  // leaving afterwards does not play it again.
  if (giving_.Running() || (mgr && mgr->giveFrags.Get() == this)) {
    StopRoutine(giving_);
    if (mgr && mgr->giveFrags.Get() == this) mgr->giveFrags.Reset();
    if (FragBoxModel* m = boxModel.Get()) m->Play("FragBox");
  }
}

void FragsBox::NoFrags() {
  for (Ref<RenovationFragManager>& g : fragPointManager)
    if (RenovationFragManager* m = g.Get()) m->SelectManager(true, trunk.Get());
  // This blocks OnTriggerEnter, Open and Close until the last load's fate is known. OnDropFinish
  // then either finishes the box or opens it again.
  isEmptyBox = true;
  if (GameObject* zone = selectZone.Get()) zone->SetActive(false);
  isOpen = false;
  if (FragBoxModel* m = boxModel.Get()) {
    m->Play("FragBox");
    if (MeshRenderer* r = m->frgaRend_0.Get()) r->setEnabled(false);
  }
  if (Trunk* t = trunk.Get())
    dropFinish_ = t->DropAnimFinished.Subscribe([this](FragStorage* s) { OnDropFinish(s); });
}

void FragsBox::OnDropFinish(FragStorage* storage) {
  if (storage && storage->AmountCargo() > 0) return;  // not the drop of this box's last tiles
  trunkLaid_.Disconnect();
  dropFinish_.Disconnect();
  // The counter tells laid tiles from discarded ones. If the last 12 were all laid it is 0 and the
  // box finishes; if they went into the trash can it is still 12 and the box must give them again.
  if (dropRenovFragCount <= 0) {
    HidBox();
    OnRenovationEnd();
    return;
  }
  OnDropToTreshLastFragGroup();
}

void FragsBox::OnDropToTreshLastFragGroup() {
  isEmptyBox = false;
  isOpen = true;
  if (GameObject* zone = selectZone.Get()) zone->SetActive(true);
  FragBoxModel* m = boxModel.Get();
  if (!m) return;
  m->Play("OpenBox");
  // NoFrags hid the first stack, so the renderers are turned on again along with the reopened box.
  for (MeshRenderer* r : {m->frgaRend_0.Get(), m->frgaRend_1.Get()})
    if (r) r->setEnabled(true);
}

void FragsBox::OnFragRenovation(const Vec3& /*pos*/) {
  dropRenovFragCount -= 1;
  SetGauge();
}

// Finishing ------------------------------------------------------------------------------------------------------

void FragsBox::HidBox() {
  isEmptyBox = true;
  // Unlike isEmptyBox, this flag is never cleared here, so a finished box takes no more players.
  finished_ = true;
  if (GameObject* zone = selectZone.Get()) zone->SetActive(false);
  if (GameObject* icon = closeIcon.Get()) icon->SetActive(false);
  if (FragBoxModel* m = boxModel.Get()) m->Play("DisableBox");
  SetGauge();
  Ref<FragsBox> self(this);
  // The delay matches the 0.4 s shrink of DisableBox, so the look is switched off only once it has
  // shrunk, and the check mark then grows in its place.
  Tweens::DelayedCall(0.4f, [self] {
    FragsBox* b = self.Get();
    if (!b) return;
    if (FragBoxModel* m = b->boxModel.Get()) m->gameObject().SetActive(false);
    if (GameObject* mark = b->CheckMark.Get()) {
      mark->SetActive(true);
      mark->transform().setLocalScale(Vec3(0.01f));
      Tweens::Scale(mark->transform(), Vec3(1), 0.4f).SetEase(Ease::OutBack);
    }
    // A finished box has no load to record, so it leaves the save book.
    b->saver_.Disconnect();
  }).SetTarget(this);
}

void FragsBox::HidBoxPlase() {
  Ref<FragsBox> self(this);
  Tweens::DelayedCall(0.1f, [self] {
    if (FragsBox* b = self.Get())
      if (ParticleSystem* fx = b->smoke_FX.Get()) {
        fx->gameObject().SetActive(true);
        fx->Play();
      }
  }).SetTarget(this);
  Tweens::Scale(transform(), Vec3(0.7f), 0.1f).OnComplete([self] {
    if (FragsBox* b = self.Get()) b->gameObject().SetActive(false);
  });
}

// Saving ---------------------------------------------------------------------------------------------------------

void FragsBox::Save() {
  const Trunk* t = trunk.Get();
  if (!t || t->indexPlacing != index) return;
  keys::BoxIndex.Set(index);
  // This can store a count of 0; Load then deletes the record and starts no giving.
  keys::BoxFragsCount.Set(t->AmountCargo());
}

int FragsBox::Load() {
  if (keys::BoxIndex.Get() == index) {
    const int carried = keys::BoxFragsCount.Get();
    // The record is used up here; the restored giving writes a new one through WriteTrunkLoad.
    keys::BoxIndex.Delete();
    keys::BoxFragsCount.Delete();
    if (carried > 0) {
      Ref<FragsBox> self(this);
      // The delay lets the rest of Load run first, so dropRenovFragCount already excludes the
      // restored tiles: 15 carried with 10 unlaid gives 10. If nothing is unlaid, HidBox has set
      // isEmptyBox and the call returns, so StartGiveFrags is not handed a 0, which would mean a
      // normal giving.
      Tweens::DelayedCall(0.1f, [self, carried] {
        FragsBox* b = self.Get();
        if (!b || b->isEmptyBox) return;
        RenovationManager* mgr = b->renovationManager.Get();
        if (mgr && mgr->giveFrags) return;
        if (mgr) mgr->giveFrags = b;
        // Never more than the box still has to give.
        b->giving_ = b->StartGiveFrags(std::min(carried, b->dropRenovFragCount));
      }).SetTarget(this);
    }
  }
  int sum = 0;
  for (Ref<RenovationFragManager>& g : fragPointManager)
    if (RenovationFragManager* m = g.Get()) {
      const int laid = m->Load();
      dropRenovFragCount -= laid;
      sum += laid;
    }
  SetGauge();
  // A box whose tiles were all laid before finishes at once, and so does a box with no slots.
  if (dropRenovFragCount <= 0) {
    HidBox();
    OnRenovationEnd();
    for (Ref<RenovationFragManager>& g : fragPointManager)
      if (RenovationFragManager* m = g.Get()) m->SelectManager(false, trunk.Get());
  }
  return sum;
}

void FragsBox::SetMaterials(const std::vector<MaterialsGroup>& mat) {
  // An empty list leaves the current materials and the preview as they are.
  if (mat.empty()) return;
  materialsGroups = mat;
  MeshRenderer* r = current_rend.Get();
  if (!r) return;
  r->gameObject().SetActive(true);
  if (!mat[0].materials.empty()) r->sharedMaterial = mat[0].materials[0];
}

void FragsBox::LoadDecoration(int _materialIndex) {
  // Show comes before Load so that the point groups have their material and effect before the
  // saved tiles are restored.
  Show(_materialIndex);
  HidBoxPlase();
  Load();
}

}  // namespace junk
