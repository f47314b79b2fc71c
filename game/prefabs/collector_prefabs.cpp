// The collectors' objects: the pile's slots, the sweeping box, the camera shot that watches
// the sweep and the pile's label.
#include "game/prefabs/collector_prefabs.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/camera/camera_rig.h"
#include "engine/core/random.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/collectors/collector_left_frags.h"
#include "game/collectors/magnet_collector.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/core/strings.h"
#include "game/prefabs/prefab_util.h"
#include "game/util/trigger_zone.h"
#include "game/player/look_at_camera.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

constexpr float kMaxSweep = 1000.f;
constexpr int kMaxSlots = 200;

/// The pile's slots as a heap of scrap: spread over a round patch, higher towards the middle,
/// each turned and tipped its own way (a settled frag lies as its slot does), so the pile reads
/// as thrown together rather than laid out. The same count always makes the same heap.
void Slots(Engine& e, Transform* pile, int count) {
  Rng heap(static_cast<uint64_t>(count) * 2654435761u + 17);
  const float radius = 0.28f * std::sqrt(static_cast<float>(count)) + 0.2f;
  const float peak = std::min(1.6f, 0.25f + radius * 0.45f);
  for (int i = 0; i < count; ++i) {
    // Sunflower order from the middle out: the first frags make the top of the heap.
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = radius * std::sqrt(f), a = 2.39996f * static_cast<float>(i);
    const float y = 0.12f + peak * (1 - std::sqrt(f)) + heap.Range(-0.05f, 0.05f);
    GameObject* slot = e.CreateObject("Slot", pile);
    slot->transform().setLocalPosition({r * std::cos(a), y, r * std::sin(a)});
    slot->transform().setLocalEulerAngles({heap.Range(-28.f, 28.f), heap.Range(0.f, 360.f), heap.Range(-28.f, 28.f)});
  }
}

/// What both collectors share; null (and nothing made) when a parameter is out of bounds.
template <typename T>
T* Collector(Engine& e, Transform* parent, const json& p, const char* name, const char* labelId, bool onlyBroken) {
  ParamBounds bounds(p);
  const Vec3 from = bounds.Within("sweepFrom", Vec3(0, 1, -35), -kMaxSweep, kMaxSweep);
  const Vec3 to = bounds.Within("sweepTo", Vec3(0, 1, 35), -kMaxSweep, kMaxSweep);
  const Vec3 size = bounds.Within("sweepSize", Vec3(70, 3, 3), 0.1f, kMaxSweep);
  const int slots = bounds.Within<int>("slots", 35, 1, kMaxSlots);
  if (!bounds.ok()) return nullptr;

  GameObject* go = e.CreateObject(name, parent);
  T* c = go->AddComponent<T>();
  Transform* root = &go->transform();

  GameObject* pile = e.CreateObject("CollectPos", root);
  Slots(e, &pile->transform(), slots);
  c->collectPos = pile;

  GameObject* trigger = e.CreateObject("Trigger", root);
  trigger->setLayer(GameLayers::kActor);
  trigger->transform().setLocalPosition(from);
  trigger->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* box = trigger->AddComponent<BoxCollider>();
  box->setIsTrigger(true);
  box->setSize(size);
  auto* sweep = trigger->AddComponent<FragsCollectorTrigger>();
  sweep->myCollider = box;
  sweep->takeOnlyBrokenFrags = onlyBroken;
  sweep->fragsCollector = c;
  trigger->SetActive(false);
  c->myTrigger = trigger;
  GameObject* end = e.CreateObject("TriggerEndPos", root);
  end->transform().setLocalPosition(to);
  c->triggerEndPos = end;

  // The shot rises over the pile while it watches the sweep come in.
  GameObject* camObj = e.CreateObject("CollectorShot", root);
  camObj->transform().setLocalPosition({0, 16, -16});
  auto* cam = camObj->AddComponent<VirtualCamera>();
  cam->priority = 9;
  cam->fieldOfView = 55;
  cam->SetLookAt(&pile->transform());
  c->virtualCamera = cam;
  GameObject* camEnd = e.CreateObject("CameraEndPos", root);
  camEnd->transform().setLocalPosition({0, 11, -9});
  c->cameraEndPos = camEnd;

  GameObject* label = e.CreateObject("PopUpText", root);
  label->transform().setLocalPosition({0, 3.f, 0});
  auto* text = label->AddComponent<TextMesh>();
  if (e.Get<Strings>().Has(labelId)) Localize(text, labelId);
  else text->text = labelId;
  text->color = Color::Hex(0xffd34aff);
  label->SetActive(false);
  LookAtCamera::Apply(*label);
  c->popUpText = label;
  return c;
}

GameObject* Magnet(Engine& e, Transform* parent, const json& p) {
  MagnetCollector* m = Collector<MagnetCollector>(e, parent, p, "MagnetCollector", "collectors.magnet", true);
  if (!m) return nullptr;
  m->freeUse = Param<bool>(p, "free", false);
  return &m->gameObject();
}

GameObject* LeftFrags(Engine& e, Transform* parent, const json& p) {
  CollectorLeftFrags* c = Collector<CollectorLeftFrags>(e, parent, p, "CollectorLeftFrags", "collectors.left", false);
  if (!c) return nullptr;
  GameObject* money = e.CreateObject("MoneySpownPos", &c->transform());
  money->transform().setLocalPosition({0, 0, 3});
  c->moneySpownPos = money;
  // Look-alike frags for a pile rebuilt after a restart, kept under an inactive holder.
  GameObject* looks = e.CreateObject("Looks", &c->transform());
  looks->SetActive(false);
  const Color tints[] = {Color::Hex(0xc0663aff), Color::Hex(0x3f7fb8ff), Color::Hex(0x6b8e4eff),
                         Color::Hex(0x9a9a9aff), Color::Hex(0xb89a3fff)};
  for (int i = 0; i < CollectorLeftFrags::kGroupModels; ++i) {
    const float w = 0.45f + 0.05f * static_cast<float>(i % 4);
    Part(e, &looks->transform(), "Look", MeshKind::Box, Vec3(0), {w, 0.08f, 0.4f},
         SharedMaterial(e, "left frag", tints[i % 5]));
  }
  c->fragsParentForSave.push_back(looks);
  // Walking into the pile offers its money.
  GameObject* zoneObj = e.CreateObject("BunchZone", &c->transform());
  zoneObj->setLayer(GameLayers::kZone);
  auto* zoneBox = zoneObj->AddComponent<BoxCollider>();
  zoneBox->setIsTrigger(true);
  zoneBox->setSize({4, 3, 4});
  auto* zone = zoneObj->AddComponent<TriggerZone>();
  zone->filterTag = "Player";
  Ref<CollectorLeftFrags> self = c;
  zone->OnTrigEnter.push_back([self] {
    if (self) self->OnPlayerEnterBunch();
  });
  // The renovation start shows the pile.
  c->gameObject().SetActive(false);
  return &c->gameObject();
}

}  // namespace

void RegisterCollectorPrefabs(Engine& e) {
  e.RegisterPrefab("MagnetCollector", [&e](Transform* parent, const json& p) { return Magnet(e, parent, p); });
  e.RegisterPrefab("CollectorLeftFrags", [&e](Transform* parent, const json& p) { return LeftFrags(e, parent, p); });
}

}  // namespace junk::prefabs
