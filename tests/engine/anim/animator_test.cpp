// Animation states: clocks, transitions on parameters and triggers, events, IK goals.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// A shared fixture for clocks, transitions, events and IK goals: four states are added and a test
// expects Idle to be current before any Play call.
class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    anim = Make("body")->AddComponent<Animator>();
    anim->AddState({"Idle", 1.f, true, "", {}});
    anim->AddState({"Walk", 0.5f, true, "", {}});
    // Hid is the only state here that does not loop. It names Gone as its successor, so it leaves
    // without any transition being added.
    anim->AddState({"Hid", 0.5f, false, "Gone", {}});
    anim->AddState({"Gone", 1.f, true, "", {}});
  }
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TransitionsFollowParametersAndTriggersAreConsumed) {
  anim->AddTransition({"Idle", "Walk", [](const Animator& a) { return a.GetFloat("walkSpeed") > 0.1f; }});
  // The empty source name lets this fire from Walk as well as Idle. The condition itself clears
  // the trigger, which is why GetTrigger is false once Hid is entered.
  anim->AddTransition({"", "Hid", [](const Animator& a) { return a.ConsumeTrigger("hide"); }});
  EXPECT_EQ(anim->currentState(), "Idle");
  Frames(2);
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->SetFloat("walkSpeed", 3.f);
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Walk");
  anim->SetTrigger("hide");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Hid");
  EXPECT_FALSE(anim->GetTrigger("hide"));
  Frames(40);  // a non-looping clip hands over to its next state
  EXPECT_EQ(anim->currentState(), "Gone");
}

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTime) {
  int hits = 0;
  anim->AddState({"Swing", 0.5f, true, "", {{0.5f, [&] { ++hits; }}}});
  anim->Play("Swing");
  Frames(60);  // one second: two loops of 0.5 s
  EXPECT_EQ(hits, 2);
  anim->Play("Nope");  // unknown: ignored
  EXPECT_EQ(anim->currentState(), "Swing");
}

TEST_F(AnimatorTest, IKGoalsLastOneUpdate) {
  bool on = true;
  ScopedConnection c = anim->OnAnimatorIK.Subscribe([&](Animator& a) {
    if (!on) return;
    a.SetIKPositionWeight(IKGoal::RightHand, 1);
    a.SetIKPosition(IKGoal::RightHand, {1, 2, 3});
  });
  Frames(1);
  ASSERT_TRUE(anim->IKPosition(IKGoal::RightHand));
  EXPECT_EQ(*anim->IKPosition(IKGoal::RightHand), Vec3(1, 2, 3));
  EXPECT_FALSE(anim->IKPosition(IKGoal::LeftHand));
  // The subscription stays, but the callback now returns before setting anything. A goal has to be
  // set again on every update, or it is gone after the next one.
  on = false;
  Frames(1);
  EXPECT_FALSE(anim->IKPosition(IKGoal::RightHand));
}

}  // namespace
}  // namespace junk::test
