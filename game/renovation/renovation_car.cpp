// The renovation car: the locked teaser, its unlock show and the working car's drives.
//
// Sections: start and the locked look; the decoration car's drive-away; the unlock show; the
// working car's drives.
#include "game/renovation/renovation_car.h"

#include <algorithm>
#include <string>

#include "engine/camera/camera_rig.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/text_mesh.h"
#include "engine/tween/tween.h"
#include "game/core/localized_text.h"
#include "game/levels/level_loader.h"
#include "game/player/camera_controller.h"
#include "game/renovation/renovation_manager.h"

namespace junk {

namespace {

void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.Get()) g->SetActive(on);
}

}  // namespace

// Start and the locked look ------------------------------------------------------------------

Color RenovationCar::LockedColor(const Color& c) {
  // With no saturation the hue drops out: every channel is the value, here lowered by 0.3.
  const float v = std::max({c.r, c.g, c.b}) - 0.3f;
  return Color(v, v, v, 1);
}

Color RenovationCar::LockedShade(const Color& c) {
  const float v = std::max({c.r, c.g, c.b});
  return Color(v, v, v, 1);
}

void RenovationCar::Start() {
  MakeMarkers();
  emissSmoke = FX_smoke;
  WillBeRenovated();
  LevelFlow& flow = engine().Get<LevelFlow>();
  const int next = flow.Level() + 1;
  if ((unlockIndex == 0 && flow.LevelStartRenovation == next) || (unlockIndex == 1 && flow.LevelStartDecoration == next))
    unlockConn_ = flow.RenovationCarUnlocked.Subscribe([this] { UnlockCar(); });
  if (LevelLoader* loader = LevelLoader::Instance())
    sceneConn_ = loader->SceneChanged.Subscribe([this](SceneType type) { OnSceneChange(type); });
}

void RenovationCar::MakeMarkers() {
  // A car placed by a scene file has no spots of its own: the parking spot is where it stands,
  // the stand lies standOffset ahead. The spots sit beside the car, so they stay where they are
  // while it drives, and leave with its scene.
  Transform* t = &transform();
  auto spot = [&](const char* name, const Vec3& at) {
    GameObject* go = engine().CreateObject(name, t->parent());
    go->transform().SetPositionAndRotation(at, t->rotation());
    markers_.emplace_back(go);
    return go;
  };
  if (!inactivePos) inactivePos = spot("RenovationCarParking", t->position());
  if (!stendPos) stendPos = spot("RenovationCarStand", t->position() + t->rotation() * standOffset);
  // The lock hangs over the parking spot rather than on the car, so it keeps its gold while the
  // car is grey; it stands square to the world, toward the follow camera.
  GameObject* lock = unlockImage.Get();
  GameObject* park = inactivePos.Get();
  if (lock && park && lock->transform().IsChildOf(t)) {
    lock->transform().SetParent(&park->transform(), false);
    lock->transform().setRotation(QuatIdentity());
  }
}

void RenovationCar::WillBeRenovated() {
  LevelFlow& flow = engine().Get<LevelFlow>();
  const int level = flow.Level();
  std::string unlockLevel;
  if (unlockIndex == 1) {
    if (level >= flow.LevelStartDecoration || level < flow.LevelStartRenovation) {
      gameObject().SetActive(false);
      return;
    }
    // The teaser's bed is full of wrapped boxes, from the decoration starter the car stands under.
    if (DecorationEntry* starter = GetComponentInParent<DecorationEntry>()) starter->SpownDecorBox(20, 0);
    showConn_ = flow.RenovationCarStartMoving.Subscribe([this] { ShowLockCar(); });
    hideConn_ = flow.OnEnoughtFragScrap.Subscribe([this] { HidLockCar(); });
    hidLockCarSubscribe = true;
    unlockLevel = std::to_string(flow.LevelStartDecoration);
  } else if (unlockIndex == 0) {
    if (level >= flow.LevelStartRenovation) {
      gameObject().SetActive(false);
      return;
    }
    unlockLevel = std::to_string(flow.LevelStartRenovation);
  }
  if (TextMesh* label = unlockText.Get(); label && !unlockLevel.empty())
    Localize(label, "renovation.car.locked", unlockLevel);

  SetEmission(0);
  Show(unlockImage, true);
  if (GameObject* park = inactivePos.Get())
    transform().SetPositionAndRotation(park->transform().position(), park->transform().rotation());

  // The car's own colours are kept in renderer order before they are greyed.
  rends.clear();
  materialsTrueSettings.clear();
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    rends.emplace_back(r);
    materialsTrueSettings.push_back(r->material().Copy());
  }
  for (const Ref<MeshRenderer>& ref : rends) {
    Material& m = ref->material();
    m.setColor(LockedColor(m.color()));
    if (m.properties().HasColor(MaterialProps::kSColor))
      m.SetColor(MaterialProps::kSColor, LockedShade(m.GetColor(MaterialProps::kSColor)));
  }
}

void RenovationCar::ChangeColorToDefault() {
  // One material a renderer: entry i belongs to renderer i.
  const size_t n = std::min(rends.size(), materialsTrueSettings.size());
  for (size_t i = 0; i < n; ++i)
    if (MeshRenderer* r = rends[i].Get()) r->sharedMaterial = materialsTrueSettings[i]->Copy();
}

void RenovationCar::OnSceneChange(SceneType) {
  unlockConn_.Disconnect();
  if (hidLockCarSubscribe) {
    hideConn_.Disconnect();
    hidLockCarSubscribe = false;
  }
}

void RenovationCar::OnDestroy() {
  for (Ref<GameObject>& m : markers_)
    if (GameObject* go = m.Get()) engine().Destroy(go);
  markers_.clear();
}

GameObject* RenovationCar::BedBox(int material) const {
  if (material < 0 || static_cast<size_t>(material) >= bedBoxes.size()) return nullptr;
  return bedBoxes[material].Get();
}

// The decoration car's drive-away ------------------------------------------------------------

void RenovationCar::HidLockCar() {
  Ref<GameObject> self = &gameObject();
  Tweens::Kill(transform());
  Tweens::MoveX(transform(), transform().position().x + 40, 2.f).SetEase(Ease::InSine).OnComplete([self] {
    if (GameObject* g = self.Get()) g->SetActive(false);
  });
  Show(unlockImage, false);
}

void RenovationCar::ShowLockCar() {
  Log::Info("ShowLockCar()");
  Tweens::Kill(transform());
  gameObject().SetActive(true);
  if (GameObject* park = inactivePos.Get())
    transform().SetPositionAndRotation(park->transform().position(), park->transform().rotation());
  Show(unlockImage, true);
  showConn_.Disconnect();
}

// The unlock show ----------------------------------------------------------------------------

void RenovationCar::UnlockCar() {
  if (unlocking_ || !gameObject().activeInHierarchy()) return;
  StartRoutine(_UnlockCar());
}

void RenovationCar::SetView(bool on) {
  VirtualCamera* cam = vCamera.Get();
  if (!cam) return;
  if (CameraController* cc = CameraController::Instance()) {
    cc->ActivateVCamera(cam, on, 0.5f);
    return;
  }
  cam->priority = on ? CameraController::kActivePriority : CameraController::kInactivePriority;
}

// The show, 3.6 s (the coordinator holds the level exit for 3 s of it):
//
//   0.0 s   the view moves 3 m along x, leaves the car and takes over (0.5 s blend)
//   0.8 s   the burst; the car swells to 1.2 in 0.2 s
//   1.1 s   the colours come back and the lock goes, the car shrinks back in 0.2 s, the label
//           fades out in 0.5 s
//   2.1 s   the label reads "Unlocked" and fades in over 0.5 s
//   3.6 s   the view gives the camera back
Routine RenovationCar::_UnlockCar() {
  unlocking_ = true;
  if (VirtualCamera* cam = vCamera.Get()) {
    Transform& ct = cam->transform();
    ct.setPosition(ct.position() + Vec3(3, 0, 0));
    // Off the car, so that the car's swell does not move the view; it leaves with the car.
    ct.SetParent(nullptr, true);
    markers_.emplace_back(&cam->gameObject());
    cam->gameObject().SetActive(true);
  }
  SetView(true);
  co_await wait(0.8f);

  if (ParticleSystem* fx = FX_unlock.Get()) fx->Play();
  Tweens::Scale(transform(), 1.2f, 0.2f);
  co_await wait(0.3f);

  ChangeColorToDefault();
  Show(unlockImage, false);  // unlocked: the lock goes with the grey
  Tweens::Scale(transform(), 1.f, 0.2f);
  Ref<TextMesh> label = unlockText;
  auto alpha = [label] { return label ? label->color : Color(); };
  auto setAlpha = [label](const Color& c) {
    if (TextMesh* t = label.Get()) t->color = c;
  };
  if (label) Tweens::FadeAlpha(alpha, setAlpha, 0.f, 0.5f).SetTarget(this);
  co_await wait(1.f);

  if (TextMesh* t = label.Get()) {
    Localize(t, "renovation.car.unlocked");
    Tweens::FadeAlpha(alpha, setAlpha, 1.f, 0.5f).SetTarget(this);
  }
  co_await wait(1.5f);

  SetView(false);
  unlocking_ = false;
}

// The working car's drives -------------------------------------------------------------------

void RenovationCar::SetEmission(float rate) {
  ParticleSystem* smoke = emissSmoke ? emissSmoke.Get() : FX_smoke.Get();
  if (!smoke) return;
  smoke->rateOverTime = rate;
  if (rate > 0 && !smoke->isEmitting()) smoke->Play();
}

void RenovationCar::MoveToDestination() {
  Log::Info("MoveToDestination()");
  gameObject().SetActive(true);
  Show(unlockImage, false);
  if (TextMesh* t = unlockText.Get()) t->gameObject().SetActive(false);
  SetEmission(100);
  if (GameObject* b = body.Get()) {
    Tweens::Kill(b->transform());
    Tweens::LocalMoveY(b->transform(), 0.07f, 0.1f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
  }
  GameObject* stand = stendPos.Get();
  if (!stand) return;
  Tweens::Kill(transform());
  Ref<RenovationCar> self = this;
  Tweens::Move(transform(), stand->transform().position(), 4.f).SetEase(Ease::OutQuad).OnComplete([self] {
    if (RenovationCar* car = self.Get()) car->SetEmission(0);
  });
}

void RenovationCar::OpenTailgate() {
  GameObject* gate = tailgate.Get();
  if (!gate) return;
  Tweens::LocalRotate(gate->transform(), Vec3(0, 0, 170), 1.f, RotateMode::FastBeyond360).SetEase(Ease::OutBounce);
}

void RenovationCar::DisableCar() {
  SetEmission(100);
  Tweens::Kill(transform());
  Ref<RenovationCar> self = this;
  Tweens::MoveX(transform(), transform().position().x + 10, 1.f).SetEase(Ease::InSine).OnComplete([self] {
    RenovationCar* car = self.Get();
    if (!car) return;
    car->SetEmission(0);
    // The car stands under its starter, which goes with it; a car placed on its own goes alone.
    Transform* parent = car->transform().parent();
    if (parent) parent->gameObject().SetActive(false);
    else car->gameObject().SetActive(false);
  });
}

}  // namespace junk
