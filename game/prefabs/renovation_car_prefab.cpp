// The renovation car's model and its teaser dressing. Sizes in metres; the car faces +Z, its
// bed and tailgate at the back (-Z), the lock and the label above it.
#include "game/prefabs/renovation_car_prefab.h"

#include <nlohmann/json.hpp>

#include "engine/camera/camera_rig.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/prefab_util.h"
#include "game/renovation/renovation_car.h"
#include "game/player/look_at_camera.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

// The two crates of the bed: kraft cardboard with a band of the material they hold.
const Color kCrateBand[2] = {Color::Hex(0xd9825bff), Color::Hex(0x4fb3c8ff)};

GameObject* Crate(Engine& e, Transform* parent, int material, Vec3 at) {
  GameObject* crate = e.CreateObject("BedBox_" + std::to_string(material), parent);
  crate->transform().setLocalPosition(at);
  Transform* ct = &crate->transform();
  const MaterialPtr kraft = SharedMaterial(e, "crate", Color::Hex(0xc79a62ff));
  Part(e, ct, "Box", MeshKind::Box, {0, 0, 0}, {0.74f, 0.74f, 0.74f}, kraft);
  Part(e, ct, "Band", MeshKind::Box, {0, 0.05f, 0}, {0.76f, 0.2f, 0.76f},
       SharedMaterial(e, "crate band " + std::to_string(material), kCrateBand[material]));
  const MaterialPtr tape = SharedMaterial(e, "crate tape", Color::Hex(0xe9d6a8ff));
  Part(e, ct, "Tape", MeshKind::Box, {0, 0.375f, 0}, {0.16f, 0.01f, 0.76f}, tape, false);
  return crate;
}

ParticleSystem* Smoke(Engine& e, Transform* parent) {
  GameObject* go = e.CreateObject("FX_smoke", parent);
  go->transform().setLocalPosition({0.7f, 0.32f, -2.75f});
  go->transform().setLocalEulerAngles({-60, 0, 0});  // the cone opens backwards and up
  auto* smoke = go->AddComponent<ParticleSystem>();
  smoke->looping = true;
  smoke->burstCount = 0;
  smoke->rateOverTime = 0;
  smoke->shape = ParticleSystem::Shape::Cone;
  smoke->coneAngle = 15;
  smoke->shapeRadius = 0.05f;
  smoke->startLifetime = 0.9f;
  smoke->startSpeed = 1.4f;
  smoke->startSize = 0.22f;
  smoke->endSizeScale = 2.4f;
  smoke->gravityModifier = -0.05f;
  smoke->maxParticles = 200;
  smoke->startColor = Color(0.55f, 0.55f, 0.58f, 0.55f);
  smoke->endColor = Color(0.7f, 0.7f, 0.72f, 0);
  return smoke;
}

// The padlock over the parked car: a gold body with a keyhole and a steel shackle, standing
// upright toward the follow camera.
GameObject* Lock(Engine& e, Transform* parent) {
  GameObject* lock = e.CreateObject("UnlockImage", parent);
  lock->transform().setLocalPosition({0, 3.4f, 0});
  Transform* lt = &lock->transform();
  const MaterialPtr gold = SharedMaterial(e, "lock body", Color::Hex(0xffc53dff));
  const MaterialPtr steel = SharedMaterial(e, "lock shackle", Color::Hex(0x6f7a8cff));
  const MaterialPtr hole = SharedMaterial(e, "lock keyhole", Color::Hex(0x3a2a12ff));
  GameObject* b = Part(e, lt, "Body", MeshKind::Box, {0, 0, 0}, {0.9f, 0.72f, 0.32f}, gold, false);
  b->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.35f, 0.24f, 0.02f, 1));
  // The shackle: an arch of two rings (a flat ring has no depth) over two legs.
  for (float z : {-0.05f, 0.05f}) {
    GameObject* s = Part(e, lt, "Shackle", MeshKind::Ring, {0, 0.46f, z}, {0.7f, 1, 0.7f}, steel, false);
    s->transform().setLocalEulerAngles({90, 0, 0});
  }
  for (float x : {-0.315f, 0.315f})
    Part(e, lt, "ShackleLeg", MeshKind::Cylinder, {x, 0.4f, 0}, {0.08f, 0.1f, 0.08f}, steel, false);
  Part(e, lt, "Keyhole", MeshKind::Cylinder, {0, 0.06f, -0.17f}, {0.16f, 0.01f, 0.16f}, hole, false)
      ->transform()
      .setLocalEulerAngles({90, 0, 0});
  Part(e, lt, "KeySlot", MeshKind::Box, {0, -0.1f, -0.165f}, {0.06f, 0.2f, 0.02f}, hole, false);
  lock->SetActive(false);  // shown by the teaser
  return lock;
}

}  // namespace

GameObject* RenovationCarPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const int unlockIndex = bounds.Within<int>("unlockIndex", 0, -1, 8);
  const Vec3 standOffset = bounds.Within("standOffset", Vec3(0, 0, 12), -200.f, 200.f);
  if (!bounds.ok()) return nullptr;
  const Color paintColor = ParamColor(p, "paint", Color::Hex(0x3f8fd2ff));

  GameObject* root = e.CreateObject("RenovationCar", parent);
  Transform* rt = &root->transform();
  GameObject* bodyGo = e.CreateObject("Body", rt);
  Transform* bt = &bodyGo->transform();

  const MaterialPtr paint = SharedMaterial(e, "pick-up paint", paintColor);
  const MaterialPtr trim = SharedMaterial(e, "pick-up trim", Color::Hex(0x2c3038ff));
  const MaterialPtr chrome = SharedMaterial(e, "pick-up chrome", Color::Hex(0xc9ced6ff));
  const MaterialPtr glass = SharedMaterial(e, "pick-up glass", Color::Hex(0x9fd3f0ff));
  const MaterialPtr bedLiner = SharedMaterial(e, "pick-up bed", Color::Hex(0x5b6372ff));
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  const MaterialPtr hub = SharedMaterial(e, "pick-up hub", Color::Hex(0xb8bec8ff));

  // Chassis, cab and bonnet.
  Part(e, bt, "Chassis", MeshKind::Box, {0, 0.62f, 0}, {2.0f, 0.36f, 5.0f}, paint);
  Part(e, bt, "Skirt", MeshKind::Box, {0, 0.42f, 0}, {1.9f, 0.12f, 4.7f}, trim);
  Part(e, bt, "Cab", MeshKind::Box, {0, 1.3f, 0.75f}, {1.96f, 1.0f, 1.7f}, paint);
  Part(e, bt, "Roof", MeshKind::Box, {0, 1.83f, 0.72f}, {1.84f, 0.08f, 1.5f}, paint);
  Part(e, bt, "Bonnet", MeshKind::Box, {0, 0.98f, 2.0f}, {1.96f, 0.36f, 1.0f}, paint);
  // Windows: windscreen leaning back over the bonnet, the side windows and the rear one.
  GameObject* screen = Part(e, bt, "Windscreen", MeshKind::Box, {0, 1.42f, 1.62f}, {1.76f, 0.7f, 0.06f}, glass, false);
  screen->transform().setLocalEulerAngles({-18, 0, 0});
  for (float x : {-0.99f, 0.99f}) {
    Part(e, bt, "SideWindow", MeshKind::Box, {x, 1.45f, 0.78f}, {0.04f, 0.5f, 1.3f}, glass, false);
    Part(e, bt, "Mirror", MeshKind::Box, {x * 1.08f, 1.3f, 1.5f}, {0.12f, 0.16f, 0.22f}, trim, false);
    Part(e, bt, "DoorLine", MeshKind::Box, {x * 1.005f, 1.0f, 0.8f}, {0.02f, 0.5f, 0.03f}, trim, false);
  }
  Part(e, bt, "RearWindow", MeshKind::Box, {0, 1.48f, -0.11f}, {1.5f, 0.42f, 0.04f}, glass, false);
  // Nose: grille, lamps, bumper.
  Part(e, bt, "Grille", MeshKind::Box, {0, 0.86f, 2.51f}, {1.2f, 0.28f, 0.04f}, trim, false);
  const MaterialPtr lamp = SharedMaterial(e, "pick-up lamp", Color::Hex(0xfff3c4ff));
  for (float x : {-0.74f, 0.74f}) {
    GameObject* l = Part(e, bt, "Headlight", MeshKind::Box, {x, 0.92f, 2.51f}, {0.3f, 0.18f, 0.05f}, lamp, false);
    l->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.6f, 0.55f, 0.3f, 1));
  }
  Part(e, bt, "FrontBumper", MeshKind::Box, {0, 0.52f, 2.58f}, {2.1f, 0.24f, 0.2f}, chrome);
  Part(e, bt, "RearBumper", MeshKind::Box, {0, 0.45f, -2.52f}, {2.1f, 0.2f, 0.16f}, chrome);

  // The load bed: floor, sides, the cab's back as its front wall, tail lamps on the sides.
  Part(e, bt, "BedFloor", MeshKind::Box, {0, 0.86f, -1.4f}, {1.84f, 0.06f, 2.2f}, bedLiner, false);
  for (float x : {-0.96f, 0.96f}) {
    Part(e, bt, "BedSide", MeshKind::Box, {x, 1.1f, -1.4f}, {0.08f, 0.52f, 2.24f}, paint);
    Part(e, bt, "BedRail", MeshKind::Box, {x, 1.38f, -1.4f}, {0.12f, 0.05f, 2.26f}, trim, false);
    GameObject* tail = Part(e, bt, "TailLamp", MeshKind::Box, {x, 1.12f, -2.52f}, {0.1f, 0.26f, 0.04f},
                            SharedMaterial(e, "pick-up tail lamp", Color::Hex(0xe5484dff)), false);
    tail->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, Color(0.5f, 0.08f, 0.08f, 1));
  }
  // The tailgate hinges on the bed's back edge: its mount turns the hinge's z axis across the
  // car, so a turn of 170 about z drops the gate backwards until it hangs.
  GameObject* mount = e.CreateObject("TailgateMount", bt);
  mount->transform().setLocalPosition({0, 0.86f, -2.5f});
  mount->transform().setLocalEulerAngles({0, -90, 0});
  GameObject* gate = e.CreateObject("Tailgate", &mount->transform());
  Part(e, &gate->transform(), "Panel", MeshKind::Box, {0, 0.26f, 0}, {0.08f, 0.52f, 1.84f}, paint);
  Part(e, &gate->transform(), "Handle", MeshKind::Box, {-0.05f, 0.38f, 0}, {0.03f, 0.06f, 0.4f}, trim, false);

  // Wheels with hubcaps, and the exhaust pipe under the back.
  for (float x : {-1.0f, 1.0f})
    for (float z : {1.6f, -1.55f}) {
      GameObject* w = Part(e, bt, "Wheel", MeshKind::Cylinder, {x, 0.42f, z}, {0.84f, 0.14f, 0.84f}, tyre);
      w->transform().setLocalEulerAngles({0, 0, 90});
      GameObject* h = Part(e, bt, "Hub", MeshKind::Cylinder, {x * 1.02f, 0.42f, z}, {0.42f, 0.15f, 0.42f}, hub, false);
      h->transform().setLocalEulerAngles({0, 0, 90});
    }
  GameObject* pipe = Part(e, bt, "Exhaust", MeshKind::Cylinder, {0.7f, 0.32f, -2.55f}, {0.1f, 0.12f, 0.1f}, trim, false);
  pipe->transform().setLocalEulerAngles({90, 0, 0});

  // A solid box, so nobody walks through the parked car; it moves with the body.
  GameObject* solid = e.CreateObject("Solid", bt);
  solid->setLayer(GameLayers::kScrap);
  solid->transform().setLocalPosition({0, 0.95f, 0});
  solid->AddComponent<BoxCollider>()->setSize({2.1f, 1.9f, 5.2f});

  auto* car = root->AddComponent<RenovationCar>();
  car->unlockIndex = unlockIndex;
  car->standOffset = standOffset;
  car->body = bodyGo;
  car->tailgate = gate;
  car->FX_smoke = Smoke(e, bt);
  for (int m = 0; m < 2; ++m) car->bedBoxes.emplace_back(Crate(e, bt, m, {m == 0 ? -0.46f : 0.46f, 1.26f, -1.45f}));

  // The teaser: the lock (moved beside the car at start, so it keeps its colours), the label.
  car->unlockImage = Lock(e, rt);
  GameObject* label = e.CreateObject("UnlockText", rt);
  label->transform().setLocalPosition({0, 4.45f, 0});
  auto* text = label->AddComponent<TextMesh>();
  text->characterSize = 0.7f;
  text->color = Color::Hex(0xfff2a8ff);
  car->unlockText = text;
  LookAtCamera::Apply(*label);

  // The unlock show: the burst around the car and the view from ahead and to the side.
  GameObject* burstGo = e.CreateObject("FX_unlock", rt);
  burstGo->transform().setLocalPosition({0, 1.2f, 0});
  auto* burst = burstGo->AddComponent<ParticleSystem>();
  burst->playOnAwake = false;
  burst->burstCount = 60;
  burst->startSpeed = 6;
  burst->startLifetime = 1.1f;
  burst->startSize = 0.3f;
  burst->shapeRadius = 1.2f;
  burst->gravityModifier = 0.6f;
  burst->startColor = Color::Hex(0xffe066ff);
  burst->endColor = Color(1, 0.6f, 0.2f, 0);
  car->FX_unlock = burst;

  GameObject* viewGo = e.CreateObject("UnlockView", rt);
  viewGo->transform().setLocalPosition({-4.f, 5.f, 9.f});
  auto* view = viewGo->AddComponent<VirtualCamera>();
  view->priority = CameraController::kInactivePriority;
  view->fieldOfView = 50;
  view->SetLookAt(bt);
  car->vCamera = view;
  return root;
}

void RegisterRenovationCarPrefab(Engine& e) {
  e.RegisterPrefab("RenovationCar", [&e](Transform* parent, const json& p) { return RenovationCarPrefab(e, parent, p); });
}

}  // namespace junk::prefabs
