/*
 * Builds the drivable scrape car and the station where the player boards it. Both are assembled
 * from primitive parts, triggers and child nodes, and a gameplay component on the root then
 * receives references to the pieces it drives. ScrapeCarPrefab separates the visible body, the
 * driver, the scraping front and the load bed, so each can be moved or switched alone.
 * ScrapeCarRVPrefab lays out the parking bay, the boarding zone, its labels and a camera shot, but
 * does not create a car itself. Distances are local to each root, with the front of the car
 * towards +z.
 */
#include "game/prefabs/vehicle_prefabs.h"

#include "engine/camera/camera_rig.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/character_prefab.h"
#include "game/prefabs/prefab_util.h"
#include "game/util/collider_events.h"
#include "game/vehicles/scrape_car.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

// Body, Driver, Front and Bed are siblings under the root. Only what hangs from Body follows its
// bobbing; the driver and the triggers keep still relative to the root.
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
  // Starts disabled, like the bed's pickup box below, so a parked car neither blocks through it
  // nor collects frags.
  box->setEnabled(false);

  // The body bobs on its own node while the engine runs.
  GameObject* bodyNode = e.CreateObject("Body", rt);
  Transform* bt = &bodyNode->transform();
  // A little yellow dozer-buggy: an open tub with a roll cage, a toothed blade in front, big
  // tyres with hubs, lamps, a beacon on the cage.
  const MaterialPtr paint = SharedMaterial(e, "assist car", Color::Hex(0xf2c230ff));
  const MaterialPtr dark = SharedMaterial(e, "assist car trim", Color::Hex(0x303238ff));
  const MaterialPtr steel = SharedMaterial(e, "assist car steel", Color::Hex(0x9aa0a8ff));
  const MaterialPtr glass = SharedMaterial(e, "assist car glass", Color::Hex(0x9fd3f0ff));
  Part(e, bt, "Chassis", MeshKind::Box, {0, 0.55f, 0}, {1.7f, 0.5f, 2.7f}, paint);
  Part(e, bt, "Skirt", MeshKind::Box, {0, 0.32f, 0}, {1.6f, 0.1f, 2.6f}, dark);
  Part(e, bt, "Bonnet", MeshKind::Box, {0, 0.88f, 0.75f}, {1.5f, 0.22f, 1.0f}, paint);
  Part(e, bt, "Grille", MeshKind::Box, {0, 0.62f, 1.36f}, {1.0f, 0.28f, 0.04f}, dark, false);
  GameObject* screen = Part(e, bt, "Windscreen", MeshKind::Box, {0, 1.25f, 0.18f}, {1.3f, 0.5f, 0.04f}, glass, false);
  screen->transform().setLocalEulerAngles({-15, 0, 0});
  // The roll cage over the seat.
  for (float x : {-0.68f, 0.68f}) {
    // Both posts start at 0.8, but the rear one ends at 1.9 and the front one at 1.8, so the two
    // cross bars below have different heights as well.
    Part(e, bt, "CagePost", MeshKind::Box, {x, 1.35f, -0.95f}, {0.07f, 1.1f, 0.07f}, dark);
    Part(e, bt, "CagePost", MeshKind::Box, {x, 1.3f, 0.15f}, {0.07f, 1.0f, 0.07f}, dark);
    Part(e, bt, "CageTop", MeshKind::Box, {x, 1.88f, -0.4f}, {0.07f, 0.07f, 1.2f}, dark);
  }
  Part(e, bt, "CageBar", MeshKind::Box, {0, 1.88f, -0.95f}, {1.43f, 0.07f, 0.07f}, dark);
  Part(e, bt, "CageBar", MeshKind::Box, {0, 1.8f, 0.15f}, {1.43f, 0.07f, 0.07f}, dark);
  Part(e, bt, "Seat", MeshKind::Box, {0, 0.95f, -0.55f}, {0.6f, 0.3f, 0.5f}, dark);
  GameObject* beacon = Part(e, bt, "Beacon", MeshKind::Cylinder, {0, 1.98f, -0.95f}, {0.2f, 0.08f, 0.2f},
                            SharedMaterial(e, "assist car beacon", Color::Hex(0xff8a1eff)), false);
  // The glow is set on this renderer and not on the shared material.
  beacon->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.6f, 0.3f, 0.05f, 1));
  // The blade on its arms, with teeth along its foot.
  Part(e, bt, "Blade", MeshKind::Box, {0, 0.45f, 1.55f}, {2.3f, 0.5f, 0.18f}, dark);
  Part(e, bt, "BladeEdge", MeshKind::Box, {0, 0.22f, 1.62f}, {2.32f, 0.06f, 0.12f}, steel, false);
  // The seven teeth are spaced evenly about the middle: i = 0 gives x = -0.96, i = 3 gives 0 and i
  // = 6 gives 0.96, all inside the blade's half width of 1.15.
  for (int i = 0; i < 7; ++i)
    Part(e, bt, "Tooth", MeshKind::Box, {-0.96f + 0.32f * static_cast<float>(i), 0.18f, 1.7f}, {0.12f, 0.12f, 0.14f},
         steel, false);
  for (float x : {-0.5f, 0.5f}) Part(e, bt, "BladeArm", MeshKind::Box, {x, 0.45f, 1.42f}, {0.1f, 0.12f, 0.3f}, dark, false);
  const MaterialPtr lamp = SharedMaterial(e, "assist car lamp", Color::Hex(0xfff3c4ff));
  for (float x : {-0.6f, 0.6f}) {
    GameObject* l = Part(e, bt, "Headlight", MeshKind::Box, {x, 0.9f, 1.26f}, {0.26f, 0.14f, 0.04f}, lamp, false);
    l->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.6f, 0.55f, 0.3f, 1));
  }
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  const MaterialPtr hub = SharedMaterial(e, "assist car hub", Color::Hex(0x5b6372ff));
  for (float x : {-0.88f, 0.88f})
    for (float z : {-0.9f, 0.9f}) {
      // The centre height of 0.34 is half the 0.68 diameter, so the tyre just touches the ground.
      // Resize both together.
      GameObject* w = Part(e, bt, "Wheel", MeshKind::Cylinder, {x, 0.34f, z}, {0.68f, 0.14f, 0.68f}, tyre);
      w->transform().setLocalEulerAngles({0, 0, 90});
      // Scaling x instead of adding to it moves the hub outwards on both sides: 0.88 becomes about
      // 1.03 and -0.88 becomes -1.03.
      GameObject* h = Part(e, bt, "Hub", MeshKind::Cylinder, {x * 1.17f, 0.34f, z}, {0.32f, 0.02f, 0.32f}, hub, false);
      h->transform().setLocalEulerAngles({0, 0, 90});
    }
  // Placed just behind the chassis, whose rear edge is at z = -1.35, and parented to the body so
  // that it bobs along.
  ParticleSystem* smoke = ExhaustSmoke(e, bt, {0.6f, 0.5f, -1.45f}, {.rate = 6, .lifetime = 0.8f, .speed = 1.f,
                                                                    .size = 0.25f, .grey = 0.5f});

  // The driver in the seat, shown while the car is driven: a worker's body from the hips up
  // above the tub.
  GameObject* driver = e.CreateObject("Driver", rt);
  GameObject* figure = CharacterModel(e, &driver->transform(), "Figure");
  // The seat offset is on the figure, so the Driver node stays at the car's origin and works
  // purely as a switch for showing it.
  figure->transform().setLocalPosition({0, 0.2f, -0.55f});
  driver->SetActive(false);

  // The scraping front: wide and tall enough to sweep a wreck's side.
  GameObject* front = e.CreateObject("Front", rt);
  front->setLayer(GameLayers::kTool);
  front->transform().setLocalPosition({0, 0, 1.9f});
  auto* frontCol = front->AddComponent<BoxCollider>();
  frontCol->setIsTrigger(true);
  // With the node at z = 1.9 the box covers z from 1.3 to 2.5, which takes in the blade and
  // reaches past its teeth. With the centre below it spans heights from -0.8 to 5.2.
  frontCol->setSize({2.6f, 6.f, 1.2f});
  frontCol->setCenter({0, 2.2f, 0});
  auto* relay = front->AddComponent<ColliderEvents>();

  // The bed: picks up the loose frags the car drives over and holds the load.
  GameObject* bed = e.CreateObject("Bed", rt);
  bed->setLayer(GameLayers::kActor);
  // A body of its own keeps the pickup trigger apart from the root's Rigidbody and its contacts.
  bed->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* pick = bed->AddComponent<BoxCollider>();
  pick->setIsTrigger(true);
  // Wider than the 1.7 unit chassis by 0.75 on each side, so frags beside the car are picked up
  // too.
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
  // This is the bed's pickup trigger, not the solid box on the root.
  car->collPush = pick;
  car->storage = storage;
  car->playerModel = driver;
  return root;
}

// `id` is a localization string id, while `name` only names the object.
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
  // Each component must lie between -60 and 60. The check comes before the root is created, so a
  // refusal leaves nothing in the scene.
  const Vec3 startOffset = bounds.Within("startOffset", Vec3(0, 0, 14), -60.f, 60.f);
  if (!bounds.ok()) return nullptr;
  GameObject* root = e.CreateObject("ScrapeCarRV", parent);
  Transform* rt = &root->transform();
  // Stays at the root's origin, the middle of the bay. It serves both as the car's parking place
  // and as the target of the camera shot.
  GameObject* spot = e.CreateObject("CarDefaultPos", rt);
  // A painted parking bay.
  // A painted parking bay on a patch of tarmac, and a post with the station's board.
  Part(e, rt, "Bay", MeshKind::Box, {0, 0.01f, 0}, {2.8f, 0.02f, 4.0f}, SharedMaterial(e, "parking tarmac", Color::Hex(0x55585cff)),
       false);
  const MaterialPtr line = SharedMaterial(e, "parking bay", Color::Hex(0xf2ede0ff));
  // The tarmac's top is at 0.02 and the lines' top at 0.035. That small step keeps the two
  // surfaces from flickering through each other.
  for (float x : {-1.3f, 1.3f}) Part(e, rt, "BayLine", MeshKind::Box, {x, 0.025f, 0}, {0.12f, 0.02f, 3.9f}, line, false);
  Part(e, rt, "BayLine", MeshKind::Box, {0, 0.025f, -1.9f}, {2.72f, 0.02f, 0.12f}, line, false);
  // The sign of x mirrors the pair: -0.5 gives a strip at -0.45 turned by -30 degrees, 0.5 one at
  // 0.45 turned by 30.
  for (float x : {-0.5f, 0.5f})
    Part(e, rt, "Chevron", MeshKind::Box, {x * 0.9f, 0.025f, 0.6f}, {0.12f, 0.02f, 1.0f}, SharedMaterial(e, "parking chevron", Color::Hex(0xf2c230ff)), false)
        ->transform()
        .setLocalEulerAngles({0, x * 60.f, 0});
  const MaterialPtr pole = SharedMaterial(e, "assist post", Color::Hex(0x303238ff));
  Part(e, rt, "SignPost", MeshKind::Cylinder, {1.75f, 1.1f, -1.7f}, {0.1f, 1.1f, 0.1f}, pole);
  // Uses the same material name and colour as the car's paint; change the two together.
  Part(e, rt, "SignBoard", MeshKind::Box, {1.75f, 2.2f, -1.7f}, {0.8f, 0.6f, 0.06f}, SharedMaterial(e, "assist car", Color::Hex(0xf2c230ff)));
  Part(e, rt, "SignMark", MeshKind::Box, {1.75f, 2.2f, -1.74f}, {0.5f, 0.12f, 0.02f}, pole, false);

  // The boarding zone beside the bay: a flat disc the player walks onto.
  GameObject* zone = e.CreateObject("TakeCarZone", rt);
  zone->setLayer(GameLayers::kZone);
  zone->transform().setLocalPosition({-3.2f, 0, 0});
  Part(e, &zone->transform(), "Disc", MeshKind::Cylinder, {0, 0.05f, 0}, {3.f, 0.05f, 3.f},
       SharedMaterial(e, "assist zone", Color::Hex(0x4fd06cff)), false);
  auto* zoneCol = zone->AddComponent<BoxCollider>();
  zoneCol->setIsTrigger(true);
  // Spans x from -4.7 to -1.7, clear of the bay's edge at -1.4, so standing in the bay doesn't
  // count as boarding. The box is square, so its corners reach slightly beyond the round disc.
  zoneCol->setSize({3.f, 4.f, 3.f});
  zoneCol->setCenter({0, 2.f, 0});
  GameObject* aura = e.CreateObject("Aura", rt);
  // Hangs from the root and repeats the zone's offset, as the labels do, so moving the zone means
  // moving these too.
  aura->transform().setLocalPosition({-3.2f, 0.03f, 0});
  auto* auraSprite = aura->AddComponent<SpriteRenderer>();
  auraSprite->size = {4.2f, 4.2f};
  // Alpha is 0, so the aura is invisible until something raises it.
  auraSprite->color = Color(0.3f, 0.9f, 0.45f, 0.f);

  auto* st = root->AddComponent<ScrapeCarRV>();
  st->carDefaultPos = spot;
  // Passed on as the plain offset from the parameters, without adding the station's position.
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
  // Keeps this camera from taking over the view until its priority is raised.
  cam->priority = CameraController::kInactivePriority;
  cam->binding = VirtualCamera::Binding::WorldSpace;
  // With the world space binding this offset doesn't turn with the station: the shot comes from
  // the same compass direction however the bay is rotated.
  cam->followOffset = Vec3(6, 9, -9);
  cam->fieldOfView = 50;
  cam->SetFollow(&spot->transform());
  cam->SetLookAt(&spot->transform());
  st->carShowCamera = cam;
  return root;
}

}  // namespace

// The factories hold the engine by reference, so it must outlive them.
void RegisterVehiclePrefabs(Engine& e) {
  e.RegisterPrefab("ScrapeCar", [&e](Transform* parent, const json& p) { return ScrapeCarPrefab(e, parent, p); });
  e.RegisterPrefab("ScrapeCarRV", [&e](Transform* parent, const json& p) { return ScrapeCarRVPrefab(e, parent, p); });
}

}  // namespace junk::prefabs
