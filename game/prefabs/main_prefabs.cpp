#include "game/prefabs/main_prefabs.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/check.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/core/assets.h"
#include "game/coordinator/game_manager.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/core/position_constraint.h"
#include "game/player/camera_controller.h"
#include "game/player/joystick.h"
#include "game/player/player.h"
#include "game/player/player_animator.h"
#include "game/player/player_body.h"
#include "game/player/player_fx.h"
#include "game/player/player_move.h"
#include "game/prefabs/character_prefab.h"
#include "game/prefabs/prefab_util.h"
#include "game/scraping/scrape.h"
#include "game/economy/money_collect_text.h"
#include "game/services/ads.h"
#include "game/ui/ui.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"
#include "game/prefabs/tutorial_prefabs.h"
#include "game/tutorial/arrow_indicator.h"
#include "game/player/look_at_camera.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

// A tool model template: root / moving part (the out pose) / head, plus the hand grips.
// Model k serves power levels 10k+1 ... 10k+10: each one is bigger and brighter.
GameObject* ToolModel(Engine& e, Transform* holder, int k) {
  static const uint32_t colors[] = {0xd0d4d8ff, 0xf0b43cff, 0x58c8f0ff};
  GameObject* root = e.CreateObject("ToolModel" + std::to_string(k), holder);
  GameObject* moving = e.CreateObject("Moving", &root->transform());
  moving->transform().setLocalPosition({0, -0.2f, 0.55f});
  moving->transform().setLocalEulerAngles({25, 0, 0});
  Part(e, &moving->transform(), "Handle", MeshKind::Cylinder, {0, 0.1f, -0.45f}, {0.07f, 0.4f, 0.07f},
       SharedMaterial(e, "tool handle", Color::Hex(0x6b4a2eff)))
      ->transform()
      .setLocalEulerAngles({90, 0, 0});
  GameObject* head = Part(e, &moving->transform(), "Head", MeshKind::Box, {0, 0, 0.1f},
                          {0.9f + 0.15f * k, 0.12f, 0.35f}, SharedMaterial(e, "tool head", Color::Hex(colors[k % 3])));
  head->setLayer(GameLayers::kTool);
  // The blade reaches higher and deeper than it looks, so it sweeps both rows of a wreck.
  auto* blade = head->AddComponent<BoxCollider>();
  blade->setIsTrigger(true);
  blade->setSize({1.f, 8.f, 1.6f});
  blade->setCenter({0, 2.5f, 0});  // from knee height to over a tall wreck's roof
  // The head is child 0 of the moving part: put it first.
  head->transform().SetAsFirstSibling();
  GameObject* grips = e.CreateObject("Grips", &root->transform());
  // On the handle's back end as it is taken out, within reach of the character's hands.
  e.CreateObject("GripL", &grips->transform())->transform().setLocalPosition({-0.03f, 0.22f, -0.12f});
  e.CreateObject("GripR", &grips->transform())->transform().setLocalPosition({0.03f, 0.15f, 0.03f});
  root->SetActive(false);
  return root;
}

GameObject* Trunk(Engine& e, Transform* player) {
  GameObject* t = e.CreateObject("Trunk", player);
  t->transform().setLocalPosition({0, 0, -1.4f});
  t->setLayer(GameLayers::kActor);
  t->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* pick = t->AddComponent<BoxCollider>();
  pick->setIsTrigger(true);
  pick->setSize({3.f, 2.f, 3.2f});
  pick->setCenter({0, 0.8f, 0.6f});
  // The cart the frags pile into: a slatted crate on a bed, its corner posts and top rails in a
  // dark wood that outlines it, so the load reads as pieces in a crate at any window size.
  const MaterialPtr cart = SharedMaterial(e, "trunk", Color::Hex(0x8c5a3cff));
  const MaterialPtr slat = SharedMaterial(e, "trunk slat", Color::Hex(0xb98250ff));
  const MaterialPtr frame = SharedMaterial(e, "trunk frame", Color::Hex(0x4a2e1cff));
  Part(e, &t->transform(), "Bed", MeshKind::Box, {0, 0.45f, 0}, {1.0f, 0.12f, 1.1f}, cart);
  for (float y : {0.62f, 0.88f}) {
    Part(e, &t->transform(), "SlatL", MeshKind::Box, {-0.5f, y, 0}, {0.05f, 0.16f, 1.1f}, slat);
    Part(e, &t->transform(), "SlatR", MeshKind::Box, {0.5f, y, 0}, {0.05f, 0.16f, 1.1f}, slat);
    Part(e, &t->transform(), "SlatBack", MeshKind::Box, {0, y, -0.55f}, {1.0f, 0.16f, 0.05f}, slat);
    Part(e, &t->transform(), "SlatFront", MeshKind::Box, {0, y, 0.55f}, {1.0f, 0.16f, 0.05f}, slat);
  }
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.55f, 0.55f})
      Part(e, &t->transform(), "Post", MeshKind::Box, {x, 0.72f, z}, {0.09f, 0.6f, 0.09f}, frame);
  Part(e, &t->transform(), "RailL", MeshKind::Box, {-0.5f, 0.99f, 0}, {0.08f, 0.05f, 1.18f}, frame);
  Part(e, &t->transform(), "RailR", MeshKind::Box, {0.5f, 0.99f, 0}, {0.08f, 0.05f, 1.18f}, frame);
  Part(e, &t->transform(), "RailBack", MeshKind::Box, {0, 0.99f, -0.55f}, {1.08f, 0.05f, 0.08f}, frame);
  Part(e, &t->transform(), "RailFront", MeshKind::Box, {0, 0.99f, 0.55f}, {1.08f, 0.05f, 0.08f}, frame);
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  for (float x : {-0.55f, 0.55f}) {
    GameObject* w = Part(e, &t->transform(), "Wheel", MeshKind::Cylinder, {x, 0.22f, 0}, {0.44f, 0.06f, 0.44f}, tyre);
    w->transform().setLocalEulerAngles({0, 0, 90});
  }
  GameObject* container = e.CreateObject("Container", &t->transform());
  container->transform().setLocalPosition({0, 0.55f, 0});
  auto* trunk = t->AddComponent<junk::Trunk>();
  trunk->container = container;
  trunk->fragHeight = 0.05f;
  trunk->upgrader = GameAssets::Get().trunkUpgrade.get();
  // Each piece lies in the crate as a plate thinner than the step between two pieces, turned and
  // tipped a little from the one below, so the load shows as a stack of separate frags in their
  // colours rather than one smooth column. The turn follows the count: no random draw.
  // Only what was scraped off a wreck: boxes, tiles and furniture keep their own shape and turn.
  trunk->ItemAdded.SubscribeForever([trunk, n = 0](Frag* frag) mutable {
    if (!frag || !frag->Manager() || trunk->renovation) return;
    ++n;
    Transform& t = frag->transform();
    const float tip = n % 2 ? 9.f : -9.f;
    t.setEulerAngles({tip, std::fmod(static_cast<float>(n) * 137.5f, 360.f), (n % 3 - 1) * 8.f});
    const Vec3 world = t.lossyScale();
    const float thin = 0.6f * trunk->fragHeight;
    if (thin <= 0 || world.y <= thin) return;
    const Vec3 parent = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    t.setLocalScale({world.x / std::max(parent.x, 1e-4f), thin / std::max(parent.y, 1e-4f),
                     world.z / std::max(parent.z, 1e-4f)});
  });
  GameObject* full = e.CreateObject("FullPopUp", &t->transform());
  full->transform().setLocalPosition({0, 2.2f, 0});
  auto* label = full->AddComponent<TextMesh>();
  Localize(label, "world.full");
  label->color = Color::Hex(0xff4a3aff);
  label->characterSize = 0.7f;
  full->SetActive(false);
  trunk->fullPopUp = full;
  return t;
}

GameObject* PlayerPrefab(Engine& e, Transform* parent, const json& p) {
  GameObject* root = e.CreateObject("Player", parent);
  root->setTag("Player");
  Transform* rt = &root->transform();
  PlayerMove::AddWalkingBody(*root);

  GameObject* push = e.CreateObject("Push", rt);
  push->setLayer(GameLayers::kActor);
  auto* pushCollider = push->AddComponent<SphereCollider>();
  pushCollider->setRadius(0.8f);
  pushCollider->setCenter({0, 0.8f, 0});

  // The body: a jointed worker whose looks the skins swap.
  GameObject* model = PlayerModel(e, rt, p);

  // The tool: models under an inactive holder, put away on the back when no frag is near.
  GameObject* tool = e.CreateObject("Tool", rt);
  tool->transform().setLocalPosition({0, 1.f, 0.5f});
  GameObject* off = e.CreateObject("ToolOff", rt);
  // The moving part's pose when put away, in the tool's space (the tool sits at chest height in
  // front): slung across the back, the blade over the right shoulder.
  off->transform().setLocalPosition({0.1f, 0.3f, -0.8f});
  off->transform().setLocalEulerAngles({-72, 0, 28});
  GameObject* templates = e.CreateObject("ToolTemplates", rt);
  templates->SetActive(false);
  auto* scrape = tool->AddComponent<Scrape>();
  for (int k = 0; k < 3; ++k) scrape->scrapeModels.emplace_back(ToolModel(e, &templates->transform(), k));
  scrape->scrapeOffPos = off;
  scrape->upgrader = GameAssets::Get().scrapeUpgrade.get();
  scrape->scaleUpgrader = GameAssets::Get().scaleUpgrade.get();

  Trunk(e, rt);

  // Effort effects.
  auto effort = [&](const char* name, Color c, Vec3 at) {
    GameObject* go = e.CreateObject(name, rt);
    go->transform().setLocalPosition(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->burstCount = 0;
    ps->rateOverTime = 12;
    ps->startLifetime = 0.8f;
    ps->startSpeed = 1.2f;
    ps->startSize = 0.2f;
    ps->startColor = c;
    ps->endColor = Color(c.r, c.g, c.b, 0);
    ps->gravityModifier = -0.1f;
    return ps;
  };
  auto* fx = root->AddComponent<PlayerFX>();
  fx->body = model->GetComponent<PlayerBody>();
  fx->smoke = effort("Smoke", Color(0.75f, 0.75f, 0.75f, 0.8f), {0, 0.3f, -0.3f});
  fx->sweat = effort("Sweat", Color(0.55f, 0.8f, 1.f, 0.9f), {0, 1.9f, 0});
  GameObject* burst = e.CreateObject("UpgradeBurst", &templates->transform());
  auto* bps = burst->AddComponent<ParticleSystem>();
  bps->burstCount = 30;
  bps->startColor = Color::Hex(0xffe066ff);
  fx->partialUp = burst;

  auto* player = root->AddComponent<Player>();
  player->collPush = pushCollider;
  player->fragsDetected = 1u << GameLayers::kStoneFrag;
  return root;
}

VirtualCamera* View(Engine& e, Transform* parent, const char* name, int priority, Vec3 offset, float fov) {
  GameObject* go = e.CreateObject(name, parent);
  auto* v = go->AddComponent<VirtualCamera>();
  v->priority = priority;
  v->followOffset = offset;
  v->fieldOfView = fov;
  return v;
}

GameObject* CameraRig(Engine& e, Transform* parent, const json& p) {
  GameObject* rig = e.CreateObject("CameraRig", parent);
  GameObject* cam = e.CreateObject("MainCamera", &rig->transform());
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 16, -14});
  cam->transform().LookAt({0, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = Param<float>(p, "fov", 50.f);
  auto* brain = cam->AddComponent<CameraBrain>();
  brain->defaultBlend.time = 1.f;
  auto* controller = cam->AddComponent<CameraController>();
  controller->cinemachineBrain = brain;
  controller->mainVirtualCamera = View(e, &rig->transform(), "CM_Follow", 10, ParamVec3(p, "offset", {0, 15, -11}), 50);
  controller->upgradeZoneCamera = View(e, &rig->transform(), "CM_UpgradeZone", 9, {0, 8, -8}, 50);
  controller->houseIdleCamera = View(e, &rig->transform(), "CM_House", 9, {0, 30, -30}, 50);
  return rig;
}

GameObject* Hud(Engine& e, Transform* parent, const json&) {
  GameObject* hud = e.CreateObject("Hud", parent);
  hud->AddComponent<RectTransform>();
  hud->AddComponent<Canvas>();
  e.Get<EventSystem>();
  Joystick_02::CreatePanel(hud->transform());
  // The HUD goes over the joystick panel: only its buttons catch touches.
  UI::CreateHud(&hud->transform());
  return hud;
}

// A sign that floats over the actor.
GameObject* Sign(Engine& e, Transform* parent, const char* name, const char* textId, Color color) {
  GameObject* s = e.CreateObject(name, parent);
  GameObject* visible = e.CreateObject("Sign", &s->transform());
  visible->transform().setLocalPosition({0, 3.4f, 0});
  auto* t = visible->AddComponent<TextMesh>();
  Localize(t, textId);
  t->color = color;
  t->characterSize = 0.6f;
  LookAtCamera::Apply(*s);
  return s;
}

GameObject* GameRoot(Engine& e, Transform* parent, const json& p) {
  GameObject* root = e.CreateObject("Game", parent);
  GameObject* rig = CameraRig(e, &root->transform(), p.value("camera", json::object()));
  GameObject* hud = Hud(e, &root->transform(), p);
  GameObject* player = PlayerPrefab(e, &root->transform(), p.value("player", json::object()));
  // The upgrade zone's closer view follows the shopper and looks down past them, so they stand
  // in the upper half of the screen, over the shop's panel, with room above for the confetti.
  if (CameraController* controller = rig->GetComponentInChildren<CameraController>())
    if (VirtualCamera* zone = controller->upgradeZoneCamera.Get()) {
      zone->binding = VirtualCamera::Binding::WorldSpace;
      zone->SetFollow(&player->transform());
      const Vec3 aim(0, 0, -1.6f);  // on the ground, between the shopper and the camera
      zone->transform().setRotation(LookRotation(glm::normalize(aim - zone->followOffset)));
    }

  // The "+N" that rises from a taken coin and flies to the money counter.
  GameObject* collect = e.CreateObject("MoneyCollectText", &root->transform());
  GameObject* pivot = e.CreateObject("Pivot", &collect->transform());
  auto* plus = pivot->AddComponent<TextMesh>();
  plus->color = Color::Hex(0xffd34aff);
  plus->characterSize = 0.6f;
  auto* mct = collect->AddComponent<MoneyCollectText>();
  mct->pivot = pivot;
  mct->text = plus;
  if (UI* ui = hud->GetComponentInChildren<UI>(true))
    if (ui->moneyText) mct->UIMoneyPoint = &ui->moneyText->gameObject();

  GameObject* ads = e.CreateObject("Ads", &root->transform());
  ads->AddComponent<Ads>();

  GameObject* gmObj = e.CreateObject("GameManager", &root->transform());
  GameObject* full = Sign(e, &root->transform(), "Full", "world.trunk_full", Color::Hex(0xff4a3aff));
  full->AddComponent<PositionConstraint>();
  GameObject* power = Sign(e, &player->transform(), "NotEnoughtPower", "world.more_power", Color::Hex(0xffc23aff));
  auto* glow = power->AddComponent<SpriteRenderer>();
  glow->shape = SpriteShape::SoftGlow;
  glow->facing = SpriteRenderer::Facing::Camera;
  glow->color = Color(1, 0.3f, 0.2f, 0);
  power->SetActive(false);  // shown while scraping is too hard for the tool
  auto* gm = gmObj->AddComponent<GameManager>();
  gm->player = player->GetComponent<Player>();
  gm->joystick = hud->GetComponentInChildren<Joystick_02>(true);
  gm->playerData = &GameAssets::Get().playerData;
  gm->Full = full;
  gm->notEnoughtPower = power;
  gm->arrowIndicator = MakeArrowIndicator(e, &root->transform(), false)->GetComponent<ArrowIndicator>();
  gm->arrowIndicator_Renovation = MakeArrowIndicator(e, &root->transform(), true)->GetComponent<ArrowIndicator>();
  GameAssets& a = GameAssets::Get();
  gm->upgrades = {Ref<UpgradeItem>(a.scrapeUpgrade.get()), Ref<UpgradeItem>(a.trunkUpgrade.get()),
                  Ref<UpgradeItem>(a.scaleUpgrade.get())};
  // The coordinator the game runs on has all of its wiring; a prefab change that drops a piece
  // would otherwise show up only as a feature quietly missing.
  JUNK_CHECK(gm->player && gm->joystick && gm->Full && gm->notEnoughtPower, "the main scene's coordinator is missing its wiring");
  JUNK_CHECK(mct->UIMoneyPoint, "the money counter's fly-to point is missing");
  return root;
}

}  // namespace

void RegisterMainPrefabs(Engine& e) {
  e.RegisterPrefab("Player", [&e](Transform* parent, const json& p) { return PlayerPrefab(e, parent, p); });
  e.RegisterPrefab("CameraRig", [&e](Transform* parent, const json& p) { return CameraRig(e, parent, p); });
  e.RegisterPrefab("Hud", [&e](Transform* parent, const json& p) { return Hud(e, parent, p); });
  e.RegisterPrefab("GameRoot", [&e](Transform* parent, const json& p) { return GameRoot(e, parent, p); });
}

}  // namespace junk::prefabs
