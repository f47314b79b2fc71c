// Walking speed to the animation controller, hands to their targets in the IK pass.
#include "game/player/player_animator.h"

#include "game/core/assets.h"

namespace junk {

namespace {
// A null transform gives an empty reference, and OnIK skips a hand whose target is empty.
Ref<GameObject> ObjectOf(Transform* t) { return t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>(); }
}  // namespace

void PlayerAnimator::Awake() {
  if (!playerData) playerData = &GameAssets::Get().playerData;
  if (!anim) anim = GetComponentInChildren<Animator>(true);
  // The callback captures `this`, so it must not outlive the component; the connection is
  // therefore held in a member.
  if (Animator* a = anim.Get()) ik_ = a->OnAnimatorIK.Subscribe([this](Animator& an) { OnIK(an); });
}

void PlayerAnimator::FixedUpdate() {
  Animator* a = anim.Get();
  if (!a) return;
  a->SetFloat("walkSpeed", playerData->MoveCurrentSpeed * kWalkSpeedScale);
  // The two flags are never true together, and both drop when EnableHendIK goes off.
  a->SetBool("scraping", EnableHendIK && mode_ == HandIKMode::Scrape);
  a->SetBool("carrying", EnableHendIK && mode_ == HandIKMode::Tile);
}

void PlayerAnimator::OnIK(Animator& a) {
  // The subscription is made once in Awake, so whether to place the hands is decided here on each
  // pass.
  if (!EnableHendIK || !isActiveAndEnabled()) return;
  if (GameObject* r = rightHendPoint.Get()) {
    a.SetIKPositionWeight(IKGoal::RightHand, 1);
    a.SetIKPosition(IKGoal::RightHand, r->transform().position());
  }
  if (GameObject* l = leftHendPoint.Get()) {
    a.SetIKPositionWeight(IKGoal::LeftHand, 1);
    a.SetIKPosition(IKGoal::LeftHand, l->transform().position());
  }
}

void PlayerAnimator::SwitchHandIKMode(HandIKMode mode) {
  // Any other value leaves both the mode and the current targets as they were.
  if (mode == HandIKMode::Tile || mode == HandIKMode::Scrape) mode_ = mode;
  if (mode == HandIKMode::Tile) {
    leftHendPoint = leftHendPointTakeTile;
    rightHendPoint = rightHendPointTakeTile;
  } else if (mode == HandIKMode::Scrape) {
    leftHendPoint = leftHendPointScrape;
    rightHendPoint = rightHendPointScrape;
  }
}

void PlayerAnimator::SetHandPos(Transform* LPos, Transform* RPos) {
  // This test must run before the grips are overwritten below, because matching the old left grip
  // is how it knows the hands are on the tool.
  if (leftHendPoint == leftHendPointScrape) {
    leftHendPoint = ObjectOf(LPos);
    rightHendPoint = ObjectOf(RPos);
  }
  leftHendPointScrape = ObjectOf(LPos);
  rightHendPointScrape = ObjectOf(RPos);
}

}  // namespace junk
