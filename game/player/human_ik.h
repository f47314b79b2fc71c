// Hand, foot and body goals for any character with an animation controller: each goal that is
// set pulls its limb there in the controller's IK pass (the pose layer bends the limb).
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace junk {

class HumanIK : public Component {
 public:
  /// The controller whose IK pass is fed; the one on this object (or below) when left empty.
  Ref<Animator> anim;
  Ref<GameObject> leftHendPoint;
  Ref<GameObject> rightHendPoint;
  Ref<GameObject> leftFootPoint;
  Ref<GameObject> rightFootPoint;
  /// Where the body (the pelvis) goes.
  Ref<GameObject> bodyPoint;

  void Awake() override;

 private:
  void OnIK(Animator& a);
  ScopedConnection ik_;
};

}  // namespace junk
