/*
 * Builds a cloud of round sprites with a caption and runs its appearance and departure. Create
 * leaves the object inactive; ShowCloud activates it and, after a delay, starts the scale-up,
 * BurstThenLeave and CycleText together. BurstThenLeave ends by playing the leaving state, whose
 * finished tween deactivates the object again. Scale and alpha carry over between showings, so
 * Play sets the starting scale itself.
 */
#include "game/ui/well_done_cloud.h"

#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/core/strings.h"

namespace junk {

std::vector<SpriteRenderer*> WellDoneCloud::AddPuffs(GameObject& go, float scale) {
  Engine& e = go.engine();
  // Puffs around a wide middle one.
  const struct {
    Vec3 at;
    float size;
  } puffs[] = {{{0, 0, 0}, 2.2f}, {{-1.1f, -0.2f, 0.02f}, 1.5f}, {{1.1f, -0.15f, 0.02f}, 1.6f}, {{-0.45f, 0.55f, 0.01f}, 1.4f},
               {{0.55f, 0.5f, 0.01f}, 1.3f}};
  std::vector<SpriteRenderer*> out;
  int i = 0;
  for (const auto& p : puffs) {
    GameObject* puff = e.CreateObject("Puff_" + std::to_string(i++), &go.transform());
    puff->transform().setLocalPosition(p.at * scale);
    auto* sprite = puff->AddComponent<SpriteRenderer>();
    sprite->shape = SpriteShape::Circle;
    sprite->facing = SpriteRenderer::Facing::Camera;
    // Offsets and sizes share the factor, so the proportions hold: at scale 2 the middle puff is
    // 4.4 wide and 3.74 high.
    sprite->size = Vec2(p.size, p.size * 0.85f) * scale;
    sprite->color = Color::Hex(0xfdfdffff);
    out.push_back(sprite);
  }
  return out;
}

WellDoneCloud* WellDoneCloud::Create(Transform* parent, const Vec3& localPos) {
  Engine& e = Engine::Current();
  GameObject* go = e.CreateObject("WellDoneCloud", parent);
  go->SetActive(false);  // fields first
  go->transform().setLocalPosition(localPos);
  auto* cloud = go->AddComponent<WellDoneCloud>();
  for (SpriteRenderer* s : AddPuffs(*go)) cloud->rend.emplace_back(s);
  GameObject* label = e.CreateObject("Text", &go->transform());
  label->transform().setLocalPosition({0, 0.05f, -0.05f});
  auto* t = label->AddComponent<TextMesh>();
  t->characterSize = 0.55f;
  t->color = Color::Hex(0xffc53dff);
  cloud->text = t;
  // The burst appears at the cloud itself; particle stays null here, so no burst plays until a
  // template is assigned.
  cloud->particlePos = go;
  go->SetActive(true);  // wakes and puts itself away
  return cloud;
}

void WellDoneCloud::Awake() { gameObject().SetActive(false); }

// Adding -1 with the clamp at zero takes any alpha up to 1 down to 0, hiding puffs and caption
// until Play raises them.
void WellDoneCloud::Start() { SetAlpha(-1); }

void WellDoneCloud::SetAlpha(float delta) {
  for (Ref<SpriteRenderer>& r : rend)
    if (SpriteRenderer* s = r.Get()) s->color.a = std::max(0.f, s->color.a + delta);
  if (TextMesh* t = text.Get()) t->color.a = std::max(0.f, t->color.a + delta);
}

void WellDoneCloud::ShowCloud() {
  gameObject().SetActive(true);
  if (TextMesh* t = text.Get()) t->text = Tr("displays.well_done");
  Ref<WellDoneCloud> self = this;
  Tweens::DelayedCall(0.4f, [self] {
    WellDoneCloud* c = self.Get();
    // The cloud may have been destroyed or deactivated during the delay, so both are checked
    // before routines start on it.
    if (!c || !c->gameObject().activeInHierarchy()) return;
    c->Play("WellCloud");
    c->StartRoutine(c->BurstThenLeave());
    c->StartRoutine(c->CycleText());
  }).SetTarget(this);
}

void WellDoneCloud::Play(const std::string& state) {
  Transform& t = transform();
  // Ends a scale tween still running on this transform, so growing and shrinking do not drive it
  // at once.
  Tweens::Kill(t);
  if (state == "WellCloud") {
    t.setLocalScale(Vec3(0.2f));
    Tweens::Scale(t, 1.f, 0.5f).SetEase(Ease::OutBack);
    for (Ref<SpriteRenderer>& r : rend)
      if (SpriteRenderer* s = r.Get())
        Tweens::To([s] { return s->color.a; }, [s](const float& a) { s->color.a = a; }, 1.f, 0.3f).SetTarget(s);
    if (TextMesh* m = text.Get()) m->color.a = 1;
    return;
  }
  if (state == "WellCloudBeack") {
    Ref<WellDoneCloud> self = this;
    Tweens::Scale(t, 0.f, 0.5f).SetEase(Ease::InBack).OnComplete([self] {
      if (WellDoneCloud* c = self.Get()) c->gameObject().SetActive(false);
    });
  }
}

Routine WellDoneCloud::BurstThenLeave() {
  co_await wait(0.5f);
  if (const GameObject* p = particle.Get()) {
    const Vec3 at = particlePos ? particlePos->transform().position() : transform().position();
    if (GameObject* burst = engine().Instantiate(*p, at, QuatIdentity())) burst->SetActive(true);
  }
  co_await wait(7);
  Play("WellCloudBeack");
}

Routine WellDoneCloud::CycleText() {
  co_await wait(0.5f);
  float t = 0;
  for (;;) {
    if (TextMesh* m = text.Get()) m->color = textGradient.Evaluate(t);
    // The gradient position gains 2 per second, so a pass takes about half a second; a 0.02 s
    // frame adds 0.04.
    t += 2 * engine().clock().deltaTime;
    if (t > 1) t = 0;
    co_await endOfFrame();
  }
}

}  // namespace junk
