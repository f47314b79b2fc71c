#include "game/prefabs/level_prefabs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/camera/camera_rig.h"
#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/gfx/light.h"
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
#include "game/prefabs/collector_prefabs.h"
#include "game/prefabs/furniture_prefabs.h"
#include "game/prefabs/look_prefabs.h"
#include "game/prefabs/renovation_prefabs.h"
#include "game/prefabs/tutorial_prefabs.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/renovation_car_prefab.h"
#include "game/prefabs/vehicle_prefabs.h"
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
  const int n = bounds.Within<int>("patches", 24, 0, kMaxPatches);
  if (!bounds.ok()) return nullptr;
  GameObject* g = e.CreateObject("Ground", parent);
  g->setLayer(GameLayers::kGround);
  GameObject* slab = Part(e, &g->transform(), "Slab", MeshKind::Box, {0, -size.y / 2, 0}, size,
                          SharedMaterial(e, "ground", ParamColor(p, "color", Color::Hex(0xb9a88aff))), false);
  slab->setLayer(GameLayers::kGround);
  slab->AddComponent<BoxCollider>();
  // A fence of stacked tyres and planks around the yard keeps everyone in.
  const MaterialPtr fence = SharedMaterial(e, "fence", ParamColor(p, "fenceColor", Color::Hex(0x6b5a48ff)));
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 ? 1.f : -1.f;
    Vec3 at = alongX ? Vec3(0, 0.6f, sign * size.z / 2) : Vec3(sign * size.x / 2, 0.6f, 0);
    Vec3 extent = alongX ? Vec3(size.x + 1, 1.2f, 0.8f) : Vec3(0.8f, 1.2f, size.z + 1);
    GameObject* wall = Part(e, &g->transform(), "Fence", MeshKind::Box, at, extent, fence);
    wall->setLayer(GameLayers::kGround);
    wall->AddComponent<BoxCollider>();
  }
  // A few darker patches so walking shows movement.
  Rng patches(Param<uint64_t>(p, "seed", 7));
  const MaterialPtr patchMat = SharedMaterial(e, "ground patch", ParamColor(p, "patchColor", Color::Hex(0xa8967aff)));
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

/// A junk car: a bare body under a shell of frags (top and sides). In a level scene the frags'
/// ids are given as the scene loads (FragIds); a car made by code outside one may number them
/// from "baseId" up.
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

  GameObject* car = e.CreateObject("JunkCar", parent);
  Transform* root = &car->transform();
  auto* mgr = car->AddComponent<ScrapeFragManager>();
  mgr->giveMoney = Param<bool>(p, "giveMoney", true);
  mgr->minusSpeed = Param<float>(p, "minusSpeed", 3.f);
  mgr->scrapeType = Param<std::string>(p, "kind", "Default") == "Round" ? FragScrapeType::Round : FragScrapeType::Default;
  mgr->scaleAfterDrag = Param<bool>(p, "scaleAfterDrag", false);
  mgr->modelRandRot = Param<float>(p, "modelRandRot", 20.f);
  mgr->indexForLoopMinusSpeed = Param<int>(p, "index", 0);
  mgr->endMaterial = SharedMaterial(e, "scraped", ParamColor(p, "endColor", Color::Hex(0x6f6a64ff)));
  // Three shades of the paint, so a car reads as worn metal rather than one block.
  for (float k : {1.f, 0.86f, 0.72f})
    mgr->randMaterials.push_back(SharedMaterial(e, "frag", Color(paint.r * k, paint.g * k, paint.b * k, 1)));

  GameObject* templates = TemplateHolder(e, root);
  mgr->effect = Puff(e, &templates->transform());
  GameObject* lump = Part(e, &templates->transform(), "Lump", MeshKind::Sphere, Vec3(0), Vec3(1),
                          SharedMaterial(e, "lump", ParamColor(p, "endColor", Color::Hex(0x6f6a64ff))));
  mgr->fragChangeModel.push_back(lump);

  // The bare chassis under the frags (seen once they are scraped off), and wheels. The frags
  // themselves are what stops the player: it scrapes its way into a wreck.
  const Vec3 core(len - 2 * s, std::max(0.1f, hgt - s), wid - 2 * s);
  Part(e, root, "Body", MeshKind::Box, {0, lift + core.y / 2, 0}, core, SharedMaterial(e, "bare car", Color::Hex(0x4a4642ff)));
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  for (int i = 0; i < 4; ++i) {
    Vec3 at((i & 1 ? 1 : -1) * (len / 2 - 0.7f), lift, (i & 2 ? 1 : -1) * (wid / 2 - 0.05f));
    GameObject* w = Part(e, root, "Wheel", MeshKind::Cylinder, at, {0.7f, 0.12f, 0.7f}, tyre);
    w->transform().setLocalRotation(Euler(90, 0, 0));
  }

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

GameObject* Truck(Engine& e, Transform* parent, const json& p) {
  GameObject* t = e.CreateObject("Truck", parent);
  // Child 0 is the moving body: the model, its solid box and the door.
  GameObject* bodyObj = e.CreateObject("Body", &t->transform());
  auto* r = bodyObj->AddComponent<MeshRenderer>(MeshKind::Box, SharedMaterial(e, "truck", ParamColor(p, "color", Color::Hex(0x3c78c8ff))));
  r->model = "Truck";
  GameObject* block = e.CreateObject("TruckBody", &bodyObj->transform());
  block->transform().setLocalPosition({0, 1.2f, 0});
  block->setLayer(GameLayers::kScrap);
  block->AddComponent<BoxCollider>()->setSize({2.6f, 2.4f, 6.f});
  GameObject* door = Part(e, &bodyObj->transform(), "Door", MeshKind::Box, {1.32f, 1.3f, 1.6f}, {0.06f, 1.2f, 1.1f},
                          SharedMaterial(e, "truck door", Color::Hex(0x2f63a8ff)));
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
  text->color = Color(0.35f, 0.9f, 0.45f, 1);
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
  // level's road-map point, a character in that customer's colour beside a sale table.
  // The place behind the table stands in the scene from the start, so a level's shots can name
  // it ("Merchant/Customer") before the look is chosen.
  GameObject* place = e.CreateObject("Customer", &m->transform());
  place->transform().setLocalPosition({0, 0, 2.6f});
  place->transform().setLocalEulerAngles({0, 180, 0});
  GameObject* templates = TemplateHolder(e, &m->transform());
  std::vector<GameObject*> looks;
  for (int i = 0; i < kCustomerCount; ++i) {
    GameObject* look = e.CreateObject("Customer_" + std::to_string(i), &templates->transform());
    const Color suit = ParamColor(p, "suit", CustomerShirt(i));
    auto* body = look->AddComponent<MeshRenderer>(MeshKind::Box, SharedMaterial(e, "suit" + std::to_string(i), suit));
    body->model = "Character";
    looks.push_back(look);
  }
  auto* anim = m->AddComponent<Animator>();  // on the merchant: the look is copied per customer
  anim->AddState({"Idle", 1.f, true, "", {}});
  anim->AddState({"Walking", 1.f, true, "", {}});
  Part(e, &m->transform(), "Table", MeshKind::Box, {0, 0.45f, 1.6f}, {2.2f, 0.9f, 0.8f},
       SharedMaterial(e, "table", Color::Hex(0x9a6b3cff)));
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
  crystal->AddComponent<Rotator>()->speed = 90;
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
                          SharedMaterial(e, "coin", Color::Hex(0xffc83cff)));
  disc->GetComponent<MeshRenderer>()->castShadows = false;
  auto* box = go->AddComponent<BoxCollider>();
  box->setSize({0.6f, 0.2f, 0.6f});
  box->setEnabled(false);
  auto* pick = go->AddComponent<SphereCollider>();
  pick->setIsTrigger(true);
  pick->setRadius(0.6f);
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
  RegisterLookPrefabs(e);
}

}  // namespace junk::prefabs
