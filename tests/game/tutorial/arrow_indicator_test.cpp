// The pointer arrow: its queue of goals by priority, how it stands on the actor and shrinks
// away near the goal, and the entry points the rest of the game calls.
#include <gtest/gtest.h>

#include "game/core/actor_control.h"
#include "game/core/pointer_arrows.h"
#include "game/prefabs/tutorial_prefabs.h"
#include "game/tutorial/arrow_indicator.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class ArrowIndicatorTest : public EngineTest {
 protected:
  ArrowIndicatorTest() {
    actor = Make("Actor");
    arrow = prefabs::MakeArrowIndicator(E(), nullptr, false)->GetComponent<ArrowIndicator>();
    arrow->SetToFollow(&actor->transform());
    Frames(1);
  }
  GameObject* Goal(const Vec3& at) {
    GameObject* g = Make("Goal");
    g->transform().setPosition(at);
    return g;
  }
  GameObject* actor = nullptr;
  ArrowIndicator* arrow = nullptr;
};

TEST_F(ArrowIndicatorTest, TheLowestPriorityNumberIsShownAndATakenPriorityIsKept) {
  GameObject* far = Goal({0, 0, 30});
  GameObject* other = Goal({30, 0, 0});
  GameObject* urgent = Goal({-30, 0, 0});
  arrow->AddQueue(5, &far->transform(), Color::White());
  EXPECT_EQ(arrow->_currentKey, 5);
  arrow->AddQueue(5, &other->transform(), Color::White());  // taken: not replaced
  EXPECT_EQ(arrow->_parameter.point.object.Get(), far);
  arrow->AddQueue(9, &other->transform(), Color::White());  // queued behind
  EXPECT_EQ(arrow->_currentKey, 5);
  arrow->AddQueue(2, &urgent->transform(), Color::White());  // takes over at once
  EXPECT_EQ(arrow->_currentKey, 2);
  // Dropping the current goal falls back to the next one in the queue.
  arrow->Switch(false, 2);
  EXPECT_EQ(arrow->_currentKey, 5);
  arrow->Switch(false, 9);  // not the current one: nothing
  EXPECT_EQ(arrow->_currentKey, 5);
  EXPECT_EQ(arrow->_pointToQueue.size(), 2u);
}

TEST_F(ArrowIndicatorTest, ResetThenAddShowsTheNewGoalAtOnce) {
  arrow->AddQueue(1, &Goal({0, 0, 20})->transform(), Color::White());
  Frames(20);
  EXPECT_TRUE(arrow->MeshShown());
  arrow->ResetQueue();
  EXPECT_FALSE(arrow->MeshShown());
  EXPECT_FALSE(arrow->enabled());
  GameObject* next = Goal({20, 0, 0});
  arrow->AddQueue(3, &next->transform(), Color::White());
  EXPECT_TRUE(arrow->enabled());
  EXPECT_EQ(arrow->_parameter.point.object.Get(), next);
}

TEST_F(ArrowIndicatorTest, StandsOnTheActorTurnsToTheGoalAndHidesWhenNear) {
  GameObject* goal = Goal({0, 3, 20});
  arrow->AddQueue(1, &goal->transform(), Color::White());
  actor->transform().setPosition({4, 0, 0});
  Frames(30);
  EXPECT_NEAR(glm::length(arrow->transform().position() - Vec3(4, 0, 0)), 0.f, 1e-4f);
  const Vec3 facing = arrow->_arrowTransform->transform().forward();
  EXPECT_NEAR(glm::dot(facing, glm::normalize(Vec3(-4, 0, 20))), 1.f, 1e-3f);
  EXPECT_TRUE(arrow->MeshShown());
  // Closer than the near distance the arrow shrinks below the threshold and goes.
  actor->transform().setPosition({0, 0, 19});
  Frames(30);
  EXPECT_LT(arrow->_arrowTransform->transform().localScale().x, 0.2f);
  EXPECT_FALSE(arrow->MeshShown());
  EXPECT_EQ(arrow->_currentKey, 1) << "a goal reached stays queued until someone drops it";
}

TEST_F(ArrowIndicatorTest, AGoalThatIsGoneClearsTheArrowOnTheNextFrame) {
  GameObject* goal = Goal({0, 0, 20});
  arrow->AddQueue(1, &goal->transform(), Color::White());
  Frames(2);
  E().Destroy(goal);
  Frames(2);
  EXPECT_EQ(arrow->_currentKey, -1);
  EXPECT_TRUE(arrow->_pointToQueue.empty());
  EXPECT_FALSE(arrow->MeshShown());
}

TEST_F(ArrowIndicatorTest, AFixedPlaceIsAGoalToo) {
  arrow->AddQueue(1, ArrowGoal::At({0, 0, -20}), Color::White());
  Frames(30);
  EXPECT_NEAR(arrow->_arrowTransform->transform().forward().z, -1.f, 1e-3f);
  EXPECT_TRUE(arrow->MeshShown());
}

TEST_F(ArrowIndicatorTest, FollowsWhateverThePlayerSteers) {
  // The actor control hands over to another actor (the assist car): the arrow moves with it.
  struct Car : Component, IGameActor {
    Transform* CameraTarget() override { return &transform(); }
    Transform* ActorTransform() override { return &transform(); }
    FragStorage* Storage() const override { return nullptr; }
    void Reposition(const Vec3& p) override { transform().setPosition(p); }
  };
  GameObject* carObj = Make("Car");
  carObj->transform().setPosition({10, 0, 10});
  auto* car = carObj->AddComponent<Car>();
  E().Get<ActorControl>().SetActor(car);
  arrow->AddQueue(1, ArrowGoal::At({0, 0, 40}), Color::White());
  Frames(2);
  EXPECT_NEAR(glm::length(arrow->transform().position() - Vec3(10, 0, 10)), 0.f, 1e-4f);
}

TEST_F(ArrowIndicatorTest, EntryPointsFeedTheMainArrow) {
  PointerArrows& arrows = E().Get<PointerArrows>();
  ASSERT_EQ(arrows.main, static_cast<PointerArrow*>(arrow));
  GameObject* merchant = Goal({10, 0, 0});
  GameObject* exit = Goal({-10, 0, 0});
  arrows.sellPos = merchant;
  arrows.ArrowShowSellPos();
  EXPECT_EQ(arrow->_parameter.point.object.Get(), merchant);
  // ArrowShow replaces whatever was queued.
  arrows.ArrowShow(&exit->transform());
  EXPECT_EQ(arrow->_parameter.point.object.Get(), exit);
  EXPECT_EQ(arrow->_pointToQueue.size(), 1u);
  // The renovation stage's goals come as a place or an object.
  arrows.ArrowOff();
  arrows.ArrowShowStartRenovation(Vec3(0, 0, 8));
  ASSERT_TRUE(arrow->Goal().has_value());
  EXPECT_FLOAT_EQ(arrow->Goal()->z, 8.f);
  // No open frag box: the arrow goes off.
  arrows.nearFragBox = [] { return static_cast<Transform*>(nullptr); };
  arrows.ArrowIndicatorShowNearFragBox();
  EXPECT_FALSE(arrow->Goal().has_value());
  GameObject* box = Goal({3, 0, 3});
  arrows.nearFragBox = [box] { return &box->transform(); };
  arrows.ArrowIndicatorShowNearFragBox();
  EXPECT_EQ(arrow->_parameter.point.object.Get(), box);
  // An arrow that is gone leaves its slot: the entry points do nothing.
  E().Destroy(&arrow->gameObject());
  Frames(1);
  EXPECT_EQ(arrows.main, nullptr);
  arrows.ArrowShow(&exit->transform());
}

}  // namespace
}  // namespace junk::test
