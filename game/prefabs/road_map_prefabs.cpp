// The road-map scene's parts. Pieces are square patches of land about 100 units across with
// three level points along a diagonal; the first piece sits at the origin, the current one at
// x 111 and the next at (222, 222), so roads cross from piece to piece.
#include "game/prefabs/road_map_prefabs.h"

#include <algorithm>
#include <array>

#include "engine/anim/animator.h"
#include "engine/camera/camera_rig.h"
#include "engine/core/bezier_path.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "game/core/localized_text.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/prefabs/character_prefab.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/road_map_town.h"

namespace junk::prefabs {

using nlohmann::json;

namespace {

// The arrow loop counts from 1, so a value of 7 gives six arrows per road, Arrow_1 to Arrow_6.
constexpr int kArrowsPerRoad = 7;
// Places are local to the piece, from its south-west corner to its north-east one. The town code
// holds its own copy of these three points to keep buildings away from them, so a change here must
// be made there too.
const std::array<Vec3, 3> kPointAt{Vec3(-28, 0, -26), Vec3(0, 0, 4), Vec3(28, 0, 30)};

// The position is local to the parent, so the object moves, turns and scales with whatever it
// hangs under.
GameObject* Empty(Engine& e, Transform* parent, const std::string& name, const Vec3& at) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().setLocalPosition(at);
  return go;
}

// The index picks the place in kPointAt and the object's name, and must be 0 to 2 as nothing here
// checks it. The level is a separate number: pieces may repeat levels or list them out of order.
RM_LevelPoint* LevelPoint(Engine& e, Transform* parent, int index, int level) {
  GameObject* go = Empty(e, parent, "LevelPoint_" + std::to_string(index), kPointAt[static_cast<size_t>(index)]);
  auto* p = go->AddComponent<RM_LevelPoint>();
  p->level = level;
  // Only stored here; the marker below starts out in the plain RM_Point material.
  p->complateMaterial = SharedMaterial(e, "RM_PointDone", Color(0.3f, 0.8f, 0.35f, 1));

  GameObject* marker = Part(e, &go->transform(), "Marker", MeshKind::Cylinder, {0, 0.15f, 0}, {5, 0.3f, 5},
                            SharedMaterial(e, "RM_Point", Color(0.85f, 0.85f, 0.8f, 1)));
  p->rend = marker->GetComponent<MeshRenderer>();

  GameObject* check = Part(e, &go->transform(), "Check", MeshKind::Box, {0, 2.5f, 0}, {1.2f, 1.2f, 1.2f},
                           SharedMaterial(e, "RM_Check", Color(0.25f, 0.85f, 0.3f, 1)));
  // The check, ground circle and aura are built once and start hidden, so a new point shows only
  // its marker and label until something switches them on.
  check->SetActive(false);
  p->cheackModel = check;

  GameObject* label = Empty(e, &go->transform(), "LevelText", {0, 4.2f, 0});
  auto* text = label->AddComponent<TextMesh>();
  text->faceCamera = true;
  text->color = Color(1, 1, 1, 1);
  p->levelText = text;

  GameObject* circle = Part(e, &go->transform(), "GroundCircle", MeshKind::Ring, {0, 0.05f, 0}, {6, 1, 6},
                            SharedMaterial(e, "RM_Circle", Color(1, 0.85f, 0.3f, 1)), false);
  circle->SetActive(false);
  p->groundCircle = circle;
  GameObject* aura = Part(e, &go->transform(), "Aura", MeshKind::Cylinder, {0, 1.5f, 0}, {3.4f, 3, 3.4f},
                          SharedMaterial(e, "RM_Aura", Color(1, 0.9f, 0.4f, 0.35f), true), false);
  aura->SetActive(false);
  p->aura = aura;

  p->customerPos = Empty(e, &go->transform(), "CustomerPos", {3.5f, 0, 2});
  // The street layer reads this object's world position as the end of the road, so moving it moves
  // the street's end as well.
  p->carStandPos = Empty(e, &go->transform(), "CarStandPos", {-3, 0, -3});

  // The road in: authored as a bend from the south-west; its two ends are fitted to the car.
  GameObject* road = Empty(e, &go->transform(), "ArrowRoad", Vec3(0));
  p->arrowRoad = road;
  // The curve has to stay the road's first child: the street layer looks for a BezierPath on child
  // 0 and falls back to a straight line between the two stands if it finds none. The arrows are
  // therefore created after it.
  GameObject* curveGo = Empty(e, &road->transform(), "Curve", Vec3(0));
  auto* curve = curveGo->AddComponent<BezierPath>();
  // The points run backwards, from this point's car stand out towards the point the car comes
  // from. The street layer relies on that order when it sets the first anchor to this stand and
  // the last to the previous point's stand.
  curve->SetPoints({Vec3(-3, 0, -3), Vec3(-20, 0, -8), Vec3(-30, 0, -30)});
  MaterialPtr arrowMat = SharedMaterial(e, "RM_Arrow", Color(1, 0.95f, 0.5f, 1), true);
  // The arrows all start at the road's origin; nothing here spreads them along the curve.
  for (int i = 1; i < kArrowsPerRoad; ++i) {
    GameObject* arrow = Empty(e, &road->transform(), "Arrow_" + std::to_string(i), Vec3(0));
    GameObject* mesh = Part(e, &arrow->transform(), "Mesh", MeshKind::Box, {0, 0.1f, 0}, {0.9f, 0.12f, 1.8f},
                            arrowMat, false);
    // The arrow component and its trigger sit on the empty parent, and the visible box is a child
    // raised by 0.1, so the parent's origin can lie exactly on the road.
    auto* ta = arrow->AddComponent<RM_TurnArrow>();
    ta->rend = mesh->GetComponent<MeshRenderer>();
    auto* trigger = arrow->AddComponent<SphereCollider>();
    trigger->setRadius(1.2f);
    trigger->setIsTrigger(true);
  }
  return p;
}

// Builds one piece, with levels[i] going to point i from south-west to north-east. The seed fixes
// the scenery, so a piece looks the same each time it is created. The district is clamped to 0 to
// 2, while the map component keeps the stage index as given.
GameObject* Piece(Engine& e, Transform* parent, const std::string& name, int stageIndex, std::array<int, 3> levels,
                  uint32_t seed) {
  GameObject* go = e.CreateObject(name, parent);
  auto* map = go->AddComponent<RM_LevelStageMap>();
  map->stageIndex = stageIndex;
  // Each stage's piece is its own district of the town.
  TownPiece(e, &go->transform(), static_cast<TownDistrict>(std::clamp(stageIndex, 0, 2)), seed);
  // The points are stored in diagonal order, and the street layer joins them in that order, so
  // swapping entries would make the road double back.
  for (int i = 0; i < 3; ++i) map->levelPoins[static_cast<size_t>(i)] = LevelPoint(e, &go->transform(), i, levels[i]);
  return go;
}

GameObject* Customer(Engine& e, Transform* parent, int index) {
  GameObject* go = e.CreateObject("Customer_" + std::to_string(index), parent);
  go->transform().setLocalScale(Vec3(2.2f));  // read from the overview camera high above
  CustomerModel(e, &go->transform(), index);
  return go;
}

// Builds the car as a root with the components and a Body child with all the visible parts. Used
// both by the scene root and by the RM_Car prefab.
GameObject* Car(Engine& e, Transform* parent) {
  GameObject* go = e.CreateObject("RM_Car", parent);
  go->setTag("Player");
  auto* car = go->AddComponent<RM_Car>();
  GameObject* body = Empty(e, &go->transform(), "Body", Vec3(0));
  // Only the body is scaled, so part sizes below are in unscaled units while the collider on the
  // root is in map units.
  body->transform().setLocalScale(Vec3(1.8f));
  Transform* bt = &body->transform();
  // The player's pick-up seen from above: a bright body, a cab with windows all round, an open
  // bed, wheels that show past the sides, lamps front and back. It faces +z.
  const MaterialPtr paint = SharedMaterial(e, "RM_CarPaint", Color::Hex(0xf2603aff));
  const MaterialPtr roof = SharedMaterial(e, "RM_CarRoof", Color::Hex(0xfff2e0ff));
  const MaterialPtr glass = SharedMaterial(e, "RM_CarGlass", Color::Hex(0x8fd0f2ff));
  const MaterialPtr trim = SharedMaterial(e, "RM_CarTrim", Color::Hex(0x2c3038ff));
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  const MaterialPtr hub = SharedMaterial(e, "RM_CarHub", Color::Hex(0xd7dbe2ff));
  Part(e, bt, "Chassis", MeshKind::Box, {0, 0.75f, 0}, {2.1f, 0.6f, 4.2f}, paint);
  Part(e, bt, "Skirt", MeshKind::Box, {0, 0.45f, 0}, {2.0f, 0.2f, 4.0f}, trim);
  Part(e, bt, "Cab", MeshKind::Box, {0, 1.45f, 0.35f}, {1.9f, 0.8f, 1.6f}, paint);
  Part(e, bt, "Roof", MeshKind::Box, {0, 1.88f, 0.3f}, {1.8f, 0.08f, 1.4f}, roof);
  GameObject* screen = Part(e, bt, "Windscreen", MeshKind::Box, {0, 1.5f, 1.17f}, {1.7f, 0.6f, 0.06f}, glass, false);
  screen->transform().setLocalEulerAngles({-20, 0, 0});
  // The cab's back face is at z -0.45 and this pane reaches from -0.435 to -0.485, so it stands
  // slightly proud of the paint and doesn't flicker against it. The side windows and lamps are set
  // out in the same way.
  Part(e, bt, "RearWindow", MeshKind::Box, {0, 1.5f, -0.46f}, {1.6f, 0.45f, 0.05f}, glass, false);
  for (float x : {-0.96f, 0.96f}) {
    Part(e, bt, "SideWindow", MeshKind::Box, {x, 1.52f, 0.35f}, {0.04f, 0.45f, 1.3f}, glass, false);
    Part(e, bt, "BedSide", MeshKind::Box, {x * 1.02f, 1.2f, -1.3f}, {0.1f, 0.3f, 1.6f}, paint);
  }
  Part(e, bt, "Bed", MeshKind::Box, {0, 1.06f, -1.3f}, {1.85f, 0.04f, 1.6f}, trim, false);
  Part(e, bt, "Bonnet", MeshKind::Box, {0, 1.08f, 1.6f}, {1.9f, 0.08f, 0.9f}, paint);
  const MaterialPtr lamp = SharedMaterial(e, "RM_CarLamp", Color::Hex(0xfff3c4ff));
  const MaterialPtr tail = SharedMaterial(e, "RM_CarTail", Color::Hex(0xe5484dff));
  for (float x : {-0.7f, 0.7f}) {
    Part(e, bt, "Headlight", MeshKind::Box, {x, 0.85f, 2.11f}, {0.4f, 0.2f, 0.05f}, lamp, false);
    Part(e, bt, "TailLamp", MeshKind::Box, {x, 0.9f, -2.11f}, {0.3f, 0.2f, 0.05f}, tail, false);
  }
  Part(e, bt, "Bumper", MeshKind::Box, {0, 0.5f, 2.15f}, {2.2f, 0.2f, 0.15f}, hub);
  for (float x : {-1.f, 1.f})
    for (float z : {1.35f, -1.35f}) {
      // The cylinder mesh is 2 units tall, so a scale of 0.16 makes a wheel 0.32 wide once it is
      // laid on its side. It spans 0.84 to 1.16 from the middle, and the chassis ends at 1.05, so
      // 0.11 shows. A centre height of 0.42, half the diameter, puts it on the ground.
      GameObject* w = Part(e, bt, "Wheel", MeshKind::Cylinder, {x, 0.42f, z}, {0.84f, 0.16f, 0.84f}, tyre);
      w->transform().setLocalEulerAngles({0, 0, 90});
      // Pushed out to 1.04, the hub ends at 1.20, just past the tyre's 1.16, so its face is
      // visible.
      GameObject* h = Part(e, bt, "Hub", MeshKind::Cylinder, {x * 1.04f, 0.42f, z}, {0.4f, 0.16f, 0.4f}, hub, false);
      h->transform().setLocalEulerAngles({0, 0, 90});
    }
  car->body = body;
  auto* rb = go->AddComponent<Rigidbody>();
  // Kinematic and without gravity: the body isn't pushed by forces, and its position comes from
  // whoever moves the transform.
  rb->setIsKinematic(true);
  rb->setUseGravity(false);
  auto* box = go->AddComponent<BoxCollider>();
  // Sized by hand to the scaled body: the chassis is 4.2 long, times 1.8 is 7.56, and the bumper
  // is 2.2 wide, times 1.8 is 3.96. Change it along with the body's scale. Centred at 1.5 with a
  // height of 3, it starts at ground level.
  box->setSize({4, 3, 7.5f});
  box->setCenter({0, 1.5f, 0});
  return go;
}

// The returned object's origin is the spot the bubble belongs to; the puff hangs 9 above it. The
// tail and text are children of the scaled puff, so their offsets are fractions of its size: the
// tail's -0.5 is 1.8 units below the centre.
GameObject* Cloud(Engine& e, Transform* parent, const std::string& name) {
  GameObject* go = e.CreateObject(name, parent);
  // A speech bubble over the customer: a white puff with a tail and a big mark on it.
  GameObject* puff = Part(e, &go->transform(), "Puff", MeshKind::Sphere, {0, 9, 0}, {5.2f, 3.6f, 3.f},
                          SharedMaterial(e, "RM_Cloud", Color(1, 1, 1, 0.95f), true), false);
  Part(e, &puff->transform(), "Tail", MeshKind::Sphere, {-0.2f, -0.5f, 0}, {0.25f, 0.35f, 0.6f},
       SharedMaterial(e, "RM_Cloud", Color(1, 1, 1, 0.95f), true), false)
      ->transform()
      .setLocalEulerAngles({0, 0, 30});
  auto* anim = puff->AddComponent<Animator>();
  Animator::State idle;
  idle.name = "Idle";
  anim->AddState(idle);
  // Plays through once in a second and then goes to the state named in next, which must match
  // Idle's name exactly.
  Animator::State well;
  well.name = "WellCloud";
  well.length = 1.f;
  well.loop = false;
  well.next = "Idle";
  anim->AddState(well);
  // At -0.56 the mark lies just outside the puff's surface at -0.5, on the -z side where both map
  // cameras sit, so the puff doesn't hide it.
  auto* label = Empty(e, &puff->transform(), "Text", {0, 0.05f, -0.56f})->AddComponent<TextMesh>();
  label->text.push_back('!');  // one character; an assignment trips a GCC 12 -O3 false warning
  label->faceCamera = true;
  label->characterSize = 0.6f;
  label->color = Color::Hex(0xf2603aff);
  return go;
}

// Both anchors are the same point, so the rect keeps a fixed size and pos is an offset from that
// point. For example, anchor (0, 1) with pos (200, -260) is 200 right of and 260 below the top
// left corner.
RectTransform* UiRect(Engine& e, Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = e.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Builds the whole scene under one root and wires the parts into RM_Manager. The car comes first
// because the cameras follow it, and the town comes last because it reads the manager's car.
GameObject* RoadMapRoot(Engine& e, Transform* parent) {
  GameObject* root = e.CreateObject("RoadMap", parent);
  auto* rm = root->AddComponent<RM_Manager>();
  // These names must match the ones registered in RegisterRoadMapPrefabs below; the compiler can't
  // catch a mismatch.
  rm->emptyLocation = "RM_Piece_Empty";
  rm->firstDefLocation = "RM_Piece_First";
  // The second index is the stage: entry n of each row is registered with stage index n.
  rm->location[0] = {"RM_PieceA_0", "RM_PieceA_1", "RM_PieceA_2"};
  rm->location[1] = {"RM_PieceB_0", "RM_PieceB_1", "RM_PieceB_2"};
  for (int i = 0; i < kCustomerCount; ++i) rm->customers.push_back("RM_Customer_" + std::to_string(i));

  GameObject* carGo = Car(e, &root->transform());
  rm->car = carGo->GetComponent<RM_Car>();

  // Both cameras start with the same priority, so the priorities set here don't favour either. The
  // offsets put the main one about 89 units from the car and the zoom one about 21.
  auto camera = [&](const std::string& name, Vec3 offset) {
    GameObject* go = e.CreateObject(name, &root->transform());
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = 9;
    v->followOffset = offset;
    v->SetFollow(&carGo->transform());
    v->SetLookAt(&carGo->transform());
    return v;
  };
  rm->mainVCamera = camera("MainVCamera", {0, 70, -55});
  rm->zoomVCamera = camera("ZoomVCamera", {0, 14, -16});

  rm->nextCloaudText = Cloud(e, &root->transform(), "NextCloud");
  rm->lastCloaudText = Cloud(e, &root->transform(), "LastCloud");

  GameObject* fx = e.CreateObject("FX_levelPassed", &root->transform());
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->burstCount = 24;
  // No steady emission and no play on awake: the effect is one burst of 24 each time it is played.
  ps->rateOverTime = 0;
  ps->duration = 0.5f;
  ps->playOnAwake = false;
  rm->FX_levelPassed = ps;

  // The map's screen overlay: the sweeping blur band and the next-stage banners.
  GameObject* canvasGo = e.CreateObject("RM_Canvas", &root->transform());
  canvasGo->AddComponent<Canvas>()->sortingOrder = 5;
  // Anchored to opposite corners, the canvas rect stretches over the whole screen, which the edge
  // and corner anchors below depend on.
  canvasGo->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  auto* ui = canvasGo->AddComponent<RM_UI>();
  RectTransform* blur = UiRect(e, &canvasGo->transform(), "Blur", {0.5f, 1}, {-700, -150}, {600, 2600});
  auto* blurImg = blur->gameObject().AddComponent<Image>();
  blurImg->color = Color(1, 1, 1, 0.18f);
  // The band crosses the whole screen, so it mustn't catch touches meant for what lies under it.
  blurImg->raycastTarget = false;
  ui->blur = blurImg;
  // The two ends carry no image; they only mark a position and a tilt, 20 degrees one way on the
  // left and 20 the other way on the right.
  ui->blurLeftPoint = UiRect(e, &canvasGo->transform(), "BlurLeft", {0.5f, 1}, {-900, -150}, {10, 10});
  ui->blurRightPoint = UiRect(e, &canvasGo->transform(), "BlurRight", {0.5f, 1}, {900, -150}, {10, 10});
  ui->blurLeftPoint->transform().setLocalEulerAngles({0, 0, 20});
  ui->blurRightPoint->transform().setLocalEulerAngles({0, 0, -20});

  auto* banners = canvasGo->AddComponent<RM_NextStageImage>();
  static const char* kStageNames[] = {"road_map.stage_1", "road_map.stage_2", "road_map.stage_3"};
  for (int i = 0; i < 3; ++i) {
    RectTransform* b = UiRect(e, &canvasGo->transform(), "StageBanner_" + std::to_string(i), {0.5f, 0.5f}, {0, 200},
                              {640, 240});
    auto* g = b->gameObject().AddComponent<CanvasGroup>();
    // Keeps the banner and its children from blocking input; the shine and label switch off their
    // own raycasts as well.
    g->blocksRaycasts = false;
    RectTransform* shine = UiRect(e, &b->transform(), "Shine", {0.5f, 0.5f}, {0, 0}, {320, 320});
    auto* shineImg = shine->gameObject().AddComponent<Image>();
    shineImg->color = Color(1, 0.9f, 0.4f, 0.5f);
    shineImg->raycastTarget = false;
    RectTransform* label = UiRect(e, &b->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {600, 120});
    auto* text = label->gameObject().AddComponent<Text>();
    Localize(text, kStageNames[i]);
    text->fontSize = 72;
    text->raycastTarget = false;
    // Pushed in stage order, so the list index matches the number in the stage's text key minus
    // one.
    banners->imags.push_back(g);
  }
  banners->endPos[0] = UiRect(e, &canvasGo->transform(), "BannerEndLeft", {0, 1}, {200, -260}, {10, 10});
  banners->endPos[1] = UiRect(e, &canvasGo->transform(), "BannerEndRight", {1, 1}, {-200, -260}, {10, 10});
  rm->nextStageImage = banners;
  rm->ui = ui;
  // Must come after rm->car is set: the clouds take the car to follow from the manager on this
  // root, and without it they would circle the world origin.
  TownAround(e, root);
  return root;
}

}  // namespace

// Only stores the factories; objects are built when a prefab is asked for. The lambdas hold the
// engine by reference, so it must outlive them.
void RegisterRoadMapPrefabs(Engine& e) {
  e.RegisterPrefab("LevelLoader", [&e](Transform* parent, const json&) {
    GameObject* go = e.CreateObject("LevelLoader", parent);
    auto* loader = go->AddComponent<LevelLoader>();
    // A run started on a chosen level skips the road map once; the number is set before
    // anything reads it, so the HUD shows the chosen level. A higher saved level stays saved.
    if (GameStart* start = e.Find<GameStart>(); start && start->level > 0) {
      e.Get<LevelFlow>().PlayChosenLevel(start->level);
      // With no GameStart, or a level of 0 or less, startLevel keeps its default.
      loader->startLevel = start->level;
    }
    return go;
  });
  e.RegisterPrefab("RoadMapRoot", [&e](Transform* parent, const json&) { return RoadMapRoot(e, parent); });
  e.RegisterPrefab("RM_Car", [&e](Transform* parent, const json&) { return Car(e, parent); });
  // The index is captured by value, since the loop variable is gone by the time the factory runs.
  for (int i = 0; i < kCustomerCount; ++i)
    e.RegisterPrefab("RM_Customer_" + std::to_string(i),
                     [&e, i](Transform* parent, const json&) { return Customer(e, parent, i); });

  struct PieceDef {
    const char* name;
    int stageIndex;
    // One level per point, in the order of kPointAt.
    std::array<int, 3> levels;
    uint32_t seed;  // the layout of its district's town
  };
  // The fixed road: first piece (levels 1-3), A_1 (4-6), B_2 (7-9). The others come up at
  // random once the authored levels are through; their points replay the authored scenes.
  static const PieceDef kPieces[] = {
      {"RM_Piece_Empty", 0, {1, 1, 1}, 1},  {"RM_Piece_First", 0, {1, 2, 3}, 2}, {"RM_PieceA_0", 0, {1, 2, 3}, 3},
      {"RM_PieceA_1", 1, {4, 5, 6}, 4},     {"RM_PieceA_2", 2, {7, 8, 9}, 5},    {"RM_PieceB_0", 0, {2, 3, 1}, 6},
      {"RM_PieceB_1", 1, {5, 6, 4}, 7},     {"RM_PieceB_2", 2, {7, 8, 9}, 8},
  };
  // Each factory takes its own copy of the definition; the name it points to is a string literal,
  // so it stays valid.
  for (const PieceDef& d : kPieces)
    e.RegisterPrefab(d.name, [&e, d](Transform* parent, const json&) {
      return Piece(e, parent, d.name, d.stageIndex, d.levels, d.seed);
    });
}

}  // namespace junk::prefabs
