// Resting bodies: kinematic frags sleep until code moves them, and everything that must still happen
// around sleeping things does (pushes, triggers, falling when the support goes away).
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace junk::test {
namespace {

using ::testing::ElementsAre;

// Long enough for a kinematic body to fall asleep and for a dynamic one to settle and sleep (~2 s).
constexpr int kSettle = 200;

// A kinematic pusher rests beside a sleeping box; code moves the pusher in each way gameplay does.
struct Nudge {
  const char* name;
  int how;  // 0: transform set by code, 1: MovePosition, 2: setPosition
};

class RestingKinematicMovedByCode : public PhysicsTest, public ::testing::WithParamInterface<Nudge> {};

TEST_P(RestingKinematicMovedByCode, WakesAndPushesWhatItMeets) {
  GameObject* pusher = Box("pusher", {-2, 0, 0}, {1, 1, 1});
  Rigidbody* k = Body(pusher, true);
  GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = Body(box);
  rb->setUseGravity(false);
  Listen(box);
  Steps(kSettle);
  rb->Sleep();
  Steps(1);
  ASSERT_TRUE(k->IsSleeping()) << "nothing moved it";
  ASSERT_TRUE(rb->IsSleeping());

  for (int i = 0; i < 40; ++i) {
    Vec3 next = pusher->transform().position() + Vec3(0.05f, 0, 0);
    switch (GetParam().how) {
      case 0: pusher->transform().setPosition(next); break;
      case 1: k->MovePosition(next); break;
      case 2: k->setPosition(next); break;
    }
    if (i == 0 && GetParam().how != 0) {
      // A transform set by code reaches the simulation at the next step or query; these are at once.
      EXPECT_FALSE(k->IsSleeping()) << "woken by the call itself, before the step";
    }
    Steps(1);
  }

  EXPECT_NEAR(pusher->transform().position().x, 0.f, 1e-4f);
  // A teleport pushes only by overlap, so less far than a move that has a velocity.
  EXPECT_GT(box->transform().position().x, 0.7f) << "the sleeping box was pushed out of the way";
  EXPECT_EQ(Count("box.CollisionEnter(pusher)"), 1);

  Steps(3);
  EXPECT_TRUE(k->IsSleeping()) << "asleep again once code stops moving it";
  EXPECT_EQ(k->velocity(), Vec3(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, RestingKinematicMovedByCode,
                         ::testing::Values(Nudge{"Transform", 0}, Nudge{"MovePosition", 1}, Nudge{"SetPosition", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RestingKinematicFragTurnedDynamicFallsAtTheNextStep) {
  GameObject* frag = Box("frag", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = Body(frag, true);
  Steps(kSettle);
  ASSERT_TRUE(rb->IsSleeping());
  ASSERT_FLOAT_EQ(frag->transform().position().y, 3.f);

  rb->setIsKinematic(false);
  Steps(1);

  EXPECT_LT(frag->transform().position().y, 3.f);
  EXPECT_LT(rb->velocity().y, -0.1f);
}

// A sleeping dynamic box has nothing to wake it but Bullet itself: knocked by a ball, its pose must be
// written back from the first step it moves, and its velocity must be in the contacts it makes next.
TEST_F(PhysicsTest, SleepingBoxKnockedByAnotherIsWrittenBackAndReportsItsVelocity) {
  GameObject* target = Box("target", {0, 0, 0}, {1, 1, 1});
  Rigidbody* t = Body(target);
  t->setUseGravity(false);
  ContactLog* log = Listen(target);
  Box("wall", {3, 0, 0}, {1, 3, 3});
  GameObject* ball = Make("ball");
  ball->transform().setPosition({-3, 0, 0});
  ball->AddComponent<SphereCollider>()->setRadius(0.5f);
  Rigidbody* b = Body(ball);
  b->setUseGravity(false);
  Steps(2);
  t->Sleep();
  b->setVelocity({6, 0, 0});

  float worstGap = 0;
  for (int i = 0; i < 60 && Count("target.CollisionEnter(wall)") == 0; ++i) {
    Steps(1);
    worstGap = std::max(worstGap, std::abs(target->transform().position().x - t->position().x));
  }

  EXPECT_GT(target->transform().position().x, 1.f);
  EXPECT_LT(worstGap, 1e-5f) << "the transform lagged the simulation";
  ASSERT_EQ(Count("target.CollisionEnter(wall)"), 1);
  EXPECT_GT(log->lastEnter.relativeVelocity.x, 1.f) << "its velocity before the step, not the one it slept with";
}

// A dynamic frag on top of a kinematic one, as in a heap of frags where the lower ones wait to be scraped.
class Stack : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    base = Box("base", {0, 0, 0}, {2, 1, 2});
    baseBody = Body(base, true);
    top = Box("top", {0, 3, 0}, {1, 1, 1});
    topBody = Body(top);
    topLog = Listen(top);
  }
  GameObject *base = nullptr, *top = nullptr;
  Rigidbody *baseBody = nullptr, *topBody = nullptr;
  ContactLog* topLog = nullptr;
};

TEST_F(Stack, DynamicFragRestsOnASleepingKinematicOneAndSleepsToo) {
  Steps(kSettle);

  EXPECT_NEAR(top->transform().position().y, 1.f, 0.02f);
  EXPECT_EQ(Count("top.CollisionEnter(base)"), 1);
  EXPECT_LT(topLog->lastEnter.relativeVelocity.y, -5.f) << "about sqrt(2 g 2 m) = 6.3 m/s; the resting base adds none";
  EXPECT_TRUE(baseBody->IsSleeping());
  EXPECT_TRUE(topBody->IsSleeping()) << "a resting kinematic body keeps nothing awake";

  const Vec3 rested = top->transform().position();
  Steps(kSettle);
  EXPECT_LT(glm::length(top->transform().position() - rested), 1e-4f);
  EXPECT_THAT(journal, ElementsAre("top.CollisionEnter(base)")) << "no exit while both sleep";
}

// Whatever held a sleeping frag up goes away: the frag must not hang in the air.
struct Support {
  const char* name;
  int how;  // 0: turns dynamic, 1: body destroyed and object moved away, 2: object destroyed, 3: collider disabled
};

class SupportGoesAway : public Stack, public ::testing::WithParamInterface<Support> {};

TEST_P(SupportGoesAway, SleepingFragOnTopFalls) {
  Steps(kSettle);
  ASSERT_TRUE(topBody->IsSleeping());

  switch (GetParam().how) {
    case 0: baseBody->setIsKinematic(false); break;
    case 1:
      E().Destroy(baseBody);
      base->transform().setPosition({10, 0, 0});
      break;
    case 2: E().Destroy(base); break;
    case 3: base->GetComponent<Collider>()->setEnabled(false); break;
  }
  Steps(20);

  EXPECT_LT(top->transform().position().y, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SupportGoesAway,
                         ::testing::Values(Support{"TurnsDynamic", 0}, Support{"BodyRemovedAndMoved", 1},
                                           Support{"Destroyed", 2}, Support{"ColliderDisabled", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's trunk: a trigger carried by a kinematic body, swept over a row of resting kinematic frags.
struct Sweep {
  const char* name;
  bool triggerOnChild;  // the trigger on a child of the body (the player) or on the body's own object
  bool movePosition;    // MovePosition, or the transform set by code
};

class TriggerSweep : public PhysicsTest, public ::testing::WithParamInterface<Sweep> {};

TEST_P(TriggerSweep, EntersAndLeavesEachRestingFragOnce) {
  const Sweep& p = GetParam();
  std::vector<Rigidbody*> frags;
  for (int i = 0; i < 4; ++i) {
    GameObject* f = Box("frag" + std::to_string(i), {2.f + 2.f * i, 0, 0}, {0.5f, 0.5f, 0.5f});
    frags.push_back(Body(f, true));
    Listen(f);
  }
  GameObject* player = Make("player");
  player->transform().setPosition({-1, 0, 0});
  Rigidbody* body = Body(player, true);
  GameObject* trunk = player;
  if (p.triggerOnChild) {
    trunk = Make("trunk", &player->transform());
    trunk->transform().setLocalPosition({0, 0, 0});
  }
  trunk->AddComponent<BoxCollider>()->setIsTrigger(true);
  Steps(kSettle);
  for (Rigidbody* f : frags) ASSERT_TRUE(f->IsSleeping());
  journal.clear();

  auto walkTo = [&](float x) {
    while (player->transform().position().x < x - 1e-4f) {
      Vec3 next = player->transform().position() + Vec3(0.1f, 0, 0);
      if (p.movePosition)
        body->MovePosition(next);
      else
        player->transform().setPosition(next);
      Steps(1);
    }
  };
  walkTo(6.f);  // stops inside frag2
  Steps(50);    // everything rests; frag2 is still inside
  for (int i = 0; i < 4; ++i) {
    const std::string f = "frag" + std::to_string(i);
    EXPECT_EQ(Count(f + ".TriggerEnter(" + trunk->name() + ")"), i <= 2 ? 1 : 0) << f;
    EXPECT_EQ(Count(f + ".TriggerExit(" + trunk->name() + ")"), i <= 1 ? 1 : 0) << f;
  }
  walkTo(12.f);
  for (int i = 0; i < 4; ++i) {
    const std::string f = "frag" + std::to_string(i);
    EXPECT_EQ(Count(f + ".TriggerEnter(" + trunk->name() + ")"), 1) << f;
    EXPECT_EQ(Count(f + ".TriggerExit(" + trunk->name() + ")"), 1) << f;
    EXPECT_TRUE(frags[i]->IsSleeping()) << f << " was never moved";
  }
}

INSTANTIATE_TEST_SUITE_P(Carriers, TriggerSweep,
                         ::testing::Values(Sweep{"OwnObjectTransform", false, false},
                                           Sweep{"OwnObjectMovePosition", false, true},
                                           Sweep{"ChildOfBodyTransform", true, false},
                                           Sweep{"ChildOfBodyMovePosition", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resting frag inside a static zone stays inside: both sleeping is no reason for an exit.
TEST_F(PhysicsTest, RestingKinematicFragInsideAStaticZoneStaysInside) {
  GameObject* zone = Trigger("zone", {0, 0, 0}, {3, 3, 3});
  GameObject* frag = Box("frag", {-4, 0, 0}, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = Body(frag, true);
  Listen(zone);
  Steps(2);
  for (int i = 0; i < 40; ++i) {
    frag->transform().Translate({0.1f, 0, 0});
    Steps(1);
  }
  Steps(kSettle);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_THAT(journal, ElementsAre("zone.TriggerEnter(frag)"));

  frag->transform().Translate({5, 0, 0});
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("zone.TriggerEnter(frag)", "zone.TriggerExit(frag)"));
}

// The step refreshes boxes and numbers islands only for what is awake, from a list the world keeps of
// the statics it wakes. An awake object leaving in any way must drop off that list at once, while a
// crowd of resting frags shuffles Bullet's object order around it; the rest keeps stepping as before.
struct AwakeLeave {
  const char* name;
  int how;  // 0: destroyed, 1: its object switched off, 2: its body made dynamic, 3: its body removed
};

class AwakeKinematicLeaves : public PhysicsTest, public ::testing::WithParamInterface<AwakeLeave> {};

TEST_P(AwakeKinematicLeaves, TheCrowdAndTheSweepGoOn) {
  std::vector<GameObject*> crowd;
  for (int i = 0; i < 40; ++i) {
    GameObject* f = Box("frag" + std::to_string(i), {1.f + 0.5f * i, 0, 0}, {0.3f, 0.3f, 0.3f});
    Body(f, true);
    Listen(f);
    crowd.push_back(f);
  }
  // Moved by code every step, so awake throughout, with a trigger riding on it.
  GameObject* leaver = Box("leaver", {0, 0, 4}, {0.5f, 0.5f, 0.5f});
  Rigidbody* leaverBody = Body(leaver, true);
  GameObject* rider = Trigger("rider", {0, 0, 0}, {1, 1, 1});
  rider->transform().SetParent(&leaver->transform(), false);
  GameObject* sweep = Trigger("sweep", {0, 0, 0}, {0.4f, 2, 2});
  Body(sweep, true);
  Steps(5);
  journal.clear();

  for (int step = 0; step < 120; ++step) {
    if (step <= 10) leaver->transform().Translate({0.01f, 0, 0});  // gone (or let go) after step 10
    sweep->transform().Translate({0.2f, 0, 0});
    if (step == 10) {
      switch (GetParam().how) {
        case 0: engine->Destroy(leaver); break;
        case 1: leaver->SetActive(false); break;
        case 2: leaverBody->setIsKinematic(false); break;
        case 3: engine->Destroy(leaverBody); break;
      }
      // Frags leave too, so the objects after them move up in Bullet's list.
      engine->Destroy(crowd[3]);
      engine->Destroy(crowd[17]);
    }
    Steps(1);
  }

  for (int i = 0; i < 40; ++i) {
    if (i == 3 || i == 17) continue;
    const std::string f = "frag" + std::to_string(i);
    EXPECT_EQ(Count(f + ".TriggerEnter(sweep)"), 1) << f;
    EXPECT_EQ(Count(f + ".TriggerExit(sweep)"), 1) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, AwakeKinematicLeaves,
                         ::testing::Values(AwakeLeave{"Destroyed", 0}, AwakeLeave{"SwitchedOff", 1},
                                           AwakeLeave{"MadeDynamic", 2}, AwakeLeave{"BodyRemoved", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace junk::test
