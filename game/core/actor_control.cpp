/*
 * Keeps one current actor and moves the joystick, the pose and the trunk-full sign over to it.
 * SetActor does the whole switch and ends by raising ActorChanged; the actor getters go through
 * GetActor, which yields null once the actor's component is gone. StartSigns sets the signs
 * pulsing, and SetActiveEnoughtIndicator swaps the not-enough-power sign with the visible part of
 * the trunk-full sign.
 */
#include "game/core/actor_control.h"

#include "engine/core/check.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/assets.h"

namespace junk {

namespace {

// The endless pulse of a sign's visible part.
void Pulse(GameObject* sign) {
  if (!sign || sign->transform().childCount() == 0) return;
  Tweens::Scale(*sign->transform().GetChild(0), Vec3(1.3f, 1.3f, 1), 0.5f).SetLoops(-1, LoopType::Yoyo);
}

GameObject* FirstChild(GameObject* go) {
  if (!go || go->transform().childCount() == 0) return nullptr;
  return &go->transform().GetChild(0)->gameObject();
}

}  // namespace

// actor_ is a plain pointer that would dangle after the actor is destroyed; the Ref to its
// component tells whether it may still be used.
IGameActor* ActorControl::GetActor() const { return actorLife_ ? actor_ : nullptr; }

FragStorage* ActorControl::GetActorStorage() const {
  IGameActor* a = GetActor();
  return a ? a->Storage() : nullptr;
}

Transform* ActorControl::GetActorTr() const {
  IGameActor* a = GetActor();
  return a ? a->ActorTransform() : nullptr;
}

PlayerData& ActorControl::Data() const { return playerData ? *playerData : engine().Get<GameAssets>().playerData; }

void ActorControl::SetActorMove(bool active) {
  PlayerData& d = Data();
  d.CanMove = active;
  d.MoveCurrentSpeed = 0;
}

PositionConstraint* ActorControl::FullConstraint() const {
  GameObject* full = Full.Get();
  return full ? full->GetComponent<PositionConstraint>() : nullptr;
}

void ActorControl::SetActor(IGameActor* _actor) {
  auto* comp = dynamic_cast<Component*>(_actor);
  JUNK_CHECK(comp || !_actor, "SetActor: an actor must be a component of a scene object");
  // A null actor passes the check and leaves the current one in place.
  if (!comp) return;
  // The old actor has to be read before actor_ is overwritten. Setting the same actor again skips
  // this hand-over, which would hide it, but still renews the joystick and the sign's source and
  // raises ActorChanged.
  if (IGameActor* old = GetActor(); old && old != _actor) {
    auto* oldComp = dynamic_cast<Component*>(old);
    if (auto* input = oldComp->GetComponent<IGameInput>()) input->JoyStick.Reset();
    oldComp->gameObject().SetActive(false);
    if (Transform* from = old->ActorTransform(); from && _actor->ActorTransform())
      _actor->ActorTransform()->SetPositionAndRotation(from->position(), from->rotation());
  }
  actor_ = _actor;
  actorLife_ = comp;
  if (auto* input = comp->GetComponent<IGameInput>()) input->JoyStick = joystick;

  Transform* placement = _actor->ActorTransform();
  fullConstraintSource.sourceTransform = placement ? &placement->gameObject() : nullptr;
  if (GameObject* full = Full.Get()) {
    PositionConstraint* pc = full->GetComponent<PositionConstraint>();
    if (!pc) pc = full->AddComponent<PositionConstraint>();
    pc->SetSource(0, fullConstraintSource);
  }
  ActorChanged(_actor);
}

void ActorControl::StartSigns() {
  if (GameObject* full = Full.Get()) {
    Pulse(full);
    fullConstraintSource.weight = 1;
    full->SetActive(false);
  }
  Pulse(notEnoughtPower.Get());
}

void ActorControl::SetActiveEnoughtIndicator(bool active) {
  GameObject* sign = notEnoughtPower.Get();
  if (!sign) return;
  SpriteRenderer* sprite = sign->GetComponentInChildren<SpriteRenderer>(true);
  // Ends a fade still running on this sprite, so a show soon after a hide does not leave two
  // tweens pulling the alpha both ways.
  if (sprite) Tweens::Kill(sprite);
  GameObject* fullSign = FirstChild(Full.Get());
  auto getColor = [sprite] { return sprite->color; };
  auto setColor = [sprite](const Color& c) { sprite->color = c; };

  if (active) {
    sign->SetActive(true);
    // Only the child is switched; the active state of Full itself stays as it was.
    if (fullSign) fullSign->SetActive(false);
    if (sprite) Tweens::FadeAlpha(getColor, setColor, 1.f, 0.5f).SetTarget(sprite);
    return;
  }
  // The hiding may run 0.3 s later, when either object could be gone, so it holds Refs and tests
  // them.
  Ref<GameObject> signRef = sign;
  Ref<GameObject> fullRef = fullSign;
  auto hide = [signRef, fullRef] {
    if (signRef) signRef->SetActive(false);
    if (fullRef) fullRef->SetActive(true);
  };
  if (!sprite) {
    hide();
    return;
  }
  Tweens::FadeAlpha(getColor, setColor, 0.f, 0.3f).SetTarget(sprite).OnComplete(hide);
}

}  // namespace junk
