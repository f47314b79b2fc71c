// A spot for one piece of furniture: counting itself, its aura, the drop of a box onto it, the
// furniture shown with a puff, and its saved key.
#include "game/decoration/new_decor_pos.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/storage/trunk.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

/// The world size of the box round every renderer of `rends` (the meshes are unit shapes).
Vec3 DecorSize(const std::vector<Ref<MeshRenderer>>& rends) {
  bool any = false;
  Vec3 lo(0), hi(0);
  for (const Ref<MeshRenderer>& r : rends) {
    if (!r) continue;
    const Mat4& m = r->transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const Vec3 p = Vec3(m * Vec4(corner, 1));
      lo = any ? glm::min(lo, p) : p;
      hi = any ? glm::max(hi, p) : p;
      any = true;
    }
  }
  return hi - lo;
}

void ShowSpotProgress(const DecorCounts& c) {
  if (c.newDecorStartCount <= 0) return;
  if (UI* ui = UI::Instance())
    ui->UbgradeProgressBar(1.f - static_cast<float>(c.newDecorCount) / static_cast<float>(c.newDecorStartCount));
}

}  // namespace

void NewDecorPos::ResetDecorCount(Engine& e) {
  DecorCounts& c = e.Get<DecorCounts>();
  c.newDecorStartCount = 0;
  c.newDecorCount = 0;
}

GameObject* NewDecorPos::Aura() const {
  return transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
}

bool NewDecorPos::AuraShown() const {
  const GameObject* a = Aura();
  return a && a->activeSelf();
}

std::string NewDecorPos::SaveKey() const {
  return keys::DecorInPos.Of(engine().Get<LevelFlow>().Level(), transform().GetSiblingIndex()).key;
}

// Start: the spot counts itself, sizes itself to its furniture and hides it; at the end of the
// frame it reads its key back.
void NewDecorPos::Start() {
  DecorCounts& counts = engine().Get<DecorCounts>();
  takeConn_ = counts.OnTakeDecorBox.Subscribe([this] { EnableAura(); });
  counts.newDecorStartCount += 1;
  counts.newDecorCount = counts.newDecorStartCount;
  counted_ = true;
  if (GameObject* decor = myDecor.Get()) {
    decorRends.clear();
    for (MeshRenderer* r : decor->GetComponentsInChildren<MeshRenderer>(true)) decorRends.emplace_back(r);
    const Vec3 size = DecorSize(decorRends);
    const float d = std::max(std::sqrt(size.x * size.x + size.z * size.z) / 5.f, 0.2f);
    const Vec3 s = transform().localScale();
    transform().setLocalScale(Vec3(d, s.y, d));
    transform().setPosition(decor->transform().position());
    // A house room restores its placed pieces before their spots start: those stay shown.
    if (!inPos)
      for (Ref<MeshRenderer>& r : decorRends) r->setEnabled(false);
  }
  if (GameObject* aura = Aura()) aura->SetActive(false);
  StartRoutine(LoadAtEndOfFrame());
}

Routine NewDecorPos::LoadAtEndOfFrame() {
  co_await endOfFrame();
  Load();
}

void NewDecorPos::OnDestroy() {
  takeConn_.Disconnect();
  if (GameObject* aura = Aura()) Tweens::Kill(aura->transform());
}

// The aura rises out of the ground in a second, then breathes for good.
void NewDecorPos::EnableAura() {
  GameObject* aura = Aura();
  if (!aura || aura->activeSelf() || inPos) return;
  Transform& t = aura->transform();
  Tweens::Kill(t);
  t.setLocalScale(Vec3(1, 0, 1));
  aura->SetActive(true);
  Tweens::Scale(t, Vec3(1, 0.5f, 1), 1.f);
  Tweens::Scale(t, Vec3(1.05f, 1, 1.05f), 2.5f).SetDelay(1.f).SetLoops(-1, LoopType::Yoyo);
}

void NewDecorPos::DisableAura() {
  GameObject* aura = Aura();
  if (!aura) return;
  Tweens::Kill(aura->transform());
  aura->SetActive(false);
}

void NewDecorPos::SetMyDecor(GameObject* decor) { myDecor = decor; }

// The player steps on the spot with boxes in the trunk: the top box drops onto it. The spot
// counts as filled from here: its key and the trunk's new load go to disk in one commit, so a
// kill during the drop neither brings the box back nor leaves the spot empty.
void NewDecorPos::OnTriggerEnter(Collider& other) {
  if (inPos || !other.CompareTag("Player")) return;
  auto* trunk = dynamic_cast<Trunk*>(engine().Get<ActorControl>().GetActorStorage());
  if (!trunk || trunk->AmountCargo() == 0 || trunk->IsBusy()) return;
  inPos = true;
  const int left = trunk->AmountCargo() - 1;
  engine().Get<SaveBook>().Commit([&] {
    Save();
    keys::DecorBoxCount.Set(left);
  });
  Ref<NewDecorPos> self(this);
  trunk->Drop_Decor(transform().position(), true, [self] {
    if (NewDecorPos* p = self.Get()) p->ActivateNewDecor();
  });
  OnPastBox();
}

void NewDecorPos::ActivateNewDecor() {
  DisableAura();
  if (Collider* c = GetComponent<Collider>()) c->setEnabled(false);
  if (ParticleSystem* fx = FX_Paste.Get()) {
    const float size = glm::length(DecorSize(decorRends));
    const Vec3 at = transform().position() + Vec3(0, 1, 0);
    if (GameObject* puff = engine().Instantiate(fx->gameObject(), at, QuatIdentity())) {
      puff->transform().SetParent(nullptr, true);
      puff->transform().setLocalScale(puff->transform().localScale() * (0.2f * std::max(size, 1.f)));
      puff->SetActive(true);
      if (ParticleSystem* ps = puff->GetComponent<ParticleSystem>()) ps->Play();
      engine().Destroy(puff, 1.5f);
    }
  }
  for (Ref<MeshRenderer>& r : decorRends)
    if (r) r->setEnabled(true);
  ++engine().Get<RunStats>().decorItemsPlaced;
  Filled();
  DecorCounts& counts = engine().Get<DecorCounts>();
  if (counts.newDecorCount == 0) counts.AllPlaced(false);
}

void NewDecorPos::Filled() {
  DecorCounts& counts = engine().Get<DecorCounts>();
  counts.newDecorCount = std::max(counts.newDecorCount - 1, 0);
  ShowSpotProgress(counts);
}

// The house's rooms keep their own keys for what is placed: the level's keys would name a
// level's spot with the same sibling index.
void NewDecorPos::Save() {
  if (engine().Get<LevelFlow>().IsInHouseScene()) return;
  if (inPos) keys::DecorInPos.Of(engine().Get<LevelFlow>().Level(), transform().GetSiblingIndex()).Set(1);
}

// A spot saved as filled shows its furniture at once. The key stays: it is what keeps the spot
// filled through the next kill.
void NewDecorPos::Load() {
  if (inPos || engine().Get<LevelFlow>().IsInHouseScene()) return;
  if (keys::DecorInPos.Of(engine().Get<LevelFlow>().Level(), transform().GetSiblingIndex()).Get() != 1) return;
  if (Collider* c = GetComponent<Collider>()) c->setEnabled(false);
  DisableAura();
  for (Ref<MeshRenderer>& r : decorRends)
    if (r) r->setEnabled(true);
  inPos = true;
  Filled();
  DecorCounts& counts = engine().Get<DecorCounts>();
  if (counts.newDecorCount == 0) counts.AllPlaced(true);
}

}  // namespace junk
