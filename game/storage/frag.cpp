// The frag's life: scrape, fall, look change, pick-up and restore from the registry.
#include "game/storage/frag.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/mesh_models.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/level_flow.h"
#include "game/core/layers.h"
#include "game/storage/trunk.h"
#include "game/util/fx_bursts.h"

namespace junk {

namespace {
// Size of each primitive in local units (see mesh_renderer.h).
Vec3 MeshSize(MeshKind k) {
  switch (k) {
    case MeshKind::Cylinder:
    case MeshKind::Capsule: return {1, 2, 1};
    case MeshKind::Quad: return {1, 1, 0};
    case MeshKind::Ring: return {1, 0, 1};
    default: return {1, 1, 1};
  }
}

void Grow(Vec3& lo, Vec3& hi, const Mat4& m, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    Vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    Vec3 w = Vec3(m * Vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}
}  // namespace

Bounds RendererBounds(const MeshRenderer& r) {
  const Mat4& world = r.transform().localToWorldMatrix();
  Vec3 lo(kInfinity), hi(-kInfinity);
  const MeshModel* model = r.model.empty() ? nullptr : MeshModels::Find(r.model);
  if (model && !model->parts.empty()) {
    for (const ModelPart& p : model->parts) Grow(lo, hi, world * p.LocalMatrix(), MeshSize(p.mesh));
  } else {
    Grow(lo, hi, world, MeshSize(r.mesh));
  }
  Bounds b;
  b.center = (lo + hi) * 0.5f;
  b.extents = (hi - lo) * 0.5f;
  return b;
}

void Frag::Awake() {
  myRend = GetComponent<MeshRenderer>();
  myRigitbody = GetComponent<Rigidbody>();
  myCollider = GetComponent<BoxCollider>();
  // The authored collider is the mesh's size; a slightly smaller one lets frags lie closer.
  if (myCollider) myCollider->setSize(myCollider->size() * 0.7f);
}

std::unique_ptr<Component> Frag::Clone() const {
  auto c = std::make_unique<Frag>();
  c->ID = ID;
  c->inPlace = inPlace;
  return c;
}

void Frag::Init(FragSource* manager, bool willRemoved, float minusSpeed) {
  scrapeFragManag = manager;
  willRemoved_ = willRemoved;
  minusSpeed_ = minusSpeed;
  Ref<Frag> self(this);
  // Real time, so a level started under a paused clock still restores its frags.
  Tweens::DelayedCall(0.1f, [self] {
    if (self.Valid()) self->LoadData();
  }).SetTarget(&gameObject());
}

void Frag::OnScrape() {
  if (myRend && glm::length(RendererBounds(*myRend).size()) < 1.f) isSmall_ = true;
  scrapingCorutine = StartRoutine(OnScrapeRoutine());
}

Routine Frag::OnScrapeRoutine() {
  gameObject().setTag(FragTags::kIdle);
  if (myRigitbody) myRigitbody->setIsKinematic(false);
  UseParticle();
  engine().Get<FxBursts>().FragPop(myRend.Get());

  FragSource* m = scrapeFragManag.Get();
  const FragScrapeType type = m ? m->ScrapeType() : static_cast<FragScrapeType>(-1);
  if (type == FragScrapeType::Round) {
    ChangeRoundModel(false);
    if (!isSmall_) co_await wait(2.f);
    gameObject().setTag(FragTags::kCollect);
    gameObject().setLayer(GameLayers::kCollectFrag);
  } else if (type == FragScrapeType::Default) {
    MaterialPtr endMaterial = m->EndMaterial();
    if (myRend) {
      myRend->setEnabled(true);
      const Color startColor = myRend->sharedMaterial ? myRend->sharedMaterial->color() : Color::White();
      const Color endColor = endMaterial ? endMaterial->color() : startColor;
      float t = 0;
      while (t < 1) {
        myRend->SetPropertyColor(MaterialProps::kColor, Lerp(startColor, endColor, Clamp01(t)));
        // A frame time of 0 (called before the first frame) must not stall the fade.
        const float dt = Time::deltaTime() > 0 ? Time::deltaTime() : 1.f / 60.f;
        if (isSmall_) {
          t += dt;  // a small frag fades within this call
        } else {
          co_await endOfFrame();
          t += Time::deltaTime() > 0 ? Time::deltaTime() : 1.f / 60.f;
          if (!myRend) break;
        }
      }
      if (myRend) {
        myRend->SetPropertyColor(MaterialProps::kColor, endColor);
        if (endMaterial) myRend->sharedMaterial = endMaterial;
      }
    }
    if (myRigitbody) myRigitbody->setDrag(0);
    gameObject().setTag(FragTags::kCollect);
    gameObject().setLayer(GameLayers::kCollectFrag);
    if (!isSmall_) co_await wait(3.f);
  }
  FinishScrape();
}

void Frag::FinishScrape() {
  // The frag stays where it came to rest.
  if (myRigitbody) engine().Destroy(myRigitbody.Get());
  FragSaveLoad::AddData(CreateData(FragSaveState::idle));
}

void Frag::ChangeRoundModel(bool load) {
  FragSource* m = scrapeFragManag.Get();
  if (!m) return;
  transform().setLocalScale(Vec3s::one);
  GameObject* tmpl = m->FragChangeModel();
  GameObject* lump = tmpl ? engine().Instantiate(*tmpl, &transform()) : nullptr;
  if (lump) {
    roundModel_ = lump;
    lump->transform().setLocalScale(Vec3s::zero);
    const float yaw = transform().eulerAngles().y;
    const float rx = m->GetFragRandRot();
    const float rz = m->GetFragRandRot();
    lump->transform().setEulerAngles(Vec3(rx, yaw, rz));
  }
  const float sx = Random::Range(1.3f, 2.f);
  const float sz = Random::Range(1.3f, 2.f);
  if (myCollider) myCollider->setSize(myCollider->size() * 0.7f);
  const Vec3 lumpScale(sx, 1.2f, sz);

  if (load) {
    if (lump) lump->transform().setLocalScale(lumpScale);
    if (myRend) myRend->setEnabled(false);
    if (m->ScaleAfterDrag()) transform().setLocalScale(Vec3(1.5f, 0.5f, 1.5f));
    return;
  }
  if (myRigitbody) {
    // It slides and spins flat on the ground instead of tumbling away.
    myRigitbody->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                                RigidbodyConstraints::FreezeRotationZ);
    myRigitbody->setAngularDrag(50);
    myRigitbody->setDrag(50);
  }
  Ref<MeshRenderer> rend = myRend;
  if (lump) {
    Tweens::Scale(lump->transform(), lumpScale, 0.1f).OnComplete([rend] {
      if (rend) rend->setEnabled(false);
    });
  } else if (rend) {
    rend->setEnabled(false);
  }
  if (m->ScaleAfterDrag()) Tweens::Scale(transform(), Vec3(1.5f, 0.4f, 1.5f), 2.f).SetEase(Ease::Linear);
}

void Frag::UseParticle() {
  GameObject* effect = nullptr;
  float offset = 0.3f;
  if (FragSource* m = scrapeFragManag.Get()) {
    effect = m->Effect();
    offset = 0.2f;
  } else if (TileSlotGroup* g = renovFragManag.Get()) {
    effect = g->PlacingEffect();
  }
  if (!effect) return;
  GameObject* fx = engine().Instantiate(*effect, transform().position() + Vec3(0, offset, 0), QuatIdentity());
  if (fx) engine().Destroy(fx, 3.f);
}

void Frag::ShadowsOn() {
  FragSource* m = scrapeFragManag.Get();
  if (!m) return;
  if (m->ScrapeType() == FragScrapeType::Round) {
    if (transform().childCount() == 0) return;
    if (auto* r = transform().GetChild(0)->gameObject().GetComponentInChildren<MeshRenderer>(true))
      r->castShadows = true;
  } else if (m->ScrapeType() == FragScrapeType::Default) {
    if (myRend) myRend->castShadows = true;
  }
}

void Frag::OnTake() {
  // An unfinished scrape never reaches its final step: its body goes here instead.
  scrapingCorutine.Stop();
  if (myCollider) myCollider->setEnabled(false);
  ShadowsOn();
  if (myRigitbody) {
    myRigitbody->setIsKinematic(true);  // no more falling until it is gone at the end of the frame
    engine().Destroy(myRigitbody.Get());
  }
  Tweens::Kill(&gameObject());
  const float yaw = transform().localEulerAngles().y;
  Tweens::LocalRotate(transform(), Vec3(0, yaw, 0), 0.5f);
  const FragSaveData taken = CreateData(willRemoved_ ? FragSaveState::delete_ : FragSaveState::inBag);
  // Taken before its scrape had finished, it has no record yet: without one, a restart would put
  // it back on its car while the money it fetched is saved, and it would be sold again.
  if (FragSaveLoad::GetData(ID).Id == 0 && ID != 0)
    FragSaveLoad::AddData(taken);
  else
    FragSaveLoad::UpdateData(taken);
}

FragSaveData Frag::CreateData(FragSaveState state) const {
  return FragSaveData(ID, transform().position(), transform().rotation(), state);
}

void Frag::LoadData() {
  const FragSaveData data = FragSaveLoad::GetData(ID);
  if (data.Id == 0) return;
  if (data.State == FragSaveState::delete_) {
    engine().Destroy(&gameObject());
    // Sold before the restart: the level's remaining count must still lose it.
    if (!willRemoved_) engine().Get<LevelFlow>().OnRemoveFrag();
    return;
  }
  if (FragSource* m = scrapeFragManag.Get()) {
    if (m->ScrapeType() == FragScrapeType::Default) {
      if (myRend && m->EndMaterial()) myRend->sharedMaterial = m->EndMaterial();
    } else if (m->ScrapeType() == FragScrapeType::Round) {
      ChangeRoundModel(true);
    }
  }
  if (!myRigitbody) myRigitbody = GetComponent<Rigidbody>();
  gameObject().setTag(FragTags::kCollect);
  gameObject().setLayer(GameLayers::kCollectFrag);
  if (myRigitbody) {
    myRigitbody->setDrag(0);
    myRigitbody->setUseGravity(false);
    myRigitbody->setIsKinematic(true);
  }
  if (data.State == FragSaveState::inBag) {
    // Back into the trunk, flying from its authored place (the trunk may refuse it: it
    // then stays collectable here).
    if (Trunk* trunk = engine().FindObjectOfType<Trunk>())
      if (myCollider) trunk->OnFragTaken(*myCollider);
    return;
  }
  transform().SetPositionAndRotation(data.Position, data.Rotation);
}

}  // namespace junk
