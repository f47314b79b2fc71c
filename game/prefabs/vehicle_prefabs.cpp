#include "game/prefabs/vehicle_prefabs.h"

#include "engine/camera/camera_rig.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/prefab_util.h"
#include "game/util/collider_events.h"
#include "game/vehicles/scrape_car.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

GameObject* ScrapeCarPrefab(Engine& e, Transform* parent, const json&) {
  GameObject* root = e.CreateObject("ScrapeCar", parent);
  root->setLayer(GameLayers::kActor);
  Transform* rt = &root->transform();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->setMass(300);
  rb->setIsKinematic(true);  // parked and driven in by its moves until it is boarded
  rb->setConstraints(RigidbodyConstraints::FreezeRotation);
  auto* box = root->AddComponent<BoxCollider>();
  box->setSize({1.8f, 1.2f, 2.8f});
  box->setCenter({0, 0.65f, 0});
  box->setEnabled(false);

  // The body bobs on its own node while the engine runs.
  GameObject* bodyNode = e.CreateObject("Body", rt);
  Transform* bt = &bodyNode->transform();
  const MaterialPtr paint = SharedMaterial(e, "assist car", Color::Hex(0xf2c230ff));
  const MaterialPtr dark = SharedMaterial(e, "assist car trim", Color::Hex(0x303238ff));
  Part(e, bt, "Chassis", MeshKind::Box, {0, 0.55f, 0}, {1.7f, 0.5f, 2.7f}, paint);
  Part(e, bt, "Cab", MeshKind::Box, {0, 1.05f, -0.45f}, {1.4f, 0.55f, 1.1f}, paint);
  Part(e, bt, "Blade", MeshKind::Box, {0, 0.45f, 1.55f}, {2.3f, 0.5f, 0.18f}, dark);
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  for (float x : {-0.88f, 0.88f})
    for (float z : {-0.9f, 0.9f}) {
      GameObject* w = Part(e, bt, "Wheel", MeshKind::Cylinder, {x, 0.32f, z}, {0.6f, 0.12f, 0.6f}, tyre);
      w->transform().setLocalEulerAngles({0, 0, 90});
    }
  ParticleSystem* smoke = ExhaustSmoke(e, bt, {0.6f, 0.5f, -1.45f}, {.rate = 6, .lifetime = 0.8f, .speed = 1.f,
                                                                    .size = 0.25f, .grey = 0.5f});

  // The driver, shown while the car is driven.
  GameObject* driver = e.CreateObject("Driver", rt);
  Part(e, &driver->transform(), "Torso", MeshKind::Capsule, {0, 1.45f, -0.45f}, {0.5f, 0.3f, 0.34f},
       SharedMaterial(e, "shirt", Color::Hex(0x2f7fd8ff)));
  Part(e, &driver->transform(), "Head", MeshKind::Sphere, {0, 1.95f, -0.45f}, {0.36f, 0.38f, 0.36f},
       SharedMaterial(e, "skin", Color::Hex(0xf5c7a0ff)));
  driver->SetActive(false);

  // The scraping front: wide and tall enough to sweep a wreck's side.
  GameObject* front = e.CreateObject("Front", rt);
  front->setLayer(GameLayers::kTool);
  front->transform().setLocalPosition({0, 0, 1.9f});
  auto* frontCol = front->AddComponent<BoxCollider>();
  frontCol->setIsTrigger(true);
  frontCol->setSize({2.6f, 6.f, 1.2f});
  frontCol->setCenter({0, 2.2f, 0});
  auto* relay = front->AddComponent<ColliderEvents>();

  // The bed: picks up the loose frags the car drives over and holds the load.
  GameObject* bed = e.CreateObject("Bed", rt);
  bed->setLayer(GameLayers::kActor);
  bed->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* pick = bed->AddComponent<BoxCollider>();
  pick->setIsTrigger(true);
  pick->setSize({3.2f, 2.f, 4.f});
  pick->setCenter({0, 0.8f, 0});
  pick->setEnabled(false);
  GameObject* container = e.CreateObject("Container", &bed->transform());
  container->transform().setLocalPosition({0, 0.85f, 0.5f});
  auto* storage = bed->AddComponent<ScrapeCarStorage>();
  storage->container = container;
  storage->fragHeight = 0.05f;

  auto* car = root->AddComponent<ScrapeCar>();
  car->rBody = rb;
  car->body = bt;
  car->fx_Smoke = smoke;
  car->collEvents_Scrape = relay;
  car->collScrape = frontCol;
  car->collPush = pick;
  car->storage = storage;
  car->playerModel = driver;
  return root;
}

GameObject* Label(Engine& e, Transform* parent, const char* name, const char* id, Vec3 at, Color c, float size) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().setLocalPosition(at);
  auto* t = go->AddComponent<TextMesh>();
  Localize(t, id);
  t->color = c;
  t->characterSize = size;
  return go;
}

GameObject* ScrapeCarRVPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const Vec3 startOffset = bounds.Within("startOffset", Vec3(0, 0, 14), -60.f, 60.f);
  if (!bounds.ok()) return nullptr;
  GameObject* root = e.CreateObject("ScrapeCarRV", parent);
  Transform* rt = &root->transform();
  GameObject* spot = e.CreateObject("CarDefaultPos", rt);
  // A painted parking bay.
  Part(e, rt, "Bay", MeshKind::Box, {0, 0.01f, 0}, {2.6f, 0.02f, 3.8f}, SharedMaterial(e, "parking bay", Color::Hex(0xe8e2d0ff)),
       false);

  // The boarding zone beside the bay: a flat disc the player walks onto.
  GameObject* zone = e.CreateObject("TakeCarZone", rt);
  zone->setLayer(GameLayers::kZone);
  zone->transform().setLocalPosition({-3.2f, 0, 0});
  Part(e, &zone->transform(), "Disc", MeshKind::Cylinder, {0, 0.05f, 0}, {3.f, 0.05f, 3.f},
       SharedMaterial(e, "assist zone", Color::Hex(0x4fd06cff)), false);
  auto* zoneCol = zone->AddComponent<BoxCollider>();
  zoneCol->setIsTrigger(true);
  zoneCol->setSize({3.f, 4.f, 3.f});
  zoneCol->setCenter({0, 2.f, 0});
  GameObject* aura = e.CreateObject("Aura", rt);
  aura->transform().setLocalPosition({-3.2f, 0.03f, 0});
  auto* auraSprite = aura->AddComponent<SpriteRenderer>();
  auraSprite->size = {4.2f, 4.2f};
  auraSprite->color = Color(0.3f, 0.9f, 0.45f, 0.f);

  auto* st = root->AddComponent<ScrapeCarRV>();
  st->carDefaultPos = spot;
  st->carStartPos = startOffset;
  st->takeCarZone = zoneCol;
  st->botAura = auraSprite;
  st->PopUpText = Label(e, rt, "PopUpText", "world.assist_car", {-3.2f, 3.f, 0}, Color::Hex(0xfff2a8ff), 0.6f);
  st->FreeImage = Label(e, rt, "FreeImage", "world.assist_car.free", {-3.2f, 2.2f, 0}, Color::Hex(0x6cf08aff), 0.5f);
  GameObject* icon = Part(e, rt, "RVIcon", MeshKind::Box, {-2.1f, 2.2f, 0}, {0.4f, 0.3f, 0.05f},
                          SharedMaterial(e, "video icon", Color::Hex(0xe5484dff)), false);
  st->RVIcon = icon;

  // The first car ever is shown from above the bay.
  GameObject* shot = e.CreateObject("CarShowCamera", rt);
  auto* cam = shot->AddComponent<VirtualCamera>();
  cam->priority = CameraController::kInactivePriority;
  cam->binding = VirtualCamera::Binding::WorldSpace;
  cam->followOffset = Vec3(6, 9, -9);
  cam->fieldOfView = 50;
  cam->SetFollow(&spot->transform());
  cam->SetLookAt(&spot->transform());
  st->carShowCamera = cam;
  return root;
}

}  // namespace

void RegisterVehiclePrefabs(Engine& e) {
  e.RegisterPrefab("ScrapeCar", [&e](Transform* parent, const json& p) { return ScrapeCarPrefab(e, parent, p); });
  e.RegisterPrefab("ScrapeCarRV", [&e](Transform* parent, const json& p) { return ScrapeCarRVPrefab(e, parent, p); });
}

}  // namespace junk::prefabs
