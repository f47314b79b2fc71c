// Programmer-error checks: in Debug and sanitizer builds a broken engine rule stops the program
// with a message naming it (elsewhere the checks compile to nothing and these tests skip).
#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/engine.h"

namespace junk {
namespace {

// An override that forwards to the base Update: the first call drops the component from the
// update list for good, the second is the mistake.
class Forwarding : public Component {
 public:
  void Update() override { Component::Update(); }
};

// Raises an event with a handler from its OnDestroy.
class LoudOnDestroy : public Component {
 public:
  Event<> gone;
  void OnDestroy() override { gone(); }
};

TEST(CheckTest, BaseUpdateReachedTwiceStopsTheProgram) {
  if (!JUNK_CHECKS_ON) GTEST_SKIP() << "checks are off in this build";
  EXPECT_DEATH(
      {
        Engine e;
        auto* c = e.CreateObject("f")->AddComponent<Forwarding>();
        c->Update();
        c->Update();
      },
      "Component::Update reached twice");
}

TEST(CheckTest, AnEventWithHandlersRaisedWhileItsEngineTearsDownStopsTheProgram) {
  if (!JUNK_CHECKS_ON) GTEST_SKIP() << "checks are off in this build";
  EXPECT_DEATH(
      {
        auto e = std::make_unique<Engine>();
        auto* c = e->CreateObject("loud")->AddComponent<LoudOnDestroy>();
        c->gone.SubscribeForever([] {});
        e->StepFrames(1);
        e.reset();
      },
      "raised while its engine tears down");
}

TEST(CheckTest, AnEventWithoutHandlersMayBeRaisedInTeardown) {
  auto e = std::make_unique<Engine>();
  e->CreateObject("quiet")->AddComponent<LoudOnDestroy>();
  e->StepFrames(1);
  e.reset();  // nothing listens: nothing to reach
  SUCCEED();
}

}  // namespace
}  // namespace junk
