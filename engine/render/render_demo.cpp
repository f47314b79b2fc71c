// The renderer's demo scene.
#include "engine/render/render_demo.h"

#include "engine/camera/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/ui/canvas.h"

namespace junk::render {

namespace {

// Fills a scene with one example of each thing the renderer draws and returns the layout constants
// it was built from, so a caller can look for the boxes and the panel where they were put.
// BuildRenderDemo sets fog, ambient light and shadows first, since the camera takes its background
// from them, then adds the world objects and last the canvas tree. Mesh and UiObject are the two
// shortcuts it leans on for world and interface objects. RegisterRenderDemo makes the same scene
// loadable by name.
GameObject* Mesh(Engine& e, const char* name, MeshKind kind, Vec3 pos, Vec3 scale, MaterialPtr mat) {
  GameObject* go = e.CreateObject(name);
  go->transform().setPosition(pos);
  go->transform().setLocalScale(scale);
  go->AddComponent<MeshRenderer>(kind, std::move(mat));
  return go;
}

// Both anchors are the same point of the parent, so the element does not stretch: sizeDelta is its
// size and anchoredPosition its offset from that point.
GameObject* UiObject(Engine& e, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = e.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

}  // namespace

RenderDemoLayout BuildRenderDemo(Engine& e) {
  RenderDemoLayout L;
  auto& rs = e.Get<RenderSettings>();
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogColor = {0.78f, 0.84f, 0.9f, 1};
  rs.fogStartDistance = 18;
  rs.fogEndDistance = 70;
  rs.shadowDistance = 40;
  rs.ambientLight = {0.45f, 0.47f, 0.52f, 1};

  GameObject* camGo = e.CreateObject("Main Camera");
  camGo->setTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 55;
  // The background equals the fog colour, so geometry that has faded out completely at 70 units
  // merges with the empty part of the picture.
  cam->backgroundColor = rs.fogColor;
  camGo->transform().setPosition({0, 9.5f, -9.5f});
  camGo->transform().LookAt({0, 0, 4});

  GameObject* sun = e.CreateObject("Sun");
  sun->transform().setEulerAngles({50, -35, 0});
  sun->AddComponent<Light>()->intensity = 0.9f;

  // The slab is 0.2 thick and centred at y -0.1, which puts its top at y 0. The other heights
  // count on that: a box of 1.5 stands at 0.75, the sphere of 2.4 at 1.2.
  Mesh(e, "Ground", MeshKind::Box, {0, -0.1f, 15}, {60, 0.2f, 80}, Material::Create("Ground", {0.62f, 0.6f, 0.52f, 1}));
  Mesh(e, "Red box", MeshKind::Box, L.redBox, {1.5f, 1.5f, 1.5f}, Material::Create("Red", L.red));
  Mesh(e, "Green box", MeshKind::Box, L.greenBox, {1.5f, 1.5f, 1.5f}, Material::Create("Green", L.green));
  Mesh(e, "Blue box", MeshKind::Box, L.blueBox, {1.5f, 1.5f, 1.5f}, Material::Create("Blue", L.blue));
  auto gold = Material::Create("Gold", {1.f, 0.8f, 0.2f, 1});
  gold->SetColor(MaterialProps::kEmission, {0.15f, 0.1f, 0, 1});
  Mesh(e, "Sphere", MeshKind::Sphere, {0, 1.2f, 8}, {2.4f, 2.4f, 2.4f}, gold);
  Mesh(e, "Post", MeshKind::Cylinder, {-5, 1, 8}, {0.5f, 1, 0.5f}, Material::Create("Post", {0.5f, 0.5f, 0.55f, 1}));
  Mesh(e, "Barrel", MeshKind::Capsule, {5, 1, 8}, {1, 1, 1}, Material::Create("Barrel", {0.3f, 0.6f, 0.7f, 1}));
  auto glass = Material::Create("Glass", {0.5f, 0.8f, 1.f, 0.45f}, RenderMode::Transparent);
  Mesh(e, "Glass block", MeshKind::Box, {4.5f, 0.6f, 12}, {1.2f, 1.2f, 1.2f}, glass);

  GameObject* car = e.CreateObject("Car");
  car->transform().setPosition({-5.5f, 0, 14});
  car->transform().setEulerAngles({0, 30, 0});
  auto* carR = car->AddComponent<MeshRenderer>();
  // A model name takes the place of the primitive mesh; if the name is not found, DrawFrame draws
  // the renderer's plain mesh instead.
  carR->model = "Car";
  carR->sharedMaterial = Material::Create("Car paint", {0.95f, 0.45f, 0.1f, 1});
  GameObject* worker = e.CreateObject("Worker");
  worker->transform().setPosition({0, 0, -2.5f});
  worker->transform().setEulerAngles({0, 180, 0});
  auto* wr = worker->AddComponent<MeshRenderer>();
  wr->model = "Character";
  wr->sharedMaterial = Material::Create("Shirt", {0.2f, 0.55f, 0.95f, 1});

  // A pile of frags: many small boxes sharing one material, coloured per renderer.
  auto frag = Material::Create("Frag");
  // The fixed seed repeats the same sequence of numbers at each build. The order of the Range
  // calls is part of the result: one more call inside the loop shifts the places, angles and
  // shades that follow.
  Rng rng(7);
  for (int i = 0; i < 150; ++i) {
    // A uniform radius, not a uniform area, crowds the frags towards the middle, as in a heap. The
    // lowest centre is 0.15, half a frag's edge, so an unrotated one rests on the ground.
    float a = rng.Range(0.f, 2 * kPi), r = rng.Range(0.f, 2.2f);
    Vec3 p{5 + std::cos(a) * r, 0.15f + rng.Range(0.f, 0.3f), 3 + std::sin(a) * r};
    GameObject* f = Mesh(e, "Frag", MeshKind::Box, p, Vec3(0.3f), frag);
    f->transform().setEulerAngles({rng.Range(0.f, 90.f), rng.Range(0.f, 90.f), 0});
    float shade = rng.Range(0.45f, 0.75f);
    // The colour is set on the renderer, not on the shared material; a change to the material
    // would recolour the whole pile.
    f->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kColor, {shade, shade * 0.8f, shade * 0.6f, 1});
  }

  GameObject* ring = e.CreateObject("Ring");
  // Lifted by 0.02 so that the ring does not lie in the same plane as the ground's top.
  ring->transform().setPosition({0, 0.02f, -2.5f});
  auto* sr = ring->AddComponent<SpriteRenderer>();
  sr->shape = SpriteShape::Ring;
  sr->size = {2.4f, 2.4f};
  sr->color = {0.2f, 0.95f, 1.f, 0.9f};
  GameObject* glow = e.CreateObject("Glow");
  glow->transform().setPosition({0, 1.2f, 8});
  auto* gs = glow->AddComponent<SpriteRenderer>();
  gs->shape = SpriteShape::SoftGlow;
  gs->facing = SpriteRenderer::Facing::Camera;
  gs->size = {5, 5};
  gs->color = {1.f, 0.9f, 0.4f, 0.5f};

  GameObject* label = e.CreateObject("Label");
  label->transform().setPosition({0, 3.4f, 8});
  auto* tm = label->AddComponent<TextMesh>();
  tm->text = "Junkyard 关卡";
  tm->characterSize = 1.0f;
  tm->color = {1, 1, 1, 1};

  GameObject* sparks = e.CreateObject("Sparks");
  sparks->transform().setPosition({-2.6f, 1.6f, 3.f});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->shape = ParticleSystem::Shape::Cone;
  ps->rateOverTime = 40;
  ps->burstCount = 10;
  ps->startSpeed = 4;
  ps->startSize = 0.18f;
  ps->startColor = {1.f, 0.75f, 0.2f, 1};
  ps->endColor = {1.f, 0.3f, 0.1f, 0};

  // The canvas: a rounded top panel with a title, a progress bar and a radial timer.
  GameObject* canvasGo = e.CreateObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<RectTransform>();
  Transform* root = &canvasGo->transform();
  // The anchor is the middle of the canvas's top edge, so the centre from the layout becomes an
  // offset: 1760 - 1920 = -160 units, downwards.
  GameObject* panel = UiObject(e, "Panel", root, {0.5f, 1}, {0, L.panelCentre.y - 1920}, L.panelSize);
  auto* pi = panel->AddComponent<Image>();
  pi->color = L.panel;
  pi->cornerRadius = 40;
  GameObject* title = UiObject(e, "Title", &panel->transform(), {0.5f, 0.5f}, {-120, 40}, {640, 90});
  auto* tt = title->AddComponent<Text>();
  tt->text = "关卡 3 · 等级 12";
  tt->fontSize = 64;
  tt->alignment = Text::Alignment::MiddleLeft;
  GameObject* barBack = UiObject(e, "Bar back", &panel->transform(), {0.5f, 0.5f}, {-120, -55}, {640, 44});
  auto* bb = barBack->AddComponent<Image>();
  bb->color = {0.05f, 0.07f, 0.14f, 1};
  bb->cornerRadius = 22;
  // The bar has the size and corner radius of its back, so the two outlines match. A fill of 0.65
  // shows 416 of the 640 units; the radius of 22 is half the height and rounds the ends fully.
  GameObject* bar = UiObject(e, "Bar", &barBack->transform(), {0.5f, 0.5f}, {0, 0}, {640, 44});
  auto* bf = bar->AddComponent<Image>();
  bf->color = {0.35f, 0.9f, 0.35f, 1};
  bf->type = Image::Type::Filled;
  bf->fillMethod = Image::FillMethod::Horizontal;
  bf->fillAmount = 0.65f;
  bf->cornerRadius = 22;
  GameObject* timer = UiObject(e, "Timer", &panel->transform(), {1, 0.5f}, {-120, 0}, {170, 170});
  auto* ti = timer->AddComponent<Image>();
  ti->sprite = "circle";
  ti->color = {1.f, 0.75f, 0.2f, 1};
  ti->type = Image::Type::Filled;
  ti->fillMethod = Image::FillMethod::Radial360;
  ti->fillAmount = 0.7f;
  GameObject* coins = UiObject(e, "Coins", root, {0.5f, 0}, {0, 160}, {900, 100});
  auto* ct = coins->AddComponent<Text>();
  ct->text = "金币 1250   +10";
  ct->fontSize = 72;
  ct->outline = true;
  ct->outlineWidth = 4;
  ct->color = {1.f, 0.85f, 0.3f, 1};
  return L;
}

// The builder keeps a reference to the engine, so the engine must outlive the registration. The
// scene passed in is not used: the objects go to the active scene.
void RegisterRenderDemo(Engine& engine) {
  engine.scenes().RegisterBuilder("RenderDemo", [&engine](Scene&) { BuildRenderDemo(engine); });
}

}  // namespace junk::render
