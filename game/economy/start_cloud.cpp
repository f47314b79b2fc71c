/*
 * Builds a small two-line cloud above a trigger zone, shows it when the player steps in and
 * removes it when the player's storage begins a drop. Create wires the parts while the object is
 * inactive, and Start makes them transparent and fills in the text. The trigger then fades the
 * cloud in and listens to the storage, whose next drop fades it out and destroys the whole object.
 */
#include "game/economy/start_cloud.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/layers.h"
#include "game/core/strings.h"
#include "game/player/player.h"
#include "game/storage/frag_storage.h"
#include "game/ui/well_done_cloud.h"

namespace junk {

StartCloud* StartCloud::Create(Transform* parent, const Vec3& localPos, float height) {
  Engine& e = Engine::Current();
  GameObject* go = e.CreateObject("StartCloud", parent);
  go->SetActive(false);  // fields first
  go->setLayer(GameLayers::kZone);
  go->transform().setLocalPosition(localPos);
  auto* zone = go->AddComponent<BoxCollider>();
  zone->setIsTrigger(true);
  // With its centre at 1.5 and a height of 3, the box reaches from the object's origin up to 3.
  zone->setSize({9, 3, 9});
  zone->setCenter({0, 1.5f, 0});
  auto* c = go->AddComponent<StartCloud>();
  GameObject* puffs = e.CreateObject("Cloud", &go->transform());
  puffs->transform().setLocalPosition({0, height, 0});
  puffs->transform().setLocalScale(Vec3(0.2f));
  // A small cloud of puffs over the stall, just big enough to hold its two lines.
  for (SpriteRenderer* s : WellDoneCloud::AddPuffs(*puffs, 0.8f)) c->rend.emplace_back(s);
  auto line = [&](const char* name, float y) {
    GameObject* l = e.CreateObject(name, puffs ? &puffs->transform() : nullptr);
    l->transform().setLocalPosition({0, y, -0.05f});
    auto* t = l->AddComponent<TextMesh>();
    t->characterSize = 0.34f;
    t->color = Color::Hex(0x2d6cdfff);
    return t;
  };
  c->text_1 = line("Text_1", 0.24f);
  c->text_2 = line("Text_2", -0.2f);
  c->cloud = puffs;
  go->SetActive(true);
  return c;
}

void StartCloud::Start() {
  gameObject().SetActive(true);
  // Taking 1 off an alpha that is at most 1 leaves 0, so nothing shows until Play fades it in.
  for (Ref<SpriteRenderer>& r : rend)
    if (SpriteRenderer* s = r.Get()) s->color.a = std::max(0.f, s->color.a - 1);
  for (Ref<TextMesh>* t : {&text_1, &text_2})
    if (TextMesh* m = t->Get()) m->color.a = std::max(0.f, m->color.a - 1);
  if (TextMesh* t = text_1.Get()) t->text = Tr("displays.start_cloud_1");
  if (TextMesh* t = text_2.Get()) t->text = Tr("displays.start_cloud_2");
}

// "StartCloud" shows the cloud; any other state hides it. The scale tween still running is killed
// first, so that two don't pull on the same transform.
void StartCloud::Play(const char* state) {
  GameObject* c = cloud.Get();
  if (!c) return;
  Transform& t = c->transform();
  Tweens::Kill(t);
  const bool up = std::string_view(state) == "StartCloud";
  Tweens::Scale(t, up ? 1.f : 0.f, up ? 0.5f : 0.6f).SetEase(up ? Ease::OutBack : Ease::InBack);
  const float alpha = up ? 1.f : 0.f;
  for (Ref<SpriteRenderer>& r : rend)
    if (SpriteRenderer* s = r.Get())
      Tweens::To([s] { return s->color.a; }, [s](const float& a) { s->color.a = a; }, alpha, 0.4f).SetTarget(s);
  for (Ref<TextMesh>* tm : {&text_1, &text_2})
    if (TextMesh* m = tm->Get())
      Tweens::To([m] { return m->color.a; }, [m](const float& a) { m->color.a = a; }, alpha, 0.4f).SetTarget(m);
}

void StartCloud::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // isActive is never cleared, so coming back into the zone doesn't replay the entrance.
  if (!isActive) {
    Play("StartCloud");
    isActive = true;
  }
  if (!playerStorage)
    if (auto* holder = other.gameObject().GetComponent<IStorageHolder>()) playerStorage = holder->Storage();
  // Every entry stores its subscription in the same dropConn_, so the newest takes the place of
  // the one before.
  if (FragStorage* s = playerStorage.Get())
    dropConn_ = s->DropAnimStarted.Subscribe([this](int) { OnFirstDrop(); });
}

void StartCloud::OnFirstDrop() {
  Play("StartCloudBeack");
  // The longest hiding tween takes 0.6 s, so the 1 s delay lets it finish before the object goes.
  engine().Destroy(&gameObject(), 1);
  dropConn_.Disconnect();
}

}  // namespace junk
