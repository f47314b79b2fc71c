/*
 * Builds the stage on which a renovated area gets furnished. DecorSet lays out one material's
 * furniture, pairing each piece with a glowing trigger spot, while DecorBoxTemplate makes the
 * wrapped parcel that stands for a piece on its way there. DecorStarterPrefab assembles the car,
 * the places on its bed, the pick-up zone and a camera shot, and hands them all to one
 * DecorationStarter. That starter and the area's RenovationManager are joined later, through a
 * content link. Parameters are checked through ParamBounds, and a refused entry returns null with
 * its half-built objects destroyed.
 */
#include "game/prefabs/decoration_prefabs.h"

#include <cmath>
#include <string>

#include "engine/camera/camera_rig.h"
#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/decoration/decoration_starter.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/furniture_prefabs.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/renovation_car_prefab.h"
#include "game/renovation/renovation_car.h"
#include "game/renovation/renovation_manager.h"

namespace junk::prefabs {

using nlohmann::json;

namespace {

struct Wrapping {
  Color paper, ribbon;
};
// 0: kraft paper with a red ribbon (the free material), 1: navy with gold (the premium one).
const Wrapping kWrappings[2] = {
    {Color::Hex(0xd9b98aff), Color::Hex(0xd8413aff)},
    {Color::Hex(0x2f3f6bff), Color::Hex(0xe8c04aff)},
};

// The colour of the spots' glow and of the puff, per material.
const Color kSpotGlow[2] = {Color::Hex(0xffd54aff), Color::Hex(0x7fe3ffff)};

// `material` indexes the table directly, so it must be 0 or 1; nothing here clamps it.
GameObject* Parcel(Engine& e, Transform* parent, int material) {
  const Wrapping& w = kWrappings[material];
  GameObject* wrap = e.CreateObject(material == 0 ? "Wrap_Free" : "Wrap_Premium", parent);
  Transform* t = &wrap->transform();
  // Outlined as something to take, as the renovation's crates are; the locked car's teaser
  // turns it off on its own copies (DecorationStarter::SpownDecorBox).
  const MaterialPtr paper = SharedMaterial(e, "decor paper", w.paper);
  const MaterialPtr ribbon = SharedMaterial(e, "decor ribbon", w.ribbon);
  // The rim is set on the materials, not on single renderers, so one call covers both ribbons, the
  // bow and the knot.
  paper->SetFloat(kRimProperty, 1.f);
  ribbon->SetFloat(kRimProperty, 1.f);
  Part(e, t, "Paper", MeshKind::Box, {0, 0.42f, 0}, {0.84f, 0.84f, 0.84f}, paper);
  // The ribbons are 0.86 against the paper's 0.84, so they stand 0.01 proud on each side. At equal
  // sizes the faces would coincide and flicker.
  Part(e, t, "RibbonX", MeshKind::Box, {0, 0.42f, 0}, {0.86f, 0.86f, 0.14f}, ribbon, false);
  Part(e, t, "RibbonZ", MeshKind::Box, {0, 0.42f, 0}, {0.14f, 0.86f, 0.86f}, ribbon, false);
  // The bow: two loops leaning apart over the knot.
  for (float side : {-1.f, 1.f}) {
    GameObject* loop = Part(e, t, "Bow", MeshKind::Box, {side * 0.12f, 0.92f, 0}, {0.22f, 0.12f, 0.1f}, ribbon, false);
    loop->transform().setLocalEulerAngles({0, 0, side * 30.f});
  }
  Part(e, t, "Knot", MeshKind::Box, {0, 0.9f, 0}, {0.1f, 0.1f, 0.12f}, ribbon, false);
  return wrap;
}

GameObject* PlacingPuff(Engine& e, Transform* holder, const Color& c) {
  GameObject* fx = e.CreateObject("FX_Paste", holder);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = c;
  ps->endColor = Color(1, 1, 1, 0);
  ps->burstCount = 24;
  ps->startSpeed = 3.f;
  ps->startLifetime = 0.8f;
  ps->startSize = 0.35f;
  ps->gravityModifier = -0.2f;
  ps->shape = ParticleSystem::Shape::Sphere;
  return fx;
}

// One spot: a trigger the size of its piece (the spot scales itself to the piece at start) and
// its aura as child 0: a glowing column that rises out of a ring.
NewDecorPos* DecorSpot(Engine& e, Transform* set, int index, int material, GameObject* puff) {
  // The index only names the object. `material` picks the glow and must be 0 or 1, which DecorSet
  // ensures.
  GameObject* go = e.CreateObject("DecorSpot_" + std::to_string(index), set);
  go->setLayer(GameLayers::kZone);
  auto* box = go->AddComponent<BoxCollider>();
  box->setIsTrigger(true);
  box->setSize({5.f, 3.f, 5.f});
  box->setCenter({0, 1.5f, 0});
  GameObject* aura = e.CreateObject("Aura", &go->transform());
  const Color glow = kSpotGlow[material];
  // The cylinder mesh is two units tall at scale 1, so this column reaches from the floor to y =
  // 2.
  GameObject* column = Part(e, &aura->transform(), "Column", MeshKind::Cylinder, {0, 1.f, 0}, {5.f, 1.f, 5.f},
                            SharedMaterial(e, "decor spot column", Color(glow.r, glow.g, glow.b, 0.28f), true), false);
  column->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", glow);
  GameObject* ring = Part(e, &aura->transform(), "Ring", MeshKind::Ring, {0, 0.05f, 0}, {5.4f, 1, 5.4f},
                          SharedMaterial(e, "decor spot ring", glow), false);
  ring->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", glow);
  auto* spot = go->AddComponent<NewDecorPos>();
  // Every spot of a set is given the same puff, which lives outside the spot under the templates
  // holder.
  if (puff) spot->FX_Paste = puff->GetComponent<ParticleSystem>();
  return spot;
}

// Reads an optional number leniently: a missing, non-numeric or non-finite value gives the
// fallback, and the rest is clamped. For "turn", 400 becomes 360 and the string "90" becomes 0.
// The clamp works on the double, so a huge value is cut down before it is narrowed to float.
float ReadDecorNumber(const json& j, const char* key, float fallback, float lo, float hi) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return fallback;
  return static_cast<float>(std::fmin(std::fmax(v, lo), hi));
}

GameObject* DecorStarterPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const Vec3 standOffset = bounds.Within("standOffset", Vec3(0, 0, 12), -200.f, 200.f);
  // Checked before anything is created, so a refusal here has nothing to clean up.
  if (!bounds.ok()) return nullptr;
  GameObject* root = e.CreateObject("DecorationStarter", parent);
  Transform* rt = &root->transform();
  auto* starter = root->AddComponent<DecorationStarter>();
  GameObject* templates = e.CreateObject("Templates", rt);
  templates->SetActive(false);
  starter->decorBoxTemplate = DecorBoxTemplate(e, &templates->transform());

  // The car stands under a holder of its own: driving off hides the holder, not the stage.
  GameObject* holder = e.CreateObject("CarHolder", rt);
  // The checked offset is written out again as a list, so the car stops exactly where the zone and
  // the camera below expect it. The paint is passed on as given.
  json carParams{{"unlockIndex", 1}, {"standOffset", {standOffset.x, standOffset.y, standOffset.z}}};
  if (auto paint = p.find("paint"); paint != p.end()) carParams["paint"] = *paint;
  GameObject* carGo = RenovationCarPrefab(e, &holder->transform(), carParams);
  if (!carGo) {
    // The templates and the holder already hang under the root, so destroying it removes the whole
    // unfinished stage.
    e.Destroy(root);
    return nullptr;
  }
  auto* car = carGo->GetComponent<RenovationCar>();
  starter->car = car;
  // The bed carries parcels, not the renovation's crates.
  for (Ref<GameObject>& crate : car->bedBoxes)
    if (crate) crate->SetActive(false);
  // The places and the boxes hang from the body, so they move with the load bed. A car without a
  // separate body uses its root instead.
  Transform* body = car->body ? &car->body->transform() : &carGo->transform();
  GameObject* points = e.CreateObject("DecorBoxPoints", body);
  // Three rows of two, six places in all, made from the row nearest the cab backwards: the first
  // is at (-0.45, 0.9, -0.75), the last at (0.45, 0.9, -2.05).
  for (float z : {-0.75f, -1.4f, -2.05f})
    for (float x : {-0.45f, 0.45f})
      e.CreateObject("Place", &points->transform())->transform().setLocalPosition({x, 0.9f, z});
  starter->pointsForDecorBox = points;
  starter->conteinerForDecorBox = e.CreateObject("DecorBoxes", body);

  // The pick-up zone, a step behind the standing car's tailgate.
  GameObject* zone = e.CreateObject("DecorBoxGivTrigger", rt);
  // With the default offset the car stops at z = 12, which puts the zone at z = 7.2.
  zone->transform().setLocalPosition(standOffset + Vec3(0, 0, -4.8f));
  zone->setLayer(GameLayers::kZone);
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->setIsTrigger(true);
  zoneBox->setSize({2.8f, 2.f, 2.8f});
  zoneBox->setCenter({0, 1, 0});
  zone->AddComponent<TakeDecorTrigger>()->decorationStarter = starter;
  GameObject* aura = Part(e, &zone->transform(), "Aura", MeshKind::Ring, {0, 0.05f, 0}, {3.2f, 1, 3.2f},
                          SharedMaterial(e, "decor pickup aura", Color::Hex(0xffb347ff), true), false);
  aura->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0xd9822bff));
  Part(e, &zone->transform(), "Disc", MeshKind::Cylinder, {0, 0.02f, 0}, {2.8f, 0.01f, 2.8f},
       SharedMaterial(e, "decor pickup disc", Color(1.f, 0.7f, 0.3f, 0.35f), true), false);
  GameObject* label = e.CreateObject("Label", &zone->transform());
  label->transform().setLocalPosition({0, 2.2f, 0});
  auto* text = label->AddComponent<TextMesh>();
  Localize(text, "world.decor_pickup");
  text->characterSize = 0.6f;
  starter->DecorBoxGivTrigger = zone;
  starter->auraBot = aura->GetComponent<MeshRenderer>();
  zone->SetActive(false);

  // The show's view: over the load bed, the zone beside it.
  GameObject* target = e.CreateObject("ShowTarget", rt);
  // The target lies 2.2 behind the stopping point and the zone 4.8 behind it, so the view is
  // centred between the car and the zone. By default that is z = 9.8.
  target->transform().setLocalPosition(standOffset + Vec3(0, 0, -2.2f));
  GameObject* shot = e.CreateObject("DecorShot", rt);
  auto* view = shot->AddComponent<VirtualCamera>();
  view->priority = CameraController::kInactivePriority;
  view->followOffset = Vec3(0, 13, -13);
  view->fieldOfView = 50;
  view->SetFollow(&target->transform());
  view->SetLookAt(&target->transform());
  starter->virtualCamera = view;

  // The callback can run after this function has returned, so it holds a Ref and not the bare
  // pointer. If the starter is gone by then, it ends quietly with an empty message; a non-empty
  // one reports a bad link.
  Ref<DecorationStarter> st = starter;
  ContentScenes::Link(p, "area", [st](GameObject& area) -> std::string {
    DecorationStarter* s = st.Get();
    if (!s) return "";
    auto* rm = area.GetComponentInChildren<RenovationManager>(true);
    if (!rm) return "names no renovation area";
    // Both directions are set together, so neither side knows the other without being known
    // itself.
    rm->decorationStarter = s;
    s->renovationManager = rm;
    return "";
  });
  return root;
}

}  // namespace

GameObject* DecorBoxTemplate(Engine& e, Transform* holder) {
  GameObject* box = e.CreateObject("DecorBox", holder);
  box->setLayer(GameLayers::kZone);
  // The order of the two calls matters: it makes the child index equal to the material number.
  // Anything added to the box must come after them.
  Parcel(e, &box->transform(), 0);
  Parcel(e, &box->transform(), 1);
  auto* c = box->AddComponent<BoxCollider>();
  c->setIsTrigger(true);
  // The trigger spans y from -0.15 to 1.05, which takes in the tilted bow, whose top is at about
  // 1.03.
  c->setSize({1.2f, 1.2f, 1.2f});
  c->setCenter({0, 0.45f, 0});
  auto* item = box->AddComponent<NewDecorItem>();
  item->myCollider = c;
  return box;
}

// Checks the list first, then adds a spot and a piece for each entry. Entries that aren't objects
// are skipped and make no children: three entries, one of them a plain number, give four children.
// An unknown kind refuses the whole set and not just its entry.
GameObject* DecorSet(Engine& e, Transform* area, const json& spots, int material, ParamBounds& bounds) {
  if (!bounds.Require(spots.is_array(), "a decoration set must be a list of pieces")) return nullptr;
  if (!bounds.Require(spots.size() <= kMaxDecorSpots, "a decoration set may have at most " +
                                                          std::to_string(kMaxDecorSpots) + " pieces"))
    return nullptr;
  // Everything except 1 counts as the free material, which keeps the table lookups further down in
  // range.
  const int m = material == 1 ? 1 : 0;
  GameObject* set = e.CreateObject(m == 0 ? "Decor_Free" : "Decor_Premium", area);
  // Hidden before anything in it wakes: a spot counts itself when it first becomes active.
  set->SetActive(false);
  // The puff's holder stands beside the set, not in it: a further child there would upset the
  // count of two children per piece.
  GameObject* templates = e.CreateObject("DecorTemplates", area);
  templates->SetActive(false);
  GameObject* puff = PlacingPuff(e, &templates->transform(), kSpotGlow[m]);
  int index = 0;
  for (const json& s : spots) {
    if (!s.is_object()) continue;
    const std::string kindName = Param<std::string>(s, "kind", "sofa");
    const auto kind = FurnitureKindByName(kindName);
    if (!bounds.Require(kind.has_value(), "no piece of furniture is called \"" + kindName + "\"")) {
      e.Destroy(set);
      e.Destroy(templates);
      return nullptr;
    }
    // A missing or malformed "at" leaves the piece at the area's origin, and each coordinate is
    // clamped to 100 either way. [250, 3] becomes (100, 0, 3).
    Vec3 at(0);
    if (auto a = s.find("at"); a != s.end() && a->is_array() && a->size() == 2 && (*a)[0].is_number() &&
                               (*a)[1].is_number())
      at = Vec3(std::fmin(std::fmax((*a)[0].get<float>(), -100.f), 100.f), 0,
                std::fmin(std::fmax((*a)[1].get<float>(), -100.f), 100.f));
    // Spot and piece are siblings at the same point, added in that order. Only the piece is
    // turned; the spot keeps the area's axes.
    NewDecorPos* spot = DecorSpot(e, &set->transform(), index, m, puff);
    spot->transform().setLocalPosition(at);
    GameObject* piece = MakeFurniture(e, &set->transform(), *kind, m);
    piece->transform().setLocalPosition(at);
    piece->transform().setLocalEulerAngles({0, ReadDecorNumber(s, "turn", 0, -360, 360), 0});
    spot->SetMyDecor(piece);
    ++index;
  }
  return set;
}

// The factory keeps a reference to the engine, so the engine must outlive the registration.
void RegisterDecorationPrefabs(Engine& e) {
  e.RegisterPrefab("DecorationStarter",
                   [&e](Transform* parent, const json& p) { return DecorStarterPrefab(e, parent, p); });
}

}  // namespace junk::prefabs
