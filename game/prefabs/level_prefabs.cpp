#include "game/prefabs/level_prefabs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/camera/camera_rig.h"
#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/gfx/light.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/store/files.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/core/strings.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "game/economy/gem.h"
#include "game/economy/merchant.h"
#include "game/economy/merchant_storage.h"
#include "game/economy/money3d.h"
#include "game/economy/speed_booster.h"
#include "game/economy/start_cloud.h"
#include "game/economy/upgrade_zone.h"
#include "game/levels/truck.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/cart_prefabs.h"
#include "game/prefabs/character_prefab.h"
#include "game/prefabs/collector_prefabs.h"
#include "game/prefabs/decoration_prefabs.h"
#include "game/prefabs/furniture_prefabs.h"
#include "game/prefabs/house_prefabs.h"
#include "game/prefabs/look_prefabs.h"
#include "game/prefabs/renovation_prefabs.h"
#include "game/prefabs/tutorial_prefabs.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/renovation_car_prefab.h"
#include "game/prefabs/vehicle_prefabs.h"
#include "game/prefabs/yard_prefabs.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/util/rotator.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

// What one entry of a level may ask for. The shipped yards sit far inside (a car of at most
// 134 plates, yards up to 118 m, 24 patches); FragScale's crowding wrecks are ordinary cars.
constexpr float kMaxCarSize = 40;     // m, each of length, width and height
constexpr float kMaxFragSize = 10;    // m
constexpr int kMaxCarPlates = 4000;   // the frags of one junk car, cabin included
constexpr float kMaxYardSize = 1000;  // m, each side of the ground
constexpr int kMaxPatches = 1000;
constexpr float kMaxJunkSize = 40;    // m
constexpr size_t kMaxPrices = 1000;   // merchant prices by level
constexpr size_t kMaxLabel = 256;     // bytes of a sign's text

// The plates one side of a car's skin takes along a length, as the skin lays them.
int PlatesAlong(float size, float plate) { return std::max(1, static_cast<int>(std::round(size / plate))); }

// The frags a car of this body (and cabin) gets: the roof and the four sides of each box.
int64_t CarPlates(float len, float wid, float hgt, float s, bool cabin) {
  auto box = [s](float x, float y, float z) {
    const int64_t nx = PlatesAlong(x, s), ny = PlatesAlong(y, s), nz = PlatesAlong(z, s);
    return nx * nz + ny * 2 * (nx + nz);
  };
  return box(len, hgt, wid) + (cabin ? box(len / 2, hgt * 0.8f, wid - s) : 0);
}

// A staged view, waiting below the follow shot until the game switches it on.
VirtualCamera* Shot(Engine& e, Transform* parent, const char* name, Transform* subject, const Vec3& offset,
                    VirtualCamera::Binding binding) {
  GameObject* go = e.CreateObject(name, parent);
  auto* v = go->AddComponent<VirtualCamera>();
  v->priority = CameraController::kInactivePriority;
  v->binding = binding;
  v->followOffset = offset;
  v->fieldOfView = 50;
  v->SetFollow(subject);
  v->SetLookAt(subject);
  return v;
}

/// A camera shot placed in a level: where it looks and what it follows are other objects of
/// the scene ("follow", "lookAt": references), its offset in world axes or, with "binding":
/// "target", in the followed object's own axes.
GameObject* CameraShot(Engine& e, Transform* parent, const json& p) {
  GameObject* go = e.CreateObject("CameraShot", parent);
  auto* v = go->AddComponent<VirtualCamera>();
  v->priority = Param<int>(p, "priority", CameraController::kInactivePriority);
  v->followOffset = ParamVec3(p, "offset", v->followOffset);
  v->fieldOfView = Param<float>(p, "fov", 50.f);
  v->binding = Param<std::string>(p, "binding", "world") == "target" ? VirtualCamera::Binding::LockToTarget
                                                                     : VirtualCamera::Binding::WorldSpace;
  Ref<VirtualCamera> shot = v;
  ContentScenes::Link(p, "follow", [shot](GameObject& target) -> std::string {
    if (shot) shot->SetFollow(&target.transform());
    return "";
  });
  ContentScenes::Link(p, "lookAt", [shot](GameObject& target) -> std::string {
    if (shot) shot->SetLookAt(&target.transform());
    return "";
  });
  return go;
}

GameObject* Ground(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const Vec3 size = bounds.Within("size", Vec3(80, 1, 80), 0.01f, kMaxYardSize);
  // The ground's shader draws its own damp patches; boxes of a darker sand are for a scene that asks.
  const int n = bounds.Within<int>("patches", 0, 0, kMaxPatches);
  if (!bounds.ok()) return nullptr;
  GameObject* g = e.CreateObject("Ground", parent);
  g->setLayer(GameLayers::kGround);
  // The ground and its patches are drawn with the sand's pattern (gravel, tracks, stains).
  const MaterialPtr groundMat = SharedMaterial(e, "ground", ParamColor(p, "color", Color::Hex(0xb9a88aff)));
  groundMat->SetFloat(kGroundProperty, 1);
  GameObject* slab = Part(e, &g->transform(), "Slab", MeshKind::Box, {0, -size.y / 2, 0}, size, groundMat, false);
  slab->setLayer(GameLayers::kGround);
  slab->AddComponent<BoxCollider>();
  // A fence of corrugated sheets between posts around the yard keeps everyone in; each side's
  // collider is one plain box.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 ? 1.f : -1.f;
    Vec3 at = alongX ? Vec3(0, 0.6f, sign * size.z / 2) : Vec3(sign * size.x / 2, 0.6f, 0);
    Vec3 extent = alongX ? Vec3(size.x + 1, 1.2f, 0.8f) : Vec3(0.8f, 1.2f, size.z + 1);
    GameObject* wall = e.CreateObject("Fence", &g->transform());
    wall->transform().setLocalPosition(at);
    wall->transform().setLocalScale(extent);
    wall->setLayer(GameLayers::kGround);
    wall->AddComponent<BoxCollider>();
    GameObject* sheets = FenceSide(e, &g->transform(), (alongX ? size.x : size.z) + 0.8f);
    sheets->transform().setLocalPosition({at.x, 0, at.z});
    sheets->transform().setLocalEulerAngles({0, alongX ? 0.f : 90.f, 0});
  }
  // Darker patches where a scene asks for them.
  Rng patches(Param<uint64_t>(p, "seed", 7));
  const MaterialPtr patchMat = SharedMaterial(e, "ground patch", ParamColor(p, "patchColor", Color::Hex(0xa8967aff)));
  patchMat->SetFloat(kGroundProperty, 1);
  for (int i = 0; i < n; ++i) {
    Vec3 at(patches.Range(-size.x * 0.45f, size.x * 0.45f), 0.01f, patches.Range(-size.z * 0.45f, size.z * 0.45f));
    float s = patches.Range(2.f, 6.f);
    Part(e, &g->transform(), "Patch", MeshKind::Box, at, {s, 0.02f, s * patches.Range(0.5f, 1.5f)}, patchMat, false);
  }
  return g;
}

// A frag: a small box on a junk car, carried by a kinematic body until it is scraped off.
GameObject* MakeFrag(Engine& e, Transform* parent, int id, const Vec3& localPos, float size, const MaterialPtr& mat) {
  GameObject* f = e.CreateObject("Frag", parent);
  f->setTag(FragTags::kGround);
  f->setLayer(GameLayers::kStoneFrag);
  f->transform().setLocalPosition(localPos);
  f->transform().setLocalScale(Vec3(size));
  auto* r = f->AddComponent<MeshRenderer>(MeshKind::Box, mat);
  r->castShadows = false;
  f->AddComponent<BoxCollider>();
  auto* rb = f->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  rb->setMass(0.2f);
  f->AddComponent<Frag>()->ID = id;
  return f;
}

GameObject* FragPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const float size = bounds.Within("size", 0.5f, 0.01f, kMaxFragSize);
  if (!bounds.ok()) return nullptr;
  return MakeFrag(e, parent, Param<int>(p, "id", 0), Vec3(0), size,
                  SharedMaterial(e, "frag", ParamColor(p, "color", Color::Hex(0xc0663aff))));
}

// Templates a car's frags copy (the round lump, the scrape puff) live under an inactive
// holder, so they never run themselves while their copies come out active.
GameObject* TemplateHolder(Engine& e, Transform* parent) {
  GameObject* holder = e.CreateObject("Templates", parent);
  holder->SetActive(false);
  return holder;
}

GameObject* Puff(Engine& e, Transform* holder) {
  GameObject* fx = e.CreateObject("ScrapePuff", holder);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->burstCount = 6;
  ps->rateOverTime = 0;
  ps->duration = 0.3f;
  ps->startLifetime = 0.5f;
  ps->startSpeed = 2.5f;
  ps->startSize = 0.18f;
  ps->startColor = Color(0.85f, 0.8f, 0.7f, 0.9f);
  ps->endColor = Color(0.85f, 0.8f, 0.7f, 0);
  ps->gravityModifier = 0.3f;
  return fx;
}

/// A junk car: a body of its type ("body", else by its size) under a skin of frags over the top
/// and the sides of its lower box. In a level scene the frags' ids are given as the scene loads
/// (FragIds); a car made by code outside one may number them from "baseId" up.
GameObject* JunkCar(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const float len = bounds.Within("length", 4.f, 0.1f, kMaxCarSize);
  const float wid = bounds.Within("width", 2.f, 0.1f, kMaxCarSize);
  const float hgt = bounds.Within("height", 0.8f, 0.1f, kMaxCarSize);
  const float s = std::max(0.2f, bounds.Within("fragSize", 0.4f, 0.01f, kMaxFragSize));
  const bool cabin = Param<bool>(p, "cabin", false);
  const int64_t plates = CarPlates(len, wid, hgt, s, cabin);
  bounds.Require(plates <= kMaxCarPlates,
                 "a body of " + ParamBounds::Number(len) + " x " + ParamBounds::Number(wid) + " x " +
                     ParamBounds::Number(hgt) + " m in plates of " + ParamBounds::Number(s) + " m makes " +
                     std::to_string(plates) + " frags, more than the " + std::to_string(kMaxCarPlates) +
                     " a junk car may have");
  // Numbered from here up, the car's ids must stay within an int.
  const int baseId = bounds.Within<int>("baseId", 0, 0, INT32_MAX - kMaxCarPlates);
  if (!bounds.ok()) return nullptr;
  const float lift = 0.35f;  // wheel radius: the body sits on the wheels
  const Color paint = ParamColor(p, "color", Color::Hex(0xc0663aff));
  // A scraped plate goes the colour of old paint over rust, so a heap of them reads as scrap
  // of this car rather than grey slabs.
  const Color rust = Color::Hex(0x7a4a30ff);
  const Color worn = ParamColor(p, "endColor", Color(Lerp(paint.r * 0.75f, rust.r, 0.55f), Lerp(paint.g * 0.75f, rust.g, 0.55f),
                                                     Lerp(paint.b * 0.75f, rust.b, 0.55f), 1));

  GameObject* car = e.CreateObject("JunkCar", parent);
  Transform* root = &car->transform();
  auto* mgr = car->AddComponent<ScrapeFragManager>();
  mgr->giveMoney = Param<bool>(p, "giveMoney", true);
  mgr->minusSpeed = Param<float>(p, "minusSpeed", 3.f);
  mgr->scrapeType = Param<std::string>(p, "kind", "Default") == "Round" ? FragScrapeType::Round : FragScrapeType::Default;
  mgr->scaleAfterDrag = Param<bool>(p, "scaleAfterDrag", false);
  mgr->modelRandRot = Param<float>(p, "modelRandRot", 20.f);
  mgr->indexForLoopMinusSpeed = Param<int>(p, "index", 0);
  mgr->endMaterial = SharedMaterial(e, "scraped", worn);
  // Three close shades of the paint: one body with some panels faded, not a chequerboard.
  for (float k : {1.f, 0.94f, 0.88f})
    mgr->randMaterials.push_back(SharedMaterial(e, "frag", Color(paint.r * k, paint.g * k, paint.b * k, 1)));

  GameObject* templates = TemplateHolder(e, root);
  mgr->effect = Puff(e, &templates->transform());
  GameObject* lump = Part(e, &templates->transform(), "Lump", MeshKind::Sphere, Vec3(0), Vec3(1),
                          SharedMaterial(e, "lump", worn));
  mgr->fragChangeModel.push_back(lump);

  // The body under the plates: a rusty shell just inside them (what a taken plate shows), the
  // chassis, wheels, bumpers, lamps and the cabin of its body type. It has no collider: the
  // plates are what stops the player, who scrapes its way into a wreck.
  JunkCarShape shape;
  shape.length = len;
  shape.width = wid;
  shape.height = hgt;
  shape.lift = lift;
  shape.plate = std::max(0.05f, s * 0.2f);
  shape.body = ChooseCarBody(p, len, hgt, mgr->indexForLoopMinusSpeed);
  shape.plated = cabin;
  // Where its rust and cracks fall: the same car looks the same in every run.
  const auto bits = [](float v) { return static_cast<uint32_t>(std::lround(v * 100.f)); };
  const uint32_t wear = (bits(len) * 73856093u) ^ (bits(wid) * 19349663u) ^ (bits(hgt) * 83492791u) ^
                        (static_cast<uint32_t>(mgr->indexForLoopMinusSpeed) * 2654435761u) ^
                        (bits(paint.r) << 16 | bits(paint.g) << 8 | bits(paint.b));
  JunkCarBody(e, root, shape, paint, wear % 997u);

  // The skin: plates of size s over the roof and the four sides (not the underside). Every
  // plate is modelled lying flat and turned into its face, so a taken plate lies flat again.
  int id = baseId;
  const MaterialPtr first = mgr->randMaterials.front();
  const float plate = s * 0.96f, thick = std::max(0.05f, s * 0.2f);
  auto skin = [&](Vec3 lo, Vec3 size) {
    const int nx = std::max(1, static_cast<int>(std::round(size.x / s)));
    const int ny = std::max(1, static_cast<int>(std::round(size.y / s)));
    const int nz = std::max(1, static_cast<int>(std::round(size.z / s)));
    const Vec3 step(size.x / nx, size.y / ny, size.z / nz);
    auto add = [&](Vec3 at, Vec3 euler) {
      GameObject* f = MakeFrag(e, root, id ? id++ : 0, at, 1.f, first);
      f->transform().setLocalScale({plate, thick, plate});
      f->transform().setLocalEulerAngles(euler);
    };
    for (int ix = 0; ix < nx; ++ix)
      for (int iz = 0; iz < nz; ++iz)
        add(lo + Vec3((ix + 0.5f) * step.x, size.y - thick / 2, (iz + 0.5f) * step.z), {0, 0, 0});
    for (int iy = 0; iy < ny; ++iy) {
      const float y = (iy + 0.5f) * step.y;
      for (int ix = 0; ix < nx; ++ix)
        for (float z : {thick / 2, size.z - thick / 2}) add(lo + Vec3((ix + 0.5f) * step.x, y, z), {90, 0, 0});
      for (int iz = 0; iz < nz; ++iz)
        for (float x : {thick / 2, size.x - thick / 2}) add(lo + Vec3(x, y, (iz + 0.5f) * step.z), {0, 0, 90});
    }
  };
  skin({-len / 2, lift, -wid / 2}, {len, hgt, wid});
  if (cabin) skin({-len / 4, lift + hgt, -wid / 2 + s * 0.5f}, {len / 2, hgt * 0.8f, wid - s});
  return car;
}

// The truck's look, nose to +Z: a cab in the truck's colour with its door on the right (the
// Truck prefab adds the door), a box body with a stripe, wheels, lamps and bumpers.
void TruckModel(Engine& e, Transform* body, const Color& color) {
  const MaterialPtr paint = SharedMaterial(e, "truck", color);
  const MaterialPtr box = SharedMaterial(e, "truck box", Color::Hex(0xe9e5dbff));
  const MaterialPtr trim = SharedMaterial(e, "truck trim", Color::Hex(0x2c3038ff));
  const MaterialPtr chrome = SharedMaterial(e, "truck chrome", Color::Hex(0xc9ced6ff));
  const MaterialPtr glass = SharedMaterial(e, "truck glass", Color::Hex(0x9fd3f0ff));
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  const MaterialPtr hub = SharedMaterial(e, "truck hub", Color::Hex(0xb8bec8ff));
  Part(e, body, "Frame", MeshKind::Box, {0, 0.75f, 0}, {2.2f, 0.3f, 6.2f}, trim);
  // The cab.
  Part(e, body, "Cab", MeshKind::Box, {0, 1.7f, 2.0f}, {2.6f, 2.0f, 2.0f}, paint);
  Part(e, body, "CabRoof", MeshKind::Box, {0, 2.74f, 1.95f}, {2.5f, 0.08f, 1.8f}, paint);
  Part(e, body, "Windscreen", MeshKind::Box, {0, 2.15f, 3.01f}, {2.3f, 0.8f, 0.04f}, glass, false);
  for (float x : {-1.31f, 1.31f}) {
    Part(e, body, "SideWindow", MeshKind::Box, {x, 2.25f, 2.15f}, {0.03f, 0.6f, 1.f}, glass, false);
    Part(e, body, "Mirror", MeshKind::Box, {x * 1.1f, 2.1f, 2.9f}, {0.1f, 0.4f, 0.12f}, trim, false);
  }
  Part(e, body, "Grille", MeshKind::Box, {0, 1.25f, 3.01f}, {1.5f, 0.55f, 0.04f}, trim, false);
  const MaterialPtr lamp = SharedMaterial(e, "truck lamp", Color::Hex(0xfff3c4ff));
  for (float x : {-0.98f, 0.98f}) {
    GameObject* l = Part(e, body, "Headlight", MeshKind::Box, {x, 1.22f, 3.02f}, {0.4f, 0.26f, 0.04f}, lamp, false);
    l->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.6f, 0.55f, 0.3f, 1));
  }
  const MaterialPtr beacon = SharedMaterial(e, "truck beacon", Color::Hex(0xffa526ff));
  for (float x : {-0.9f, 0.9f}) {
    GameObject* b = Part(e, body, "Beacon", MeshKind::Box, {x, 2.84f, 2.6f}, {0.3f, 0.12f, 0.18f}, beacon, false);
    b->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.5f, 0.3f, 0.05f, 1));
  }
  Part(e, body, "FrontBumper", MeshKind::Box, {0, 0.75f, 3.1f}, {2.7f, 0.3f, 0.24f}, chrome);
  // The box body behind the cab, a stripe of the truck's colour along it, the back doors.
  Part(e, body, "Box", MeshKind::Box, {0, 2.0f, -1.05f}, {2.6f, 2.0f, 3.9f}, box);
  Part(e, body, "Stripe", MeshKind::Box, {0, 1.55f, -1.05f}, {2.62f, 0.32f, 3.8f}, paint, false);
  Part(e, body, "BoxRoof", MeshKind::Box, {0, 3.02f, -1.05f}, {2.64f, 0.05f, 3.94f},
       SharedMaterial(e, "truck box roof", Color::Hex(0xcfcac0ff)), false);
  for (float x : {-1.31f, 1.31f})
    Part(e, body, "BoxRail", MeshKind::Box, {x, 2.98f, -1.05f}, {0.05f, 0.1f, 3.94f}, trim, false);
  Part(e, body, "DoorSeam", MeshKind::Box, {0, 2.0f, -3.01f}, {0.04f, 1.9f, 0.03f}, trim, false);
  const MaterialPtr tail = SharedMaterial(e, "truck tail lamp", Color::Hex(0xe5484dff));
  for (float x : {-1.1f, 1.1f}) {
    GameObject* l = Part(e, body, "TailLamp", MeshKind::Box, {x, 1.15f, -3.02f}, {0.24f, 0.3f, 0.04f}, tail, false);
    l->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.5f, 0.08f, 0.08f, 1));
  }
  Part(e, body, "RearBumper", MeshKind::Box, {0, 0.7f, -3.1f}, {2.6f, 0.22f, 0.16f}, trim);
  for (float x : {-1.15f, 1.15f})
    for (float z : {2.2f, -1.0f, -2.2f}) {
      GameObject* w = Part(e, body, "Wheel", MeshKind::Cylinder, {x, 0.5f, z}, {1.f, 0.2f, 1.f}, tyre);
      w->transform().setLocalEulerAngles({0, 0, 90});
      GameObject* h = Part(e, body, "Hub", MeshKind::Cylinder, {x * 1.09f, 0.5f, z}, {0.5f, 0.02f, 0.5f}, hub, false);
      h->transform().setLocalEulerAngles({0, 0, 90});
    }
  GameObject* pipe = Part(e, body, "Exhaust", MeshKind::Cylinder, {0.8f, 0.45f, -3.05f}, {0.12f, 0.12f, 0.12f}, trim, false);
  pipe->transform().setLocalEulerAngles({90, 0, 0});
}

GameObject* Truck(Engine& e, Transform* parent, const json& p) {
  GameObject* t = e.CreateObject("Truck", parent);
  // Child 0 is the moving body: the model, its solid box and the door.
  GameObject* bodyObj = e.CreateObject("Body", &t->transform());
  const Color cab = ParamColor(p, "color", Color::Hex(0x3c78c8ff));
  TruckModel(e, &bodyObj->transform(), cab);
  GameObject* block = e.CreateObject("TruckBody", &bodyObj->transform());
  block->transform().setLocalPosition({0, 1.2f, 0});
  block->setLayer(GameLayers::kScrap);
  block->AddComponent<BoxCollider>()->setSize({2.6f, 2.4f, 6.f});
  GameObject* door = Part(e, &bodyObj->transform(), "Door", MeshKind::Box, {1.32f, 1.3f, 1.6f}, {0.06f, 1.2f, 1.1f},
                          SharedMaterial(e, "truck door", Color(cab.r * 0.85f, cab.g * 0.85f, cab.b * 0.85f, 1)));
  ParticleSystem* smoke = ExhaustSmoke(e, &bodyObj->transform(), {0.8f, 0.4f, -3.1f},
                                      {.rate = 4, .lifetime = 1.2f, .speed = 0.8f, .size = 0.35f, .grey = 0.45f,
                                       .gravity = -0.05f});

  auto marker = [&](const char* name, Vec3 at) {
    GameObject* m = e.CreateObject(name, &t->transform());
    m->transform().setLocalPosition(at);
    return m;
  };
  GameObject* start = marker("PlayerStartPos", {6.5f, 0, 3});
  GameObject* drive = marker("DriveToNextLevelPos", {0, 0, 30});

  // The shop spot beside the truck: a floor ring and a trigger.
  GameObject* zone = marker("UpgradeZonePos", {3.2f, 0, -1.5f});
  zone->setLayer(GameLayers::kZone);
  auto* area = zone->AddComponent<BoxCollider>();
  area->setIsTrigger(true);
  area->setSize({2.6f, 2.f, 2.6f});
  area->setCenter({0, 1, 0});
  auto* ring = zone->AddComponent<SpriteRenderer>();
  ring->shape = SpriteShape::Ring;
  ring->size = Vec2(2.8f);
  ring->color = Color(0.35f, 0.9f, 0.45f, 0.9f);
  auto* upgrade = zone->AddComponent<UpgradeZone>();
  upgrade->rends.emplace_back(ring);
  GameObject* label = e.CreateObject("Label", &zone->transform());
  label->transform().setLocalPosition({0, 2.2f, 0});
  auto* text = label->AddComponent<TextMesh>();
  Localize(text, "world.upgrade_zone");
  // A deeper green than the ring, a size up: it reads against the sand from the landscape view too.
  text->color = Color(0.1f, 0.58f, 0.24f, 1);
  text->characterSize = 0.65f;
  // The sign that lights up while the money is enough for an upgrade; hidden at first.
  GameObject* sign = e.CreateObject("Notification", &zone->transform());
  sign->transform().setLocalPosition({0, 4.6f, 0});
  auto* signGroup = sign->AddComponent<CanvasGroup>();
  signGroup->alpha = 0;
  auto* signText = sign->AddComponent<TextMesh>();
  Localize(signText, "world.upgrade_ready");
  signText->color = Color::Hex(0xffd34aff);
  upgrade->notification = signGroup;

  // The level exit behind the truck, shown when enough of the yard is sold.
  GameObject* exitZone = marker("ExitZonePos", {0, 0, -5.5f});
  exitZone->setLayer(GameLayers::kZone);
  auto* exitArea = exitZone->AddComponent<BoxCollider>();
  exitArea->setIsTrigger(true);
  exitArea->setSize({3, 2, 3});
  exitArea->setCenter({0, 1, 0});
  auto* exitRing = exitZone->AddComponent<SpriteRenderer>();
  exitRing->shape = SpriteShape::SoftGlow;
  exitRing->size = Vec2(3.6f);
  exitRing->color = Color(0.3f, 0.85f, 1.f, 0.8f);
  GameObject* exitLabel = e.CreateObject("Label", &exitZone->transform());
  exitLabel->transform().setLocalPosition({0, 2.2f, 0});
  auto* exitText = exitLabel->AddComponent<TextMesh>();
  Localize(exitText, "world.exit");
  exitText->color = Color(0.3f, 0.85f, 1.f, 1);
  GameObject* aura = Part(e, &exitZone->transform(), "Aura", MeshKind::Cylinder, {0, 1.5f, 0}, {3.2f, 3, 3.2f},
                          SharedMaterial(e, "exit aura", Color(0.3f, 0.85f, 1.f, 0.3f), true), false);
  auto* next = exitZone->AddComponent<NextLevelTrigger>();
  next->aura = aura;
  next->auraBot = exitRing;
  next->text = exitText;
  next->virtualCamera = Shot(e, &exitZone->transform(), "ExitShot", &exitZone->transform(), {0, 8, -8},
                             VirtualCamera::Binding::WorldSpace);
  exitZone->SetActive(false);

  auto* truck = t->AddComponent<junk::Truck>();
  truck->door = door;
  truck->playerStartPoint = start;
  truck->driveToNextLevelPoint = drive;
  truck->nextLevelZone = exitZone;
  truck->upgradeZone = zone;
  truck->ubgradeRend[0] = ring;
  truck->FX_smoke = smoke;
  // The view of the truck as it leaves: beside and behind the body, riding along with it.
  truck->carShowCamera = Shot(e, &t->transform(), "CarShowShot", &block->transform(), {8, 5, -10},
                              VirtualCamera::Binding::LockToTarget);
  return t;
}

// The merchant's stall behind the sell ring, facing it (-Z): a counter the load is stacked on
// (its top just under the stack at 1 m), posts, a striped awning sloping to the front over the
// customer's place, a plank wall behind, a scale and a price board.
void MerchantStall(Engine& e, Transform* m) {
  const MaterialPtr wood = SharedMaterial(e, "stall wood", Color::Hex(0x9a6b3cff));
  const MaterialPtr woodLight = SharedMaterial(e, "stall top", Color::Hex(0xc8955aff));
  const MaterialPtr woodDark = SharedMaterial(e, "stall post", Color::Hex(0x6e4a2aff));
  const MaterialPtr front = SharedMaterial(e, "stall front", Color::Hex(0x2f8f7aff));
  const MaterialPtr stripeA = SharedMaterial(e, "awning red", Color::Hex(0xd9483bff));
  const MaterialPtr stripeB = SharedMaterial(e, "awning white", Color::Hex(0xf4efe2ff));
  const MaterialPtr steel = SharedMaterial(e, "stall steel", Color::Hex(0x9aa2a8ff));
  Part(e, m, "Counter", MeshKind::Box, {0, 0.465f, 1.6f}, {2.6f, 0.93f, 0.7f}, wood);
  Part(e, m, "CounterTop", MeshKind::Box, {0, 0.96f, 1.58f}, {2.8f, 0.06f, 0.86f}, woodLight);
  Part(e, m, "CounterFront", MeshKind::Box, {0, 0.5f, 1.24f}, {2.5f, 0.6f, 0.03f}, front, false);
  for (float x : {-0.9f, 0.f, 0.9f})
    Part(e, m, "FrontBand", MeshKind::Box, {x, 0.5f, 1.225f}, {0.12f, 0.6f, 0.02f}, stripeB, false);
  for (float x : {-1.45f, 1.45f}) {
    Part(e, m, "FrontPost", MeshKind::Box, {x, 1.4f, 2.3f}, {0.12f, 2.8f, 0.12f}, woodDark);
    Part(e, m, "BackPost", MeshKind::Box, {x, 1.6f, 3.5f}, {0.12f, 3.2f, 0.12f}, woodDark);
  }
  Part(e, m, "BackWall", MeshKind::Box, {0, 1.3f, 3.58f}, {2.9f, 2.4f, 0.06f}, wood);
  for (float y : {0.5f, 1.1f, 1.7f, 2.3f})
    Part(e, m, "Plank", MeshKind::Box, {0, y, 3.545f}, {2.9f, 0.03f, 0.02f}, woodDark, false);
  // The awning over the customer only, so the follow camera above the sell ring still sees
  // the counter and the load landing on it: stripes sloping from 3.2 m at the back to 2.85 m at
  // the front, and a valance.
  constexpr int kStripes = 7;
  const float width = 3.2f / kStripes;
  for (int i = 0; i < kStripes; ++i) {
    const float x = -1.6f + (static_cast<float>(i) + 0.5f) * width;
    const MaterialPtr& c = i % 2 ? stripeB : stripeA;
    GameObject* s = Part(e, m, "Awning", MeshKind::Box, {x, 3.02f, 2.95f}, {width + 0.005f, 0.05f, 1.45f}, c);
    s->transform().setLocalEulerAngles({-14.f, 0, 0});
    Part(e, m, "Valance", MeshKind::Box, {x, 2.74f, 2.24f}, {width + 0.005f, 0.2f, 0.03f}, c, false);
  }
  // A scale at the counter's end and a price board on the wall.
  Part(e, m, "ScaleBase", MeshKind::Box, {1.0f, 1.05f, 1.7f}, {0.4f, 0.12f, 0.34f}, steel, false);
  Part(e, m, "ScaleDish", MeshKind::Cylinder, {1.0f, 1.14f, 1.7f}, {0.42f, 0.02f, 0.42f}, steel, false);
  GameObject* board = Part(e, m, "PriceBoard", MeshKind::Box, {-0.8f, 1.85f, 3.52f}, {0.9f, 0.6f, 0.04f},
                           SharedMaterial(e, "stall board", Color::Hex(0x2d3a32ff)), false);
  for (float y : {-0.12f, 0.08f})
    Part(e, &board->transform(), "Chalk", MeshKind::Box, {0, y, -0.6f}, {0.7f, 0.05f, 0.2f},
         SharedMaterial(e, "stall chalk", Color::Hex(0xe8e6dcff)), false);
}

/// The merchant at the sell place: walk a loaded trunk into the ring and it buys the load.
GameObject* MerchantPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const json* prices = bounds.List("prices", kMaxPrices);
  // The label is a string id ("world.sell"); a scene may name another, or give a plain text.
  const std::string labelId = bounds.Text("label", "world.sell", kMaxLabel);
  if (!bounds.ok()) return nullptr;
  GameObject* m = e.CreateObject("Merchant", parent);
  m->setLayer(GameLayers::kZone);
  auto* area = m->AddComponent<BoxCollider>();
  area->setIsTrigger(true);
  area->setSize({4, 4, 4});
  area->setCenter({0, 2, 0});
  // The customer looks, put away: the merchant wears the one of the customer waiting at this
  // level's road-map point, that customer's body and outfit behind the stall's counter.
  // The place behind the counter stands in the scene from the start, so a level's shots can
  // name it ("Merchant/Customer") before the look is chosen.
  GameObject* place = e.CreateObject("Customer", &m->transform());
  place->transform().setLocalPosition({0, 0, 2.6f});
  place->transform().setLocalEulerAngles({0, 180, 0});
  GameObject* templates = TemplateHolder(e, &m->transform());
  std::vector<GameObject*> looks;
  for (int i = 0; i < kCustomerCount; ++i) {
    GameObject* look = e.CreateObject("Customer_" + std::to_string(i), &templates->transform());
    CustomerModel(e, &look->transform(), i, false);  // posed from the merchant's controller
    looks.push_back(look);
  }
  auto* anim = m->AddComponent<Animator>();  // on the merchant: the look is copied per customer
  anim->AddState({"Idle", 1.f, true, "", {}});
  anim->AddState({"Walking", 1.f, true, "", {}});
  MerchantStall(e, &m->transform());
  GameObject* storageObj = e.CreateObject("Storage", &m->transform());
  storageObj->transform().setLocalPosition({0, 0, 1.6f});
  GameObject* stack = e.CreateObject("Stack", &storageObj->transform());
  stack->transform().setLocalPosition({0, 1, 0});
  auto* storage = storageObj->AddComponent<MerchantStorage>();
  storage->container = stack;

  auto* merchant = m->AddComponent<Merchant>();
  merchant->storage = storage;
  merchant->animator = anim;
  for (GameObject* look : looks) merchant->customerModels.emplace_back(look);
  merchant->customerPlace = place;
  merchant->wellDoneCloud = WellDoneCloud::Create(&place->transform(), {0, 4.6f, 0});
  StartCloud::Create(&m->transform(), {0, 0, 0}, 5.4f);
  merchant->moneyPriceInLevel = {5, 6, 7, 8, 9, 10, 11, 12, 13};
  if (prices) {
    merchant->moneyPriceInLevel.clear();
    for (auto& v : *prices)
      if (v.is_number()) merchant->moneyPriceInLevel.push_back(v.get<float>());
  }
  merchant->moneyGroupPos = {Vec3(-3.5f, 0, -1.5f), Vec3(3.5f, 0, -1.5f), Vec3(0, 0, -4.5f)};
  merchant->Coin = CoinTemplate(e, &templates->transform());
  // The sell ring and its glow.
  for (int i = 0; i < 2; ++i) {
    GameObject* r = e.CreateObject(i ? "Glow" : "Ring", &m->transform());
    r->transform().setLocalPosition({0, 0.02f + 0.01f * i, 0});
    auto* sprite = r->AddComponent<SpriteRenderer>();
    sprite->shape = i ? SpriteShape::SoftGlow : SpriteShape::Ring;
    sprite->size = Vec2(i ? 5.f : 4.2f);
    sprite->color = i ? Color(1, 0.85f, 0.2f, 0.35f) : Color(1, 0.85f, 0.2f, 0.95f);
    merchant->sellRend[static_cast<size_t>(i)] = sprite;
  }
  // Walking off the sell place with an emptied trunk gives a burst of speed.
  GameObject* boost = e.CreateObject("SpeedBooster", &m->transform());
  boost->setLayer(GameLayers::kZone);
  auto* strip = boost->AddComponent<BoxCollider>();
  strip->setIsTrigger(true);
  strip->setSize({4, 4, 4});
  strip->setCenter({0, 2, 0});
  boost->AddComponent<SpeedBoosterTrigger>();
  GameObject* label = e.CreateObject("Label", &m->transform());
  label->transform().setLocalPosition({0, 3.4f, 2.6f});
  auto* text = label->AddComponent<TextMesh>();
  if (e.Get<Strings>().Has(labelId)) Localize(text, labelId);
  else text->text = labelId;
  text->color = Color::Hex(0xffd34aff);
  // The well-done shot: a shot placed in the level ("virtualCamera": a reference), else its
  // own view of the customer across the sale table.
  if (!p.contains("virtualCamera")) {
    VirtualCamera* shot = Shot(e, &m->transform(), "WellDoneShot", &m->transform(), {2.5f, 4, -2.5f},
                               VirtualCamera::Binding::LockToTarget);
    shot->SetLookAt(&place->transform());
    merchant->virtualCamera = shot;
  } else {
    ContentScenes::LinkComponent(p, "virtualCamera", *merchant, merchant->virtualCamera, "VirtualCamera");
  }
  return m;
}

/// A gem lying in the level: a turning blue crystal that flies to the player who touches it.
GameObject* GemPrefab(Engine& e, Transform* parent, const json&) {
  GameObject* go = e.CreateObject("Gem", parent);
  go->setLayer(GameLayers::kMoney);
  GameObject* crystal = Part(e, &go->transform(), "Crystal", MeshKind::Box, Vec3(0), Vec3(0.35f),
                            SharedMaterial(e, "gem", Color::Hex(0x3fc8ffff)));
  crystal->transform().setLocalEulerAngles({45, 0, 45});
  crystal->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color(0.1f, 0.4f, 0.6f, 1));
  // A second cube turned inside the first makes it a faceted crystal; a glow lies under it.
  GameObject* facet = Part(e, &crystal->transform(), "Facet", MeshKind::Box, Vec3(0), Vec3(0.92f),
                           SharedMaterial(e, "gem facet", Color::Hex(0x8fe6ffff)));
  facet->transform().setLocalEulerAngles({0, 45, 0});
  facet->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color(0.2f, 0.5f, 0.65f, 1));
  crystal->AddComponent<Rotator>()->speed = 90;
  GameObject* glow = e.CreateObject("Glow", &go->transform());
  glow->transform().setLocalPosition({0, -0.18f, 0});  // on the ground under the resting gem
  auto* glowSprite = glow->AddComponent<SpriteRenderer>();
  glowSprite->shape = SpriteShape::SoftGlow;
  glowSprite->size = Vec2(1.1f);
  glowSprite->color = Color(0.35f, 0.8f, 1.f, 0.45f);
  go->AddComponent<BoxCollider>()->setSize(Vec3(0.4f));
  auto* pick = go->AddComponent<SphereCollider>();
  pick->setIsTrigger(true);
  pick->setRadius(0.7f);
  go->AddComponent<Rigidbody>();
  go->AddComponent<Gem>();
  return go;
}

GameObject* Sun(Engine& e, Transform* parent, const json& p) {
  GameObject* s = e.CreateObject("Sun", parent);
  s->transform().setRotation(Euler(ParamVec3(p, "euler", {50, -30, 0})));
  auto* l = s->AddComponent<Light>();
  l->intensity = Param<float>(p, "intensity", 1.f);
  return s;
}

GameObject* JunkPiece(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const Vec3 size = bounds.Within("size", Vec3(0.8f, 0.5f, 0.6f), 0.01f, kMaxJunkSize);
  if (!bounds.ok()) return nullptr;
  GameObject* j = Part(e, parent, "Junk", MeshKind::Box, Vec3(0), size,
                       SharedMaterial(e, "junk", ParamColor(p, "color", Color::Hex(0x7b6d5aff))));
  j->setLayer(GameLayers::kStoneFrag);
  j->AddComponent<BoxCollider>();
  auto* rb = j->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  j->AddComponent<Junk>();
  return j;
}

}  // namespace

// A coin: a gold disc on the Money layer, colliders off until it settles on its pile.
GameObject* CoinTemplate(Engine& e, Transform* holder) {
  GameObject* go = e.CreateObject("Coin", holder);
  go->setLayer(GameLayers::kMoney);
  GameObject* disc = Part(e, &go->transform(), "Disc", MeshKind::Cylinder, Vec3(0), {0.55f, 0.07f, 0.55f},
                          SharedMaterial(e, "coin", Color::Hex(0xf0b42eff)));
  disc->GetComponent<MeshRenderer>()->castShadows = false;
  // The struck face, raised a little on both sides inside the rim, catches the light.
  GameObject* face = Part(e, &disc->transform(), "Face", MeshKind::Cylinder, Vec3(0), {0.74f, 1.25f, 0.74f},
                          SharedMaterial(e, "coin face", Color::Hex(0xffd862ff)), false);
  face->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.25f, 0.18f, 0.02f, 1));
  auto* box = go->AddComponent<BoxCollider>();
  box->setSize({0.6f, 0.2f, 0.6f});
  box->setEnabled(false);
  auto* pick = go->AddComponent<SphereCollider>();
  pick->setIsTrigger(true);
  pick->setRadius(0.6f);
  pick->setTriggerLayers(1u << GameLayers::kActor);  // only the taker's touch counts
  pick->setEnabled(false);
  go->AddComponent<Rigidbody>()->setIsKinematic(true);
  go->AddComponent<Money3D>();
  return go;
}

void FragScale::Crowd(Scene& level) {
  const int scale = std::clamp(factor, 1, kMax);
  if (scale == 1) return;
  GameObject* ground = nullptr;
  size_t frags = 0;
  for (GameObject* root : level.GetRootGameObjects()) {
    if (!ground && root->name() == "Ground") ground = root;
    frags += root->GetComponentsInChildren<Frag>(true).size();
  }
  if (!ground || frags == 0) return;  // not a yard: the road map, the house
  Engine& e = engine();
  // The slab's scale is the yard's size; the rings start a few metres past the fence's corners.
  float half = 40;
  for (int i = 0; i < ground->transform().childCount(); ++i)
    if (Transform* t = ground->transform().GetChild(i); t->gameObject().name() == "Slab")
      half = std::max(t->localScale().x, t->localScale().z) / 2;
  GameObject* holder = e.CreateObject("ExtraWrecks", &ground->transform());
  static const char* kPaints[] = {"#7a8a96", "#8c6a4a", "#5f7a5a", "#9a5a50"};
  const size_t wanted = frags * static_cast<size_t>(scale);
  int car = 0;
  for (int ring = 0; frags < wanted; ++ring) {
    const float r = half * 1.4143f + 6.f + 9.f * static_cast<float>(ring);
    const int slots = std::max(8, static_cast<int>(6.2831853f * r / 8.f));  // a car every 8 m
    for (int k = 0; k < slots && frags < wanted; ++k, ++car) {
      const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(slots);
      nlohmann::json p = {{"color", kPaints[car % 4]}};
      GameObject* wreck = e.Instantiate("JunkCar", p, &holder->transform());
      if (!wreck) return;
      wreck->transform().setLocalPosition({r * std::cos(a), 0, r * std::sin(a)});
      frags += wreck->GetComponentsInChildren<Frag>(true).size();
    }
  }
}

FragIds::FragIds(Engine& e) : EngineSystem(e) {
  loaded_ = e.scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode) { OnLoaded(s); });
}

int32_t FragIds::Id(int scene, int place) {
  if (scene < 0 || scene > kMaxScene || place < 1 || place >= kPerScene) return 0;
  return kFirst + kPerScene * scene + place;
}

void FragIds::OnLoaded(Scene& level) {
  // The house's junk is not the yard's: its frags keep no records (the house keeps its own).
  if (level.name() == "house") return;
  const int scene = level.buildIndex();
  std::unordered_set<int32_t> ids;
  std::unordered_set<const Frag*> numbered;
  int place = 0;
  bool overflow = false;
  // Frags not numbered yet get the next places, so the crowding wrecks follow the level's own.
  auto number = [&] {
    for (GameObject* root : level.GetRootGameObjects())
      for (Frag* f : root->GetComponentsInChildren<Frag>(true)) {
        // Renovation slots carry ids of their own (SlotIds), far from the frags'.
        if (f->renovFragManag || !numbered.insert(f).second) continue;
        f->ID = Id(scene, ++place);
        overflow |= f->ID == 0;
        ids.insert(f->ID);
      }
  };
  number();
  if (place == 0) return;  // not a yard: the road map, the house
  if (FragScale* crowd = engine().Find<FragScale>()) {
    crowd->Crowd(level);
    number();
  }
  if (overflow)
    Log::Error("scene '", level.name(), "' (build index ", scene, ") has more frags than it can give ids to; ",
               "the rest are not saved");
  // Records of frags this level does not have mean a frag file of another version or level:
  // laying them over this level's frags would move or remove the wrong ones.
  for (const FragSaveData& r : FragSaveLoad::Records()) {
    if (ids.count(r.Id)) continue;
    const std::string why = "it names frag " + std::to_string(r.Id) + ", which " + level.name() + " does not have";
    if (FragSaveLoad::SavePath().empty() || !Files::Exists(FragSaveLoad::SavePath()))
      Log::Warn("saved frags set aside: ", why, "; frags start as the level lays them out");
    else
      Files::MoveAside(FragSaveLoad::SavePath(), "frag file of another level or version (" + why +
                                                     "), frags start as the level lays them out");
    FragSaveLoad::SetRecords({});
    break;
  }
}

void RegisterLevelPrefabs(Engine& e) {
  e.Get<FragIds>();
  e.RegisterPrefab("Ground", [&e](Transform* parent, const json& p) { return Ground(e, parent, p); });
  e.RegisterPrefab("Frag", [&e](Transform* parent, const json& p) { return FragPrefab(e, parent, p); });
  e.RegisterPrefab("JunkCar", [&e](Transform* parent, const json& p) { return JunkCar(e, parent, p); });
  e.RegisterPrefab("Truck", [&e](Transform* parent, const json& p) { return Truck(e, parent, p); });
  e.RegisterPrefab("Merchant", [&e](Transform* parent, const json& p) { return MerchantPrefab(e, parent, p); });
  e.RegisterPrefab("Gem", [&e](Transform* parent, const json& p) { return GemPrefab(e, parent, p); });
  e.RegisterPrefab("Sun", [&e](Transform* parent, const json& p) { return Sun(e, parent, p); });
  e.RegisterPrefab("Junk", [&e](Transform* parent, const json& p) { return JunkPiece(e, parent, p); });
  e.RegisterPrefab("CameraShot", [&e](Transform* parent, const json& p) { return CameraShot(e, parent, p); });
  RegisterCartPrefabs(e);
  RegisterVehiclePrefabs(e);
  RegisterRenovationCarPrefab(e);
  RegisterCollectorPrefabs(e);
  RegisterTutorialPrefabs(e);
  RegisterRenovationPrefabs(e);
  RegisterFurniturePrefabs(e);
  RegisterDecorationPrefabs(e);
  RegisterHousePrefabs(e);
  RegisterYardPrefabs(e);
  RegisterLookPrefabs(e);
}

}  // namespace junk::prefabs
