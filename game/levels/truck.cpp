// The truck's door, hiding and return, the drive-off at the level's end, and the exit zone.
#include "game/levels/truck.h"

#include "engine/camera/camera_rig.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/pointer_arrows.h"
#include "game/player/camera_controller.h"
#include "game/services/sound.h"
#include "game/util/fx_bursts.h"

namespace junk {

namespace {

// Moves the truck in and out of the level, swings its door and runs the exit zone that ends the
// level. Drives are tweens on the part returned by Body(), with the smoke rate and camera view
// switched around them. OpenNextLevelZone brings a hidden truck back, shows the zone and opens the
// door; enabling the zone plays its reveal, and the player's contact with it hands control to
// LevelFlow.
constexpr float kSmokeOn = 100.f;

// Goes through the CameraController when there is one, with a 0.5 blend argument; without it the
// view's priority is set directly. A null view is ignored, so callers may pass an unset reference.
void ActivateView(VirtualCamera* view, bool on) {
  if (!view) return;
  if (CameraController* cam = CameraController::Instance()) {
    cam->ActivateVCamera(view, on, 0.5f);
    return;
  }
  view->priority = on ? CameraController::kActivePriority : CameraController::kInactivePriority;
}

void SetActorMove(bool on) {
  Engine::Current().Get<ActorControl>().SetActorMove(on);
}

}  // namespace

// Truck ------------------------------------------------------------------------------------------

Vec3 Truck::playerStartPos() const {
  if (GameObject* p = playerStartPoint.Get()) return p->transform().position();
  return transform().position();
}

// The first child is what drives, so the root's own position stays put as the fallback for the
// start point and the arrow. A truck without children moves as a whole.
Transform& Truck::Body() {
  if (transform().childCount() > 0) return *transform().GetChild(0);
  return transform();
}

float Truck::SmokeRate() const {
  ParticleSystem* fx = FX_smoke.Get();
  return fx ? fx->rateOverTime : 0.f;
}

void Truck::SetSmokeRate(float rate) {
  if (ParticleSystem* fx = FX_smoke.Get()) fx->rateOverTime = rate;
}

void Truck::Start() { SetSmokeRate(0); }

void Truck::RotateDoor(float yaw, float duration, const EaseSpec& ease) {
  GameObject* d = door.Get();
  if (!d) return;
  // A swing still running would fight the new one over the same rotation. SetTarget below
  // registers the door's transform, which is how this call finds it.
  Tweens::Kill(&d->transform());
  Tweens::LocalRotate(d->transform(), Vec3(0, yaw, 0), duration).SetEase(ease).SetTarget(&d->transform());
}

void Truck::Close_Door() {
  GameObject* d = door.Get();
  if (!d) return;
  Tweens::Kill(&d->transform());
  // The door snaps to fully open first, so the closing swing runs its whole arc even if the door
  // was shut or half open.
  d->transform().setLocalEulerAngles(Vec3(0, kDoorOpenYaw, 0));
  StartRoutine(CloseDoor());
}

Routine Truck::CloseDoor() {
  co_await nextFrame();
  RotateDoor(0, 0.5f, CarDoorCloseCurve);
}

void Truck::OpenDoor() { StartRoutine(OpenDoorRoutine()); }

Routine Truck::OpenDoorRoutine() {
  co_await wait(1.f);
  RotateDoor(kDoorOpenYaw, 0.5f, CarDoorOpenCurve);
}

void Truck::OpenNextLevelZone() {
  if (engine().Get<LevelFlow>().IsInHouseScene()) return;
  if (isHide) MoveBeack();
  engine().Get<PointerArrows>().ArrowShow(nextLevelZone ? &nextLevelZone->transform() : &transform());
  gameObject().SetActive(true);
  if (GameObject* zone = nextLevelZone.Get()) zone->SetActive(true);
  OpenDoor();
}

// Undoes the offset added by Hid: a body at z 0 with a driveForward of z 10 was hidden at 10 and
// returns to 0. The shift is relative to where the body stands when the 0.5 s delay ends, so it
// must be paired with one earlier Hid.
void Truck::MoveBeack() {
  SetSmokeRate(kSmokeOn);
  Transform& body = Body();
  Tweens::Kill(&body, true);
  // The delayed call can outlast the truck, so it holds a Ref and tests it before touching
  // anything.
  Ref<Truck> self = this;
  Tweens::DelayedCall(0.5f, [self] {
    if (!self) return;
    Transform& b = self->Body();
    Tweens::Move(b, b.position() - self->driveForward, 1.f)
        .SetEase(Ease::OutCirc)
        .SetTarget(&b)
        .OnComplete([self] {
          if (self) self->SetSmokeRate(0);
        });
  }).SetTarget(this);
}

// With isLoad the truck is put at its hidden place at once, with no fade or drive. Otherwise the
// upgrade sprites fade for 0.5 s, then the body drives off for 1 s.
void Truck::Hid(bool isLoad) {
  isHide = true;
  Transform& body = Body();
  if (isLoad) {
    if (GameObject* zone = upgradeZone.Get()) zone->SetActive(false);
    SetSmokeRate(0);
    body.setPosition(body.position() + driveForward);
    return;
  }
  SetSmokeRate(kSmokeOn);
  Ref<Truck> self = this;
  auto zoneAway = [self] {
    if (!self) return;
    if (GameObject* zone = self->upgradeZone.Get()) zone->SetActive(false);
    self->SetSmokeRate(0);
  };
  SpriteRenderer* second = ubgradeRend[1].Get();
  for (Ref<SpriteRenderer>& r : ubgradeRend) {
    SpriteRenderer* s = r.Get();
    if (!s) continue;
    auto fade = Tweens::FadeAlpha([s] { return s->color; }, [s](const Color& c) { s->color = c; }, 0.f, 0.5f).SetTarget(s);
    // Both sprites fade together, so only the second one's end switches the zone off; zoneAway
    // thus runs once.
    if (s == second) fade.OnComplete(zoneAway);
  }
  if (!second) Tweens::DelayedCall(0.5f, zoneAway, false).SetTarget(this);  // no second sprite to wait on
  Tweens::DelayedCall(0.5f, [self] {
    if (!self) return;
    Transform& b = self->Body();
    Tweens::Move(b, b.position() + self->driveForward, 1.f).SetEase(Ease::InCirc).SetTarget(&b);
  }).SetTarget(this);
}

void Truck::EnterNextLevelTrigger() {
  // The level is done: a flash and confetti where the player stepped in.
  const GameObject* zone = nextLevelZone.Get();
  engine().Get<FxBursts>().Celebrate((zone ? zone->transform().position() : transform().position()) + Vec3(0, 1.5f, 0), 1.5f);
  Close_Door();
  ShowCar(false);
}

void Truck::ShowCar(bool showBeack) { StartRoutine(ShowCarRoutine(showBeack)); }

// With showBeack false, the truck view stays active and the player stays stopped, as
// EnterNextLevelTrigger wants at the level's end.
Routine Truck::ShowCarRoutine(bool showBeack) {
  ActivateView(carShowCamera.Get(), true);
  SetActorMove(false);
  co_await wait(2.5f);
  if (!showBeack) co_return;
  ActivateView(carShowCamera.Get(), false);
  SetActorMove(true);
}

// Unlike Hid, this drives to a fixed point, so the body's starting place doesn't matter. With no
// point set, smoke, sound and view still start but the body stays.
void Truck::DriveToNextLevel() {
  SetSmokeRate(kSmokeOn);
  Sound::Play(SoundMoment::TruckLeaving);
  ActivateView(carShowCamera.Get(), true);
  Ref<Truck> self = this;
  Tweens::DelayedCall(0.5f, [self] {
    if (!self) return;
    GameObject* target = self->driveToNextLevelPoint.Get();
    if (!target) return;
    Transform& b = self->Body();
    Tweens::Move(b, target->transform().position(), 1.f).SetEase(Ease::InCirc).SetTarget(&b);
  }).SetTarget(this);
}

// Exit zone ------------------------------------------------------------------------------------------

void NextLevelTrigger::OnEnable() {
  engine().Get<PointerArrows>().ArrowShow(&transform());
  StartRoutine(Show());
}

// Holds the player for 3.5 s in total: 2 s on the view before the aura appears, then 1.5 s
// covering the 0.5 s reveal.
Routine NextLevelTrigger::Show() {
  if (GameObject* a = aura.Get()) a->SetActive(false);
  ActivateView(virtualCamera.Get(), true);
  SetActorMove(false);
  co_await wait(2.f);

  if (GameObject* a = aura.Get()) {
    a->SetActive(true);
    // The authored scale is read before it is overwritten, as it is the tween's goal: (2, 1, 2)
    // starts at (1, 0, 1) and grows back.
    const Vec3 s = a->transform().localScale();
    a->transform().setLocalScale(Vec3(s.x * 0.5f, 0, s.z * 0.5f));
    Tweens::Scale(a->transform(), s, 0.5f).SetTarget(&a->transform());
  }
  if (SpriteRenderer* bot = auraBot.Get()) {
    // An opaque sprite drops from alpha 1 to 0 here, then fades back up to 1.
    bot->color.a -= 1;
    Tweens::FadeAlpha([bot] { return bot->color; }, [bot](const Color& c) { bot->color = c; }, 1.f, 0.5f).SetTarget(bot);
  }
  if (TextMesh* label = text.Get()) {
    label->color.a -= 1;
    Tweens::FadeAlpha([label] { return label->color; }, [label](const Color& c) { label->color = c; }, 1.f, 0.5f)
        .SetTarget(label);
  }
  co_await wait(1.5f);

  SetActorMove(true);
  ActivateView(virtualCamera.Get(), false);
}

void NextLevelTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // The zone fires once: hide it before the level flow runs, so a second contact in the same
  // step finds it gone.
  gameObject().SetActive(false);
  engine().Get<LevelFlow>().ExitEntered();
}

}  // namespace junk
