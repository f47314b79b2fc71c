// The house, built from a short description in the scene file:
//
//   {"prefab": "House", "name": "House",
//    "params": {
//      "room": [10, 10],                          width and depth of every room
//      "rooms": [                                 side by side along x, in this order
//        {"index": 1,                             unlock index (1..9)
//         "pile": [4.5, 1, 2.6],                  the heap of junk on its floor (length, height, depth)
//         "junk": "#7d6a55",                      the colour of the junk
//         "wall": "#d9c7a8",                      the colour of its walls
//         "furniture": [["sofa", "armchair"], ...]} one chooser per list: 2 or 3 pieces each
//      ]}}
//
// Every room has a worn floor strewn with junk, a frag box and the slots of its new floor, a
// trash can, furniture choosers with their buttons, a front wall that sinks and the look of a
// locked and of a restored room. The house's buttons and progress bar are on a canvas of its own.
#include "game/prefabs/house_prefabs.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/camera/camera_rig.h"
#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/house/house_manager.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/furniture_prefabs.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/renovation_prefabs.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_frag_manager.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/ui/panel_kit.h"

namespace junk::prefabs {

using nlohmann::json;
namespace pk = panel_kit;

namespace {

constexpr int kHouseMaxRooms = 8;
constexpr float kHouseMaxPile = 6.f;
constexpr float kHouseWallHeight = 3.f;
constexpr float kHouseWallThick = 0.3f;
constexpr float kHouseDoorWidth = 2.6f;
constexpr float kHouseTile = 1.2f;

// The two floors: warm planks and pale marble.
const Color kHouseFloorLooks[2][3] = {
    {Color::Hex(0xa8703eff), Color::Hex(0xbf8450ff), Color::Hex(0x93602fff)},
    {Color::Hex(0xf0eee8ff), Color::Hex(0xdfe3eaff), Color::Hex(0xe9dcc0ff)},
};

GameObject* HouseSolid(Engine& e, Transform* parent, const std::string& name, const Vec3& at, const Vec3& size,
                       const MaterialPtr& mat) {
  GameObject* go = Part(e, parent, name, MeshKind::Box, at, size, mat);
  go->setLayer(GameLayers::kGround);
  go->AddComponent<BoxCollider>();
  return go;
}

TextMesh* HouseSign(Engine& e, Transform* parent, const std::string& id, const Vec3& at, float size, Color c) {
  GameObject* label = e.CreateObject("Label", parent);
  label->transform().setLocalPosition(at);
  auto* text = label->AddComponent<TextMesh>();
  Localize(text, id);
  text->characterSize = size;
  text->color = c;
  return text;
}

GameObject* HousePuff(Engine& e, Transform* holder, const Color& c) {
  GameObject* fx = e.CreateObject("Puff", holder);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = c;
  ps->endColor = Color(c.r, c.g, c.b, 0);
  ps->burstCount = 14;
  ps->startSpeed = 2.5f;
  ps->startLifetime = 0.6f;
  ps->startSize = 0.18f;
  ps->gravityModifier = 0.4f;
  ps->playOnAwake = false;
  return fx;
}

// The junk on a room's floor: a heap with a skin of frags that give no money (the scraper
// works along its sides as along a wreck's), switched on by the room.
ScrapeFragManager* HouseJunk(Engine& e, Transform* room, const Vec3& size, const Color& colour) {
  const json params = {{"length", size.x}, {"width", size.z}, {"height", size.y}, {"fragSize", 0.5},
                       {"giveMoney", false}, {"minusSpeed", 1}, {"color", {colour.r, colour.g, colour.b}},
                       {"endColor", "#4e4a45"}};
  GameObject* heap = e.Instantiate("JunkCar", params, room);
  if (!heap) return nullptr;
  heap->setName("Junk");
  heap->transform().setLocalPosition({0, -0.3f, 0.5f});
  // A heap, not a car: no car body under the plates, no wheels.
  for (int i = heap->transform().childCount() - 1; i >= 0; --i)
    if (GameObject& c = heap->transform().GetChild(i)->gameObject(); c.name() == "Wheel" || c.name() == "Body")
      e.DestroyImmediate(&c);
  return heap->GetComponent<ScrapeFragManager>();
}

// The new floor's slots (the group's direct children), with the highlight and the marker.
RenovationFragManager* HouseFloorSlots(Engine& e, Transform* room, int area, Vec2 half) {
  const float pitch = kHouseTile + 0.04f;
  const int nx = std::max(1, static_cast<int>((2 * half.x) / pitch));
  const int nz = std::max(1, static_cast<int>((2 * half.y) / pitch));
  GameObject* go = e.CreateObject("FloorSlots", room);
  go->transform().setLocalPosition({-(nx - 1) * pitch / 2, 0, -(nz - 1) * pitch / 2});
  const MaterialPtr ghost = SharedMaterial(e, "tile ghost", kHouseFloorLooks[0][0]);
  int place = 0;
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      GameObject* slot = Part(e, &go->transform(), "Slot", MeshKind::Box, {i * pitch, 0.05f, j * pitch},
                              {kHouseTile, 0.06f, kHouseTile}, ghost);
      slot->setTag("FragsPoint");
      slot->setLayer(GameLayers::kZone);
      auto* c = slot->AddComponent<BoxCollider>();
      c->setIsTrigger(true);
      c->setSize(Vec3(1, 12, 1));
      c->setEnabled(false);
      slot->AddComponent<Frag>()->ID = SlotIds::Id(area, 0, ++place);
    }
  auto* group = go->AddComponent<RenovationFragManager>();
  for (Frag* f : group->Slots()) f->renovFragManag = group;
  GameObject* glow = Part(e, room, "Highlight", MeshKind::Box, {0, 0.09f, 0}, {nx * pitch + 0.3f, 0.02f, nz * pitch + 0.3f},
                          SharedMaterial(e, "tile highlight", Color(1.f, 0.85f, 0.2f, 0.f), true), false);
  GameObject* rim = Part(e, &glow->transform(), "Rim", MeshKind::Box, Vec3(0), Vec3(1.02f, 1.5f, 1.02f),
                         SharedMaterial(e, "tile highlight rim", Color(1.f, 0.95f, 0.6f, 0.12f), true), false);
  rim->GetComponent<MeshRenderer>()->setEnabled(false);
  group->selectZoneRend = glow->GetComponent<MeshRenderer>();
  GameObject* marker = Part(e, room, "Indicator", MeshKind::Ring, {0, 0.1f, 0}, {kHouseTile * 1.3f, 1, kHouseTile * 1.3f},
                            SharedMaterial(e, "tile indicator", Color::Hex(0x3ee0ffff)), false);
  marker->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x3ee0ffff));
  group->indicatorPoint = marker;
  return group;
}

// The crate of floor tiles: one model, the ring, the gauge, the lock and the check mark.
FragsBox* HouseFloorBox(Engine& e, Transform* room, const Vec3& at, int index, RenovationFragManager* slots,
                        Transform* templates) {
  GameObject* go = e.CreateObject("FragsBox", room);
  go->transform().setLocalPosition(at);
  go->setLayer(GameLayers::kZone);
  GameObject* m = e.CreateObject("Model", &go->transform());
  Transform* t = &m->transform();
  const MaterialPtr crate = SharedMaterial(e, "crate", Color::Hex(0x9c6b3fff));
  crate->SetFloat(kRimProperty, 1.f);  // outlined as something to take tiles from
  Part(e, t, "Crate", MeshKind::Box, {0, 0.45f, 0}, {1.6f, 0.9f, 1.6f}, crate);
  Part(e, t, "Band", MeshKind::Box, {0, 0.45f, 0}, {1.64f, 0.14f, 1.64f}, SharedMaterial(e, "crate band", Color::Hex(0xb88352ff)));
  auto* model = m->AddComponent<FragBoxModel>();
  model->frgaRend_0 = Part(e, t, "Tiles_0", MeshKind::Box, {-0.35f, 1.05f, 0}, {0.6f, 0.3f, 0.6f},
                           SharedMaterial(e, "crate tiles", kHouseFloorLooks[0][0]))->GetComponent<MeshRenderer>();
  model->frgaRend_1 = Part(e, t, "Tiles_1", MeshKind::Box, {0.35f, 1.0f, 0.1f}, {0.6f, 0.2f, 0.6f},
                           SharedMaterial(e, "crate tiles", kHouseFloorLooks[0][1]))->GetComponent<MeshRenderer>();
  const MaterialPtr flap = SharedMaterial(e, "crate flap", Color::Hex(0xb88352ff));
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    GameObject* hinge = e.CreateObject("Flap_" + std::to_string(i), t);
    hinge->transform().setLocalPosition({side * 0.8f, 0.9f, 0});
    Part(e, &hinge->transform(), "Lid", MeshKind::Box, {-side * 0.4f, 0.02f, 0}, {0.8f, 0.05f, 1.6f}, flap);
    (i == 0 ? model->fenderBox_0 : model->fenderBox_1) = hinge;
  }
  m->SetActive(false);
  FragsBox* box = FragsBoxRig(e, go, index);
  // The preview tile of the chosen floor, on the crate's lid.
  GameObject* preview = Part(e, &go->transform(), "Preview", MeshKind::Box, {0, 1.25f, 0}, {0.9f, 0.08f, 0.9f},
                             SharedMaterial(e, "crate tiles", kHouseFloorLooks[0][0]), false);
  preview->SetActive(false);
  box->current_rend = preview->GetComponent<MeshRenderer>();
  GameObject* smoke = HousePuff(e, &go->transform(), Color(0.85f, 0.85f, 0.82f, 0.9f));
  smoke->SetActive(false);
  box->smoke_FX = smoke->GetComponent<ParticleSystem>();
  box->playsing_FX.emplace_back(HousePuff(e, templates, Color::Hex(0xffd29aff)));
  box->fragPointManager.emplace_back(slots);
  return box;
}

// A wrapped box and its spot, made when a piece is chosen.
GameObject* HouseDecorSetup(Engine& e, Transform* parent, const Color& wrap) {
  GameObject* setup = e.CreateObject("DecorSetup", parent);
  GameObject* boxGo = e.CreateObject("DecorBox", &setup->transform());
  boxGo->setTag(FragTags::kCollect);
  // The wrapped box is outlined as something to take, as the yard's boxes are.
  const MaterialPtr paper = SharedMaterial(e, "decor wrap", wrap);
  const MaterialPtr ribbon = SharedMaterial(e, "decor ribbon", Color::Hex(0xe5484dff));
  paper->SetFloat(kRimProperty, 1.f);
  ribbon->SetFloat(kRimProperty, 1.f);
  GameObject* wrapped = Part(e, &boxGo->transform(), "Wrapped", MeshKind::Box, {0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, paper);
  Part(e, &wrapped->transform(), "Ribbon", MeshKind::Box, Vec3(0), {1.04f, 0.16f, 1.04f}, ribbon);
  GameObject* open = Part(e, &boxGo->transform(), "Open", MeshKind::Box, {0, 0.2f, 0}, {0.9f, 0.4f, 0.9f},
                          SharedMaterial(e, "decor open", Color::Hex(0xc9a26bff)));
  open->SetActive(false);
  auto* col = boxGo->AddComponent<BoxCollider>();
  col->setSize({0.9f, 0.9f, 0.9f});
  col->setCenter({0, 0.45f, 0});
  boxGo->AddComponent<Rigidbody>()->setIsKinematic(true);
  boxGo->AddComponent<Frag>();
  auto* item = boxGo->AddComponent<NewDecorItem>();
  item->myCollider = col;

  GameObject* spotGo = e.CreateObject("DecorSpot", &setup->transform());
  spotGo->setLayer(GameLayers::kZone);
  GameObject* aura = Part(e, &spotGo->transform(), "Aura", MeshKind::Ring, {0, 0.05f, 0}, {2.f, 1, 2.f},
                          SharedMaterial(e, "decor aura", Color::Hex(0x52e07aff), true), false);
  aura->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x2f9e4fff));
  auto* trigger = spotGo->AddComponent<BoxCollider>();
  trigger->setIsTrigger(true);
  trigger->setSize({2.f, 2.f, 2.f});
  trigger->setCenter({0, 1, 0});
  auto* spot = spotGo->AddComponent<NewDecorPos>();
  GameObject* puff = HousePuff(e, &setup->transform(), Color(1.f, 0.95f, 0.8f, 0.9f));
  spot->FX_Paste = puff->GetComponent<ParticleSystem>();
  item->newDecorPos = spot;
  return setup;
}

// A screen panel of the house canvas: a title over a row of buttons.
GameObject* HousePanel(Transform* canvas, const std::string& name, const std::string& titleId, int buttons) {
  const float width = 300.f * static_cast<float>(buttons) + 40.f * static_cast<float>(buttons + 1);
  GameObject* panel = pk::At(canvas, name, {0.5f, 0.16f}, {0, 0}, {std::max(width, 600.f), 300});
  pk::Paint(panel, Color(pk::kCard.r, pk::kCard.g, pk::kCard.b, 0.92f), 36);
  pk::Label(&panel->transform(), "Title", titleId, 46, pk::kGold, {0.5f, 1}, {0, -50}, {std::max(width, 600.f) - 40, 70});
  panel->SetActive(false);
  return panel;
}

Button* HousePanelButton(GameObject* panel, int i, int count, const std::string& labelId, Color face, Color back) {
  const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.f) * 340.f;
  pk::TwoTone b = pk::MakeTwoTone(&panel->transform(), "Button_" + std::to_string(i), {0.5f, 0}, {x, 110}, {300, 120},
                                  face, back, labelId, 42);
  return b.button;
}

struct HouseRoomLook {
  Vec2 half;
  MaterialPtr wall;
  MaterialPtr trim;
};

RoomManager* HouseRoom(Engine& e, Transform* house, Transform* canvas, Transform* templates, const json& r, int slot,
                       int count, const HouseRoomLook& look) {
  const int index = std::clamp(Param<int>(r, "index", slot + 1), 1, 9);
  const Vec2 half = look.half;
  const float pitch = 2 * half.x + kHouseWallThick;
  GameObject* go = e.CreateObject("Room_" + std::to_string(index), house);
  go->transform().setLocalPosition({(static_cast<float>(slot) - static_cast<float>(count - 1) / 2.f) * pitch, 0, 0});
  Transform* room = &go->transform();
  auto* mgr = go->AddComponent<RoomManager>();
  mgr->unlckIndex = index;
  mgr->halfSize = half;
  const MaterialPtr wallMat = SharedMaterial(e, "house wall", ParamColor(r, "wall", Color::Hex(0xd9c7a8ff)));

  // Floor and walls: the back wall, the wall on the left (with a doorway to the next room; the
  // last room closes the house on its right too) and the front wall either side of the door.
  mgr->oldFloor = Part(e, room, "OldFloor", MeshKind::Box, {0, 0.02f, 0}, {2 * half.x, 0.04f, 2 * half.y},
                       SharedMaterial(e, "worn floor", Color::Hex(0x5e5247ff)), false);
  Part(e, room, "Skirting", MeshKind::Box, {0, 0.005f, 0}, {2 * half.x + 0.4f, 0.01f, 2 * half.y + 0.4f}, look.trim, false);
  const float H = kHouseWallHeight, T = kHouseWallThick;
  HouseSolid(e, room, "BackWall", {0, H / 2, half.y}, {2 * half.x + T, H, T}, wallMat);
  const float sideLen = half.y - kHouseDoorWidth / 2;
  auto sideWall = [&](float x, bool door) {
    if (!door) {
      HouseSolid(e, room, "SideWall", {x, H / 2, 0}, {T, H, 2 * half.y}, wallMat);
      return;
    }
    HouseSolid(e, room, "SideWall", {x, H / 2, half.y - sideLen / 2}, {T, H, sideLen}, wallMat);
    HouseSolid(e, room, "SideWall", {x, H / 2, -half.y + sideLen / 2}, {T, H, sideLen}, wallMat);
    Part(e, room, "Lintel", MeshKind::Box, {x, H - 0.3f, 0}, {T, 0.6f, kHouseDoorWidth}, wallMat);
  };
  sideWall(-half.x, slot > 0);
  if (slot == count - 1) sideWall(half.x, false);
  // The front wall: two halves beside the door; they sink while the room is worked on and
  // while the player stands behind them.
  const float frontLen = half.x - kHouseDoorWidth / 2;
  for (int s = 0; s < 2; ++s) {
    const float sign = s == 0 ? -1.f : 1.f;
    GameObject* wall = Part(e, room, "FrontWall", MeshKind::Box, {sign * (half.x - frontLen / 2), H / 2, -half.y},
                            {frontLen, H, T}, wallMat);
    wall->setLayer(GameLayers::kZone);
    auto* c = wall->AddComponent<BoxCollider>();
    c->setIsTrigger(true);
    // From the wall itself to a step into the room: standing there, the player is behind it.
    c->setSize({1.f, 1.f, 12.f});
    c->setCenter({0, 0, 6.f});
    auto* w = wall->AddComponent<HomeWallTrigger>();
    w->collider = c;
    mgr->RoomWalls.emplace_back(wall);
  }
  // The roof line: an eave over the back wall and rafters across, open between them.
  Part(e, room, "Eave", MeshKind::Box, {0, H + 0.15f, half.y - 0.6f}, {2 * half.x + T + 0.4f, 0.3f, 1.6f}, look.trim);
  for (int k = -1; k <= 1; ++k)
    Part(e, room, "Rafter", MeshKind::Box, {k * half.x * 0.66f, H + 0.1f, 0}, {0.2f, 0.2f, 2 * half.y}, look.trim);

  // The locked look: a dim cover, boards across the door, the padlock and its label.
  GameObject* locked = e.CreateObject("Locked", room);
  Part(e, &locked->transform(), "Dim", MeshKind::Box, {0, 1.4f, 0}, {2 * half.x - 0.1f, 2.8f, 2 * half.y - 0.1f},
       SharedMaterial(e, "room dim", Color(0.05f, 0.05f, 0.08f, 0.55f), true), false);
  const MaterialPtr plank = SharedMaterial(e, "board", Color::Hex(0x8a6a44ff));
  for (int k = 0; k < 2; ++k) {
    GameObject* b = Part(e, &locked->transform(), "Board", MeshKind::Box, {0, 1.0f + k * 0.9f, -half.y - 0.25f},
                         {kHouseDoorWidth + 0.4f, 0.25f, 0.08f}, plank);
    b->transform().setLocalEulerAngles({0, 0, k == 0 ? 8.f : -8.f});
  }
  GameObject* lock = e.CreateObject("Padlock", &locked->transform());
  lock->transform().setLocalPosition({0, 2.2f, -half.y - 0.5f});
  const MaterialPtr brass = SharedMaterial(e, "padlock", Color::Hex(0xd4af37ff));
  Part(e, &lock->transform(), "Body", MeshKind::Box, Vec3(0), {1.0f, 0.8f, 0.3f}, brass);
  GameObject* shackle = Part(e, &lock->transform(), "Shackle", MeshKind::Ring, {0, 0.55f, 0}, {0.8f, 1, 0.8f},
                             SharedMaterial(e, "padlock steel", Color::Hex(0xb8bec8ff)));
  shackle->transform().setLocalEulerAngles({90, 0, 0});
  Part(e, &lock->transform(), "Keyhole", MeshKind::Cylinder, {0, -0.05f, -0.16f}, {0.18f, 0.02f, 0.18f},
       SharedMaterial(e, "keyhole", Color::Hex(0x2a2a2aff)))->transform().setLocalEulerAngles({90, 0, 0});
  HouseSign(e, &locked->transform(), "house.room.locked", {0, 4.4f, -half.y - 0.5f}, 1.5f, Color::Hex(0xffc53dff));
  mgr->lockedLook = locked;

  // The restored look: a lamp's glow under the rafters and the sign.
  GameObject* restored = e.CreateObject("Restored", room);
  Part(e, &restored->transform(), "Glow", MeshKind::Sphere, {0, H - 0.4f, 0}, Vec3(0.6f),
       SharedMaterial(e, "room lamp", Color::Hex(0xfff1c2ff)), false)
      ->GetComponent<MeshRenderer>()
      ->SetPropertyColor("_EmissionColor", Color::Hex(0xffe08aff));
  Part(e, &restored->transform(), "WarmFloor", MeshKind::Box, {0, 0.015f, 0}, {2 * half.x - 0.2f, 0.01f, 2 * half.y - 0.2f},
       SharedMaterial(e, "room warm", Color(1.f, 0.9f, 0.6f, 0.18f), true), false);
  HouseSign(e, &restored->transform(), "house.room.restored", {0, 4.4f, -half.y - 0.5f}, 1.5f, Color::Hex(0x3ccf6eff));
  mgr->restoredLook = restored;

  // The junk, the trash can it goes to, the crate and the slots of the new floor.
  mgr->currentFManager = HouseJunk(e, room, ParamVec3(r, "pile", Vec3(4.5f, 1.f, 2.6f)),
                                   ParamColor(r, "junk", Color::Hex(0x7d6a55ff)));
  GameObject* can = e.CreateObject("TrashCan", room);
  can->transform().setLocalPosition({-half.x + 1.2f, 0, -half.y + 1.4f});
  Part(e, &can->transform(), "Bin", MeshKind::Cylinder, {0, 0.6f, 0}, {1.2f, 0.6f, 1.2f}, SharedMaterial(e, "trash can", Color::Hex(0x4a6b4aff)));
  Part(e, &can->transform(), "Lid", MeshKind::Cylinder, {0, 1.25f, 0}, {1.3f, 0.05f, 1.3f}, SharedMaterial(e, "trash lid", Color::Hex(0x2f4a2fff)));
  HouseSign(e, &can->transform(), "world.trash_can", {0, 2.f, 0}, 0.45f, Color::White());
  mgr->trashCan = can;
  RenovationFragManager* slots = HouseFloorSlots(e, room, kHouseSlotArea + index, half);
  mgr->renovateHolder = &slots->gameObject();
  mgr->frag_box = HouseFloorBox(e, room, {half.x - 1.4f, 0, -half.y + 1.5f}, kHouseBoxIndex + index, slots, templates);
  for (const auto& looks : kHouseFloorLooks) {
    MaterialsGroup group;
    for (const Color& c : looks) group.materials.push_back(SharedMaterial(e, "tile", c));
    mgr->FloorMaterialVariants.push_back(std::move(group));
  }

  // The room's view, shown as it unlocks.
  GameObject* shot = e.CreateObject("RoomShot", room);
  auto* view = shot->AddComponent<VirtualCamera>();
  view->priority = CameraController::kInactivePriority;
  view->followOffset = Vec3(0, 13, -13);
  view->fieldOfView = 50;
  view->SetFollow(room);
  view->SetLookAt(room);
  mgr->unlockCamera = view;

  // The buttons: the clearing, the two floors.
  GameObject* start = HousePanel(canvas, "Start_" + std::to_string(index), "house.title", 1);
  Ref<RoomManager> self(mgr);
  HousePanelButton(start, 0, 1, "house.room.start", pk::kGreen, pk::kGreenBack)->onClick.SubscribeForever([self] {
    if (self) self->EnableScrapping();
  });
  mgr->UI_Start_holder = start;
  GameObject* floors = HousePanel(canvas, "Floors_" + std::to_string(index), "house.room.floor_title", 2);
  for (int m = 0; m < 2; ++m) {
    Button* b = HousePanelButton(floors, m, 2, "house.room.floor." + std::to_string(m), m == 0 ? Color::Hex(0xa8703eff) : pk::kBlue,
                                 m == 0 ? Color::Hex(0x6e4523ff) : pk::kBlueBack);
    b->onClick.SubscribeForever([self, m] {
      if (self) self->SetBoxFragMaterial(m);
    });
  }
  mgr->UI_Floor_Options_holder = floors;

  // The furniture choosers along the back of the room.
  const json empty = json::array();
  const json& list = r.contains("furniture") && r["furniture"].is_array() ? r["furniture"] : empty;
  const int nh = std::min<int>(static_cast<int>(list.size()), 4);
  for (int h = 0; h < nh; ++h) {
    const json& choices = list[h];
    if (!choices.is_array() || choices.empty()) continue;
    const float x = (static_cast<float>(h) - static_cast<float>(nh - 1) / 2.f) * (2 * half.x - 2.5f) / std::max(1, nh - 1 + (nh == 1));
    GameObject* holderGo = e.CreateObject("DecorPlaceHolder_" + std::to_string(h), room);
    holderGo->transform().setLocalPosition({nh == 1 ? 0.f : x, 0, half.y - 2.2f});
    auto* holder = holderGo->AddComponent<DecorPlaceHolder>();
    GameObject* spawn = e.CreateObject("Spawn", room);
    spawn->transform().setLocalPosition({(static_cast<float>(h) - static_cast<float>(nh - 1) / 2.f) * 1.5f, 0, -half.y + 1.6f});
    holder->decorSpawnPos = spawn;
    const Color wrap = h % 2 ? Color::Hex(0x3d8bffff) : Color::Hex(0xf2c230ff);
    holder->makeSettings = [&e, wrap](Transform* parent) { return HouseDecorSetup(e, parent, wrap); };
    GameObject* panel = HousePanel(canvas, "Furniture_" + std::to_string(index) + "_" + std::to_string(h),
                                   "house.room.furniture_title", std::min<int>(static_cast<int>(choices.size()), 3));
    holder->UI_Buttons_Holder = panel;
    const int nc = std::min<int>(static_cast<int>(choices.size()), 3);
    Ref<DecorPlaceHolder> hr(holder);
    for (int k = 0; k < nc; ++k) {
      const std::string name = choices[k].is_string() ? choices[k].get<std::string>() : "sofa";
      const FurnitureKind kind = FurnitureKindByName(name).value_or(FurnitureKind::Sofa);
      GameObject* piece = MakeFurniture(e, templates, kind, k % 2);
      holder->Decor_Variants.emplace_back(piece);
      HousePanelButton(panel, k, nc, "house.furniture." + std::string(FurnitureName(kind)),
                       k == 0 ? pk::kGreen : pk::kBlue, k == 0 ? pk::kGreenBack : pk::kBlueBack)
          ->onClick.SubscribeForever([hr, k] {
            if (hr) hr->ChooseDecor(k);
          });
    }
    // Where the piece will stand: a faint outline on the floor.
    Part(e, &holderGo->transform(), "Mark", MeshKind::Ring, {0, 0.06f, 0}, {1.8f, 1, 1.8f},
         SharedMaterial(e, "decor mark", Color(1.f, 1.f, 1.f, 0.35f), true), false);
    mgr->decorPlaceHolders.emplace_back(holder);
  }
  return mgr;
}

GameObject* HouseRoot(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const json* rooms = bounds.List("rooms", kHouseMaxRooms);
  Vec2 half(5, 5);
  if (auto s = p.find("room"); s != p.end() && s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number())
    half = Vec2(std::clamp((*s)[0].get<float>(), 6.f, 30.f) / 2, std::clamp((*s)[1].get<float>(), 6.f, 30.f) / 2);
  if (rooms)
    for (const json& r : *rooms) {
      if (!r.is_object()) continue;
      ParamBounds rb(r);
      rb.Within<int>("index", 1, 1, 9);
      rb.Within("pile", Vec3(4.5f, 1.f, 2.6f), 0.5f, kHouseMaxPile);
      if (!bounds.Require(rb.ok(), "a room's index must be 1..9 and its pile at most " + ParamBounds::Number(kHouseMaxPile) +
                                       " m a side")) break;
    }
  if (!bounds.ok()) return nullptr;

  GameObject* root = e.CreateObject("House", parent);
  Transform* house = &root->transform();
  auto* mgr = root->AddComponent<HouseManager>();
  GameObject* templates = e.CreateObject("Templates", house);
  templates->SetActive(false);

  const int count = rooms ? static_cast<int>(rooms->size()) : 0;
  const float width = std::max(1, count) * (2 * half.x + kHouseWallThick);
  // The garden round the house, the path to its doors and the way back to the yard.
  GameObject* ground = Part(e, house, "Garden", MeshKind::Box, {0, -0.5f, -4}, {width + 120, 1, 2 * half.y + 160},
                            SharedMaterial(e, "garden", Color::Hex(0x7fae5aff)), false);
  ground->setLayer(GameLayers::kGround);
  ground->AddComponent<BoxCollider>();
  Part(e, house, "Path", MeshKind::Box, {0, 0.01f, -half.y - 2.5f}, {width, 0.02f, 3.f},
       SharedMaterial(e, "house path", Color::Hex(0xc9b79aff)), false);
  Part(e, house, "Walk", MeshKind::Box, {0, 0.012f, -half.y - 8.f}, {3.f, 0.02f, 9.f},
       SharedMaterial(e, "house path", Color::Hex(0xc9b79aff)), false);
  const MaterialPtr hedge = SharedMaterial(e, "hedge", Color::Hex(0x4e7f3aff));
  HouseSolid(e, house, "Hedge", {-(width / 2 + 6), 0.6f, -4}, {1.f, 1.2f, 2 * half.y + 30}, hedge);
  HouseSolid(e, house, "Hedge", {(width / 2 + 6), 0.6f, -4}, {1.f, 1.2f, 2 * half.y + 30}, hedge);
  HouseSolid(e, house, "Hedge", {0, 0.6f, half.y + 4}, {width + 12, 1.2f, 1.f}, hedge);
  HouseSolid(e, house, "Hedge", {-(width / 4 + 3), 0.6f, -half.y - 14}, {width / 2 + 4, 1.2f, 1.f}, hedge);
  HouseSolid(e, house, "Hedge", {(width / 4 + 3), 0.6f, -half.y - 14}, {width / 2 + 4, 1.2f, 1.f}, hedge);

  // The garden's trees and flower beds, off the path and the hedges' line, so the overview
  // shows a garden rather than a bare lawn round the house.
  {
    const MaterialPtr bark = SharedMaterial(e, "house tree bark", Color::Hex(0x8a5a3cff));
    const MaterialPtr leaves[2] = {SharedMaterial(e, "house tree", Color::Hex(0x4f9a45ff)),
                                   SharedMaterial(e, "house tree", Color::Hex(0x66b552ff))};
    const MaterialPtr bed = SharedMaterial(e, "house bed", Color::Hex(0x6b4a33ff));
    const MaterialPtr blooms[3] = {SharedMaterial(e, "house bloom", Color::Hex(0xf25c8aff)),
                                   SharedMaterial(e, "house bloom", Color::Hex(0xffd54aff)),
                                   SharedMaterial(e, "house bloom", Color::Hex(0xffffffff))};
    GameObject* garden = e.CreateObject("GardenDressing", house);
    Transform* g = &garden->transform();
    const float w2 = width / 2;
    const Vec3 trees[] = {{-w2 - 3.f, 0, half.y + 1.5f}, {w2 + 3.f, 0, half.y + 1.f}, {-w2 - 3.5f, 0, -half.y - 6.f},
                          {w2 + 3.2f, 0, -half.y - 7.f}, {-w2 * 0.5f, 0, half.y + 2.4f}, {w2 * 0.55f, 0, half.y + 2.2f},
                          {-9.f, 0, -half.y - 10.f}, {9.5f, 0, -half.y - 9.5f}};
    int k = 0;
    for (const Vec3& at : trees) {
      const float s = 0.9f + 0.15f * static_cast<float>(k % 3);
      Part(e, g, "Trunk", MeshKind::Cylinder, at + Vec3(0, 1.1f * s, 0), {0.5f * s, 1.1f * s, 0.5f * s}, bark);
      Part(e, g, "Crown", MeshKind::Sphere, at + Vec3(0, 3.f * s, 0), Vec3(3.f * s, 2.7f * s, 3.f * s), leaves[k % 2]);
      ++k;
    }
    // Flower beds along the path in front of the rooms.
    for (int i = 0; i < count; ++i) {
      const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.f) * (2 * half.x + kHouseWallThick);
      for (float side : {-1.f, 1.f}) {
        const Vec3 at(x + side * (half.x * 0.55f), 0, -half.y - 5.f);
        if (std::abs(at.x) < 3.2f) continue;  // the walk to the way out
        Part(e, g, "Bed", MeshKind::Box, at + Vec3(0, 0.1f, 0), {2.6f, 0.2f, 1.f}, bed, false);
        for (int f = 0; f < 4; ++f)
          Part(e, g, "Bloom", MeshKind::Sphere, at + Vec3(-0.9f + 0.6f * static_cast<float>(f), 0.35f, 0.f), Vec3(0.42f),
               blooms[(i + f) % 3], false);
      }
    }
  }

  GameObject* entrance = e.CreateObject("HouseEntrance", house);
  entrance->setTag("HouseEntrance");
  entrance->transform().setLocalPosition({0, 0.03f, -half.y - 4.f});
  GameObject* exit = e.CreateObject("HouseExit", house);
  exit->setLayer(GameLayers::kZone);
  exit->transform().setLocalPosition({0, 0, -half.y - 12.f});
  auto* exitBox = exit->AddComponent<BoxCollider>();
  exitBox->setIsTrigger(true);
  exitBox->setSize({3.f, 2.f, 2.f});
  exitBox->setCenter({0, 1, 0});
  exit->AddComponent<HouseExitTrigger>();
  GameObject* mat = Part(e, &exit->transform(), "Mat", MeshKind::Box, {0, 0.03f, 0}, {3.f, 0.04f, 2.f},
                         SharedMaterial(e, "exit mat", Color::Hex(0x52e07aff), true), false);
  mat->GetComponent<MeshRenderer>()->SetPropertyColor("_EmissionColor", Color::Hex(0x2f9e4fff));
  HouseSign(e, &exit->transform(), "house.exit", {0, 2.2f, 0}, 1.2f, Color::White());

  // The canvas of the house: the bar at the top and the rooms' buttons at the bottom.
  GameObject* canvasGo = e.CreateObject("HouseHud", house);
  canvasGo->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  canvasGo->AddComponent<Canvas>()->sortingOrder = 50;
  Transform* canvas = &canvasGo->transform();
  // Under the HUD's bar, so a short landscape screen keeps the two apart.
  GameObject* barBack = pk::At(canvas, "HouseBar", {0.5f, 1}, {0, -395}, {640, 40});
  pk::Paint(barBack, pk::kInset, 20);
  GameObject* fill = pk::Node(&barBack->transform(), "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  pk::Paint(fill, pk::kGreen, 20);
  auto* slider = barBack->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->interactable = false;
  mgr->progress_bar = slider;
  pk::Label(canvas, "HouseTitle", "house.title", 44, pk::kGold, {0.5f, 1}, {0, -335}, {600, 60});

  HouseRoomLook look{half, nullptr, SharedMaterial(e, "house trim", Color::Hex(0xf4efe4ff))};
  if (rooms) {
    int slot = 0;
    for (const json& r : *rooms) {
      if (!r.is_object()) continue;
      RoomManager* room = HouseRoom(e, house, canvas, &templates->transform(), r, slot++, count, look);
      mgr->Rooms.emplace_back(room);
    }
  }
  // The overview takes in the row of rooms with the padlocks and signs over their doors.
  GameObject* target = e.CreateObject("Overview", house);
  target->transform().setLocalPosition({0, 0, -0.5f});
  mgr->overviewTarget = target;
  mgr->overviewWidth = width + 1;
  mgr->overviewDepth = 2 * half.y + 2;
  mgr->overviewHeight = 5;
  return root;
}

}  // namespace

void RegisterHousePrefabs(Engine& e) {
  e.RegisterPrefab("House", [&e](Transform* parent, const json& p) { return HouseRoot(e, parent, p); });
}

}  // namespace junk::prefabs
