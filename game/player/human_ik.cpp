// HumanIK: the targets' positions become the controller's goals.
#include "game/player/human_ik.h"

namespace junk {

void HumanIK::Awake() {
  if (!anim) anim = GetComponentInChildren<Animator>(true);
  if (Animator* a = anim.Get()) ik_ = a->OnAnimatorIK.Subscribe([this](Animator& an) { OnIK(an); });
}

void HumanIK::OnIK(Animator& a) {
  // The subscription made in Awake stays connected while this component is disabled, so the pass
  // has to be turned away here.
  if (!isActiveAndEnabled()) return;
  auto place = [&a](IKGoal g, const Ref<GameObject>& target) {
    // An empty target is skipped: neither the weight nor the position of its goal is written in
    // this pass.
    if (GameObject* t = target.Get()) {
      a.SetIKPositionWeight(g, 1);
      a.SetIKPosition(g, t->transform().position());
    }
  };
  place(IKGoal::RightHand, rightHendPoint);
  place(IKGoal::LeftHand, leftHendPoint);
  place(IKGoal::LeftFoot, leftFootPoint);
  place(IKGoal::RightFoot, rightFootPoint);
  if (GameObject* b = bodyPoint.Get()) a.SetBodyPosition(b->transform().position());
}

}  // namespace junk
