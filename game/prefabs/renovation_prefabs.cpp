// The renovation area of a level, built from a short description in the scene file:
//
//   {"prefab": "RenovationArea", "name": "Renovation", "position": [x, 0, z],
//    "params": {
//      "id": 2,                                   slot ids of this area (1..99, one per level)
//      "place": {"size": [w, d], "walls": 1.2},   the customer's place: a pad and a frame around it
//      "boxes": [                                 in the order they appear
//        {"position": [x, 0, z],                  the crate, in the area's space
//         "groups": [{"surface": "floor", "origin": [x, y, z], "count": [nx, nz],
//                     "tile": 1.0, "gap": 0.06, "tileIndex": -1}]}],
//      "trashCan": [x, 0, z],
//      "startZone": [x, 0, z],                    where the start zone grows (world-relative to the area)
//      "car": {"ref": "RenovationCar"},           the car the boxes of the bed go into
//      "construction": [[x, y, z, w, h, d], ...]  pieces of the building show (optional)
//      "decor": [[{"kind": "sofa", "at": [x, z], "turn": 90}, ...],   the decoration set of each
//                [...]]                                               material (optional)
//    }}
//
// A group's "surface" lays its grid flat ("floor", "path": nx along x, nz along z) or upright
// ("wall": nx along x, nz rows up). Slots are numbered box by box, group by group, row by row.
#include "game/prefabs/renovation_prefabs.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/camera/camera_rig.h"
#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/collectors/trash_can.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/decoration_prefabs.h"
#include "game/prefabs/prefab_util.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_car.h"
#include "game/renovation/renovation_frag_manager.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/frag.h"

namespace junk::prefabs {

using nlohmann::json;

namespace {

constexpr float kMaxAreaSize = 200.f;
constexpr int kMaxGroupsPerBox = 4;
constexpr int kMaxPieces = 64;

struct MaterialLook {
  Color tiles[3];
  Color crate;
  Color flap;
  Color effect;
};
// 0: the free material (terracotta and sand), 1: the premium one (marble with a gold vein).
const MaterialLook kLooks[2] = {
    {{Color::Hex(0xc8693eff), Color::Hex(0xd9a066ff), Color::Hex(0xb65a35ff)},
     Color::Hex(0x9c6b3fff),
     Color::Hex(0xb88352ff),
     Color::Hex(0xffd29aff)},
    {{Color::Hex(0xeef0f2ff), Color::Hex(0xd7dde6ff), Color::Hex(0xe7d9a8ff)},
     Color::Hex(0x3d4a6bff),
     Color::Hex(0xd4af37ff),
     Color::Hex(0xfff3b0ff)},
};

Vec3 ReadVec3(const json& j, Vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > kMaxAreaSize) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

GameObject* Effect(Engine& e, Transform* holder, const std::string& name, const Color& c) {
  GameObject* fx = e.CreateObject(name, holder);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = c;
  ps->endColor = Color(c.r, c.g, c.b, 0);
  ps->burstCount = 14;
  ps->startSpeed = 2.5f;
  ps->startLifetime = 0.6f;
  ps->startSize = 0.18f;
  ps->gravityModifier = 0.4f;
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 40;
  return fx;
}

// One group of slots: each slot a tile-sized box, a trigger the trunk lays a tile through.
RenovationFragManager* SlotGroup(Engine& e, Transform* area, const json& g, int areaId, int box, int& place,
                                 int& budget, ParamBounds& bounds) {
  const std::string surface = Param<std::string>(g, "surface", "floor");
  const bool wall = surface == "wall";
  int nx = 4, nz = 4;
  if (auto c = g.find("count"); c != g.end() && c->is_array() && c->size() == 2 && (*c)[0].is_number_integer() &&
                                (*c)[1].is_number_integer()) {
    nx = (*c)[0].get<int>();
    nz = (*c)[1].get<int>();
  }
  if (!bounds.Require(nx >= 1 && nz >= 1 && nx <= 60 && nz <= 60, "a slot group's count must be 1..60 a side")) return nullptr;
  budget -= nx * nz;
  if (!bounds.Require(budget >= 0, "a box may have at most " + std::to_string(SlotIds::kMaxSlotsPerBox) + " slots"))
    return nullptr;
  const float tile = std::clamp(Param<float>(g, "tile", 1.f), 0.2f, 4.f);
  const float gap = std::clamp(Param<float>(g, "gap", 0.06f), 0.f, 1.f);
  const float thick = wall ? 0.12f : 0.08f;
  const Vec3 origin = ReadVec3(g.value("origin", json()), Vec3(0));
  const float pitch = tile + gap;

  GameObject* go = e.CreateObject("Slots_" + std::to_string(box) + "_" + surface, area);
  go->transform().setLocalPosition(origin);
  // The group's slots first (its direct children are its slots), then the dressing beside it.
  const Vec3 size = wall ? Vec3(nx * pitch, nz * pitch, thick) : Vec3(nx * pitch, thick, nz * pitch);
  const Vec3 centre = wall ? Vec3(size.x / 2 - pitch / 2, size.y / 2 - pitch / 2, 0)
                           : Vec3(size.x / 2 - pitch / 2, 0, size.z / 2 - pitch / 2);
  const MaterialPtr ghost = SharedMaterial(e, "tile ghost", kLooks[0].tiles[0]);
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const Vec3 at = wall ? Vec3(i * pitch, j * pitch + tile / 2, 0) : Vec3(i * pitch, thick / 2, j * pitch);
      const Vec3 scale = wall ? Vec3(tile, tile, thick) : Vec3(tile, thick, tile);
      GameObject* slot = Part(e, &go->transform(), "Slot", MeshKind::Box, at, scale, ghost);
      slot->setTag("FragsPoint");
      slot->setLayer(GameLayers::kZone);
      auto* c = slot->AddComponent<BoxCollider>();
      c->setIsTrigger(true);
      // A flat tile is touched from a little above: the trunk rides over the floor.
      if (!wall) c->setSize(Vec3(1, 12, 1));
      else c->setSize(Vec3(1, 1, 20));  // and an upright one from a step in front of it
      c->setEnabled(false);  // the renovation opens the slots
      Frag* f = slot->AddComponent<Frag>();
      f->ID = SlotIds::Id(areaId, box, ++place);
    }
  auto* group = go->AddComponent<RenovationFragManager>();
  group->tileIndex = std::clamp(Param<int>(g, "tileIndex", -1), -1, 2);
  for (Frag* f : group->Slots()) f->renovFragManag = group;

  // The worn surface the tiles replace, and the highlight that lights while tiles are carried.
  Transform* base = &e.CreateObject("Dressing_" + surface, area)->transform();
  base->setLocalPosition(origin);
  const Color worn = wall ? Color::Hex(0x8a8178ff) : Color::Hex(0x6d6254ff);
  Part(e, base, "Worn", MeshKind::Box, wall ? centre + Vec3(0, 0, thick) : centre + Vec3(0, 0.01f, 0),
       wall ? Vec3(size.x, size.y, 0.06f) : Vec3(size.x, 0.02f, size.z), SharedMaterial(e, "worn", worn), false);
  GameObject* glow = Part(e, base, "Highlight", MeshKind::Box, wall ? centre - Vec3(0, 0, thick) : centre + Vec3(0, 0.03f, 0),
                          wall ? Vec3(size.x + 0.2f, size.y + 0.2f, 0.02f) : Vec3(size.x + 0.3f, 0.02f, size.z + 0.3f),
                          SharedMaterial(e, "tile highlight", Color(1.f, 0.85f, 0.2f, 0.f), true), false);
  GameObject* rim = Part(e, &glow->transform(), "Rim", MeshKind::Box, Vec3(0), Vec3(1.04f, 1.5f, 1.04f),
                         SharedMaterial(e, "tile highlight rim", Color(1.f, 0.95f, 0.6f, 0.12f), true), false);
  rim->GetComponent<MeshRenderer>()->setEnabled(false);
  group->selectZoneRend = glow->GetComponent<MeshRenderer>();
  GameObject* marker = Part(e, base, "Indicator", MeshKind::Ring, Vec3(0, 0.06f, 0), Vec3(tile * 1.3f, 1, tile * 1.3f),
                            SharedMaterial(e, "tile indicator", Color::Hex(0x3ee0ffff)), false);
  marker->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x3ee0ffff));
  group->indicatorPoint = marker;
  return group;
}

// The crate one material's tiles come in: a box with two stacks of tiles and two flaps.
FragBoxModel* BoxModel(Engine& e, Transform* box, int material) {
  const MaterialLook& look = kLooks[material];
  GameObject* m = e.CreateObject(material == 0 ? "Model_Free" : "Model_Premium", box);
  Transform* t = &m->transform();
  const MaterialPtr crate = SharedMaterial(e, "crate", look.crate);
  crate->SetFloat(kRimProperty, 1.f);  // outlined as something to take tiles from
  Part(e, t, "Crate", MeshKind::Box, {0, 0.45f, 0}, {1.6f, 0.9f, 1.6f}, crate);
  Part(e, t, "Band", MeshKind::Box, {0, 0.45f, 0}, {1.64f, 0.14f, 1.64f}, SharedMaterial(e, "crate band", look.flap));
  auto* model = m->AddComponent<FragBoxModel>();
  GameObject* s0 = Part(e, t, "Tiles_0", MeshKind::Box, {-0.35f, 1.05f, 0}, {0.6f, 0.3f, 0.6f},
                        SharedMaterial(e, "crate tiles", look.tiles[0]));
  GameObject* s1 = Part(e, t, "Tiles_1", MeshKind::Box, {0.35f, 1.0f, 0.1f}, {0.6f, 0.2f, 0.6f},
                        SharedMaterial(e, "crate tiles", look.tiles[1]));
  model->frgaRend_0 = s0->GetComponent<MeshRenderer>();
  model->frgaRend_1 = s1->GetComponent<MeshRenderer>();
  const MaterialPtr flap = SharedMaterial(e, "crate flap", look.flap);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    GameObject* hinge = e.CreateObject("Flap_" + std::to_string(i), t);
    hinge->transform().setLocalPosition({side * 0.8f, 0.9f, 0});
    Part(e, &hinge->transform(), "Lid", MeshKind::Box, {-side * 0.4f, 0.02f, 0}, {0.8f, 0.05f, 1.6f}, flap);
    (i == 0 ? model->fenderBox_0 : model->fenderBox_1) = hinge;
  }
  m->SetActive(false);
  return model;
}

}  // namespace

// The parts every frag box has: the trigger, the ring, the gauge, the lock and the check mark.
FragsBox* FragsBoxRig(Engine& e, GameObject* go, int index) {
  auto* trigger = go->AddComponent<BoxCollider>();
  trigger->setIsTrigger(true);
  trigger->setSize({3.f, 2.f, 3.f});
  trigger->setCenter({0, 1, 0});
  auto* box = go->AddComponent<FragsBox>();
  box->index = index;
  // The ground ring that invites the player.
  GameObject* zone = Part(e, &go->transform(), "SelectZone", MeshKind::Ring, {0, 0.04f, 0}, {3.2f, 1, 3.2f},
                          SharedMaterial(e, "box zone", Color::Hex(0xffffffff)), false);
  zone->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color(0.6f, 0.6f, 0.6f, 1));
  box->selectZone = zone;
  // The gauge: a ring of segments round the crate, lit green as its tiles are laid.
  GameObject* gaugeGo = e.CreateObject("Gauge", &go->transform());
  auto* gauge = gaugeGo->AddComponent<TileGauge>();
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) / n * 6.2831853f;
    GameObject* seg = Part(e, &gaugeGo->transform(), "Segment", MeshKind::Box,
                           {std::sin(a) * 1.25f, 0.05f, std::cos(a) * 1.25f}, {0.26f, 0.06f, 0.14f},
                           SharedMaterial(e, "gauge", Color::White()), false);
    seg->transform().setLocalEulerAngles({0, glm::degrees(a), 0});
    gauge->segments.emplace_back(seg->GetComponent<MeshRenderer>());
  }
  box->percentCircle = gauge;
  // The closed box's lock, and the check mark of a finished one.
  GameObject* icon = e.CreateObject("CloseIcon", &go->transform());
  icon->transform().setLocalPosition({0, 2.1f, 0});
  GameObject* lock = Part(e, &icon->transform(), "Lock", MeshKind::Box, Vec3(0), {0.5f, 0.4f, 0.12f},
                          SharedMaterial(e, "lock", Color::Hex(0xe5484dff)), false);
  lock->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color(0.5f, 0.1f, 0.1f, 1));
  box->closeIcon = icon;
  GameObject* mark = e.CreateObject("CheckMark", &go->transform());
  mark->transform().setLocalPosition({0, 0.6f, 0});
  const MaterialPtr green = SharedMaterial(e, "check", Color::Hex(0x3ccf5aff));
  GameObject* shortArm = Part(e, &mark->transform(), "Short", MeshKind::Box, {-0.3f, 0, 0}, {0.22f, 0.6f, 0.22f}, green);
  shortArm->transform().setLocalEulerAngles({0, 0, 40});
  GameObject* longArm = Part(e, &mark->transform(), "Long", MeshKind::Box, {0.15f, 0.25f, 0}, {0.22f, 1.2f, 0.22f}, green);
  longArm->transform().setLocalEulerAngles({0, 0, -30});
  mark->SetActive(false);
  box->CheckMark = mark;
  return box;
}

namespace {

FragsBox* Box(Engine& e, Transform* manager, Transform* area, const json& b, int index, int areaId, int& place,
              Transform* templates, ParamBounds& bounds) {
  GameObject* go = e.CreateObject("FragsBox_" + std::to_string(index), manager);
  go->transform().setLocalPosition(ReadVec3(b.value("position", json()), Vec3(0)));
  go->setLayer(GameLayers::kZone);
  // The models are children 0 and 1: a box shows child number material.
  BoxModel(e, &go->transform(), 0);
  BoxModel(e, &go->transform(), 1);
  FragsBox* box = FragsBoxRig(e, go, index);
  GameObject* smoke = Effect(e, &go->transform(), "Smoke", Color(0.85f, 0.85f, 0.82f, 0.9f));
  smoke->GetComponent<ParticleSystem>()->playOnAwake = false;
  // Woken only when the box first shows: a particle system draws on the game's random numbers as
  // it wakes, and the scrape stage before it should play the same with or without the boxes.
  smoke->SetActive(false);
  box->smoke_FX = smoke->GetComponent<ParticleSystem>();

  for (int m = 0; m < 2; ++m) {
    MaterialsGroup group;
    for (const Color& c : kLooks[m].tiles) group.materials.push_back(SharedMaterial(e, "tile", c));
    box->materialsGroups.push_back(std::move(group));
    box->playsing_FX.emplace_back(Effect(e, templates, "TileFX", kLooks[m].effect));
  }
  int budget = SlotIds::kMaxSlotsPerBox;
  if (auto g = b.find("groups"); g != b.end() && g->is_array()) {
    if (!bounds.Require(g->size() <= kMaxGroupsPerBox, "a box may have at most 4 slot groups")) return nullptr;
    for (const json& gj : *g) {
      if (!gj.is_object()) continue;
      RenovationFragManager* group = SlotGroup(e, area, gj, areaId, index, place, budget, bounds);
      if (!group) return nullptr;
      box->fragPointManager.emplace_back(group);
      place = 0;
    }
  }
  return box;
}

GameObject* TrashCanPart(Engine& e, Transform* parent, const Vec3& at) {
  GameObject* can = e.CreateObject("TrashCan", parent);
  can->transform().setLocalPosition(at);
  can->setLayer(GameLayers::kZone);
  const MaterialPtr body = SharedMaterial(e, "trash can", Color::Hex(0x4a6b4aff));
  Part(e, &can->transform(), "Bin", MeshKind::Cylinder, {0, 0.6f, 0}, {1.2f, 0.6f, 1.2f}, body);
  Part(e, &can->transform(), "Lid", MeshKind::Cylinder, {0, 1.25f, 0}, {1.3f, 0.05f, 1.3f},
       SharedMaterial(e, "trash lid", Color::Hex(0x2f4a2fff)));
  GameObject* label = e.CreateObject("Label", &can->transform());
  label->transform().setLocalPosition({0, 2.0f, 0});
  auto* text = label->AddComponent<TextMesh>();
  Localize(text, "world.trash_can");
  text->characterSize = 0.5f;
  auto* box = can->AddComponent<BoxCollider>();
  box->setIsTrigger(true);
  box->setSize({2.4f, 2.f, 2.4f});
  box->setCenter({0, 1, 0});
  GameObject* container = e.CreateObject("Container", &can->transform());
  container->transform().setLocalPosition({0, 0.8f, 0});
  auto* trash = can->AddComponent<TrashCan>();
  trash->container = container;
  return can;
}

GameObject* Area(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const int areaId = bounds.Within<int>("id", 1, 1, SlotIds::kMaxArea);
  const json* boxes = bounds.List("boxes", SlotIds::kMaxBoxes);
  const json* pieces = bounds.List("construction", kMaxPieces);
  const json* decor = bounds.List("decor", 2);
  if (!bounds.ok()) return nullptr;

  GameObject* root = e.CreateObject("RenovationArea", parent);
  Transform* area = &root->transform();
  GameObject* templates = e.CreateObject("Templates", area);
  templates->SetActive(false);

  // The customer's place: a pad, corner posts and a low frame, so the surface has a house round it.
  if (auto pl = p.find("place"); pl != p.end() && pl->is_object()) {
    Vec3 size(10, 0, 8);
    if (auto s = pl->find("size"); s != pl->end() && s->is_array() && s->size() == 2 && (*s)[0].is_number() &&
                                   (*s)[1].is_number())
      size = Vec3(std::clamp((*s)[0].get<float>(), 1.f, 60.f), 0, std::clamp((*s)[1].get<float>(), 1.f, 60.f));
    const Vec3 at = ReadVec3(pl->value("origin", json()), Vec3(0));
    const float h = std::clamp(Param<float>(*pl, "walls", 1.2f), 0.f, 6.f);
    Transform* place = &e.CreateObject("Place", area)->transform();
    place->setLocalPosition(at);
    Part(e, place, "Pad", MeshKind::Box, {0, 0.01f, 0}, {size.x + 0.6f, 0.02f, size.z + 0.6f},
         SharedMaterial(e, "place pad", Color::Hex(0x9b9186ff)), false);
    const MaterialPtr post = SharedMaterial(e, "place post", Color::Hex(0xe9e2d0ff));
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f})
        Part(e, place, "Post", MeshKind::Box, {sx * size.x, h / 2, sz * size.z}, {0.3f, h, 0.3f}, post);
    if (h > 0) {
      const MaterialPtr beam = SharedMaterial(e, "place beam", Color::Hex(0xc9b79aff));
      Part(e, place, "Beam", MeshKind::Box, {0, h, -0.5f * size.z}, {size.x, 0.18f, 0.18f}, beam);
      Part(e, place, "Beam", MeshKind::Box, {-0.5f * size.x, h, 0}, {0.18f, 0.18f, size.z}, beam);
      Part(e, place, "Beam", MeshKind::Box, {0.5f * size.x, h, 0}, {0.18f, 0.18f, size.z}, beam);
    }
    // Builders' tape round the place in the scrape stage: it goes when the renovation begins.
    GameObject* tape = e.CreateObject("Tape", place);
    const MaterialPtr stripe = SharedMaterial(e, "tape", Color::Hex(0xf2c230ff));
    Part(e, &tape->transform(), "Front", MeshKind::Box, {0, 0.7f, 0.5f * size.z + 0.4f}, {size.x + 0.8f, 0.12f, 0.04f}, stripe);
    Part(e, &tape->transform(), "Back", MeshKind::Box, {0, 0.7f, -0.5f * size.z - 0.4f}, {size.x + 0.8f, 0.12f, 0.04f}, stripe);
    tape->AddComponent<HideOnRenovation>()->offDelay = 1.f;
  }

  // The manager and its boxes.
  GameObject* mgrGo = e.CreateObject("RenovationManager", area);
  auto* mgr = mgrGo->AddComponent<RenovationManager>();
  int place = 0;
  if (boxes) {
    int index = 0;
    for (const json& b : *boxes) {
      if (!b.is_object()) continue;
      FragsBox* box = Box(e, &mgrGo->transform(), area, b, index++, areaId, place, &templates->transform(), bounds);
      if (!box) {
        e.Destroy(root);
        return nullptr;
      }
      box->renovationManager = mgr;
      mgr->fragsBoxes.emplace_back(box);
    }
  }
  // The new furniture of each material, shown when the decoration begins.
  if (decor)
    for (size_t m = 0; m < decor->size(); ++m) {
      GameObject* set = DecorSet(e, area, (*decor)[m], static_cast<int>(m), bounds);
      if (!set) {
        e.Destroy(root);
        return nullptr;
      }
      mgr->newDecors.emplace_back(set);
    }
  mgr->trachCan = TrashCanPart(e, &mgrGo->transform(), ReadVec3(p.value("trashCan", json()), Vec3(-4, 0, 0)));
  GameObject* near = Part(e, area, "NearBoxPoint", MeshKind::Sphere, Vec3(0, 3, 0), Vec3(0.35f),
                          SharedMaterial(e, "near box", Color::Hex(0x3ee0ffff)), false);
  near->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x1a8fb0ff));
  mgr->nearFragBoxPoint = near;
  // The close view while the boxes appear.
  GameObject* shot = e.CreateObject("BoxesShot", area);
  auto* view = shot->AddComponent<VirtualCamera>();
  view->priority = CameraController::kInactivePriority;
  view->followOffset = Vec3(0, 16, -14);
  view->fieldOfView = 50;
  view->SetFollow(&mgrGo->transform());
  view->SetLookAt(&mgrGo->transform());
  mgr->virtualCamera = view;
  if (GameObject* gem = e.Instantiate("Gem", &templates->transform())) mgr->gemTemplate = gem;

  // The opening show: the start zone behind the car, and the boxes in its bed.
  GameObject* starterGo = e.CreateObject("RenovationStarter", area);
  starterGo->transform().setLocalPosition(ReadVec3(p.value("startZone", json()), Vec3(0, 0, -6)));
  auto* starter = starterGo->AddComponent<RenovationStarter>();
  GameObject* zone = e.CreateObject("StartZone", &starterGo->transform());
  zone->setLayer(GameLayers::kZone);
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->setIsTrigger(true);
  zoneBox->setSize({2.6f, 2.f, 2.6f});
  zoneBox->setCenter({0, 1, 0});
  zone->AddComponent<StartRenovTrigger>();
  GameObject* aura = Part(e, &zone->transform(), "Aura", MeshKind::Ring, {0, 0.05f, 0}, {3.f, 1, 3.f},
                          SharedMaterial(e, "start aura", Color::Hex(0x52e07aff), true), false);
  aura->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x2f9e4fff));
  Part(e, &zone->transform(), "Disc", MeshKind::Cylinder, {0, 0.02f, 0}, {2.6f, 0.01f, 2.6f},
       SharedMaterial(e, "start disc", Color(0.3f, 0.9f, 0.45f, 0.35f), true), false);
  GameObject* zoneLabel = e.CreateObject("Label", &zone->transform());
  zoneLabel->transform().setLocalPosition({0, 2.2f, 0});
  auto* zoneText = zoneLabel->AddComponent<TextMesh>();
  Localize(zoneText, "world.renovation_start");
  zoneText->characterSize = 0.6f;
  starter->startRenovationTrigger = zone;
  starter->auraBot = aura->GetComponent<MeshRenderer>();
  for (int m = 0; m < 2; ++m) {
    GameObject* crate = Part(e, &starterGo->transform(), "BedBox", MeshKind::Box, {m * 0.9f - 0.45f, 0.4f, 0},
                             {0.8f, 0.8f, 0.8f}, SharedMaterial(e, "crate", kLooks[m].crate));
    starter->fragBoxes.emplace_back(crate);
  }
  Ref<RenovationStarter> st = starter;
  ContentScenes::Link(p, "car", [st](GameObject& target) -> std::string {
    RenovationStarter* s = st.Get();
    if (!s) return "";
    auto* car = target.GetComponent<RenovationCar>();
    if (!car) return "names no renovation car";
    s->car = car;
    // The car's own crates in its bed stand for the two materials until the choice is made.
    if (car->BedBox(0) && car->BedBox(1)) {
      for (Ref<GameObject>& b : s->fragBoxes)
        if (b) b->engine().Destroy(b.Get());
      s->fragBoxes = {car->BedBox(0), car->BedBox(1)};
      return "";
    }
    for (Ref<GameObject>& b : s->fragBoxes)
      if (b) {
        const Vec3 local = b->transform().localPosition();
        b->transform().SetParent(&target.transform());
        b->transform().setLocalPosition(Vec3(local.x, 1.3f, -1.4f));
      }
    return "";
  });

  // The building show: scaffolding and pallets that pop up before the boxes come.
  if (pieces && !pieces->empty()) {
    GameObject* env = e.CreateObject("ConstructionEnvironment", area);
    e.CreateObject("Anchor", &env->transform());
    const MaterialPtr wood = SharedMaterial(e, "scaffold", Color::Hex(0xc08a4aff));
    for (const json& piece : *pieces) {
      if (!piece.is_array() || piece.size() != 6) continue;
      float v[6];
      bool fine = true;
      for (int i = 0; i < 6; ++i) {
        fine &= piece[i].is_number();
        v[i] = fine ? std::clamp(piece[i].get<float>(), -kMaxAreaSize, kMaxAreaSize) : 0.f;
      }
      if (!fine) continue;
      Part(e, &env->transform(), "Piece", MeshKind::Box, {v[0], v[1], v[2]}, {std::abs(v[3]), std::abs(v[4]), std::abs(v[5])}, wood);
    }
    auto* ce = env->AddComponent<ConstructionEnvironment>();
    ce->FX_Smoke = Effect(e, &templates->transform(), "Puff", Color(0.9f, 0.88f, 0.85f, 0.9f));
    GameObject* envShot = e.CreateObject("BuildShot", &env->transform());
    auto* envView = envShot->AddComponent<VirtualCamera>();
    envView->priority = CameraController::kInactivePriority;
    envView->followOffset = Vec3(0, 18, -16);
    envView->SetFollow(&env->transform());
    envView->SetLookAt(&env->transform());
    ce->vCamera = envView;
  }
  return root;
}

}  // namespace

void RegisterRenovationPrefabs(Engine& e) {
  e.RegisterPrefab("RenovationArea", [&e](Transform* parent, const json& p) { return Area(e, parent, p); });
}

}  // namespace junk::prefabs
