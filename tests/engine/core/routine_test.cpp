// Timed routines: the first step runs inside the start call, waits resume on the right
// frame, and stopping (by handle, by deactivation, by destruction) ends them.
#include <gtest/gtest.h>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

// The routines below append a line to `steps` before and after each suspension point, so a test
// can read from its contents how far a routine has run.
class Runner : public Component {
 public:
  std::vector<std::string> steps;
  // Clock times taken right after a wait ends. They show the exact frame of the resumption, which
  // a count of steps cannot.
  std::vector<double> stamps;
  Routine Timeline() {
    steps.push_back("begin");
    co_await wait(0.1f);
    steps.push_back("after 0.1");
    stamps.push_back(engine().clock().time);
    co_await wait(0.1f);
    stamps.push_back(engine().clock().time);
    steps.push_back("after 0.2");
  }
  // The awaiter and the name are taken by value because a coroutine copies or moves its parameters
  // into its frame. References to the caller's temporaries would dangle once the routine has
  // suspended and the start call has returned.
  Routine Waits(detail::WaitAwaiter a, std::string name) {
    co_await std::move(a);
    steps.push_back(name);
  }
  Routine Nested() {
    steps.push_back("outer");
    co_await Inner();
    steps.push_back("outer done");
  }
  Routine Inner() {
    steps.push_back("inner");
    co_await nextFrame();
    steps.push_back("inner done");
  }
  // `Empty` finishes without suspending, so awaiting it must continue at once instead of costing a
  // frame.
  Routine ImmediateInner() { co_await Empty(); steps.push_back("after empty"); }
  Routine Empty() {
    steps.push_back("empty");
    co_return;
  }
  // The object is switched off while its own routine is still executing, so the stop has to take
  // effect at the next suspension point and not in the middle of the step.
  Routine DeactivateSelf() {
    steps.push_back("going");
    gameObject().SetActive(false);
    co_await nextFrame();
    steps.push_back("never");
  }
  // Waits before it logs, so the number of ticks equals the number of frames run since the start.
  Routine Forever() {
    for (;;) {
      co_await nextFrame();
      steps.push_back("tick");
    }
  }
};

class RoutineTest : public EngineTest {
 protected:
  // A default member initializer runs after the base class is constructed and before `SetUp`, so
  // the engine must already be usable once `EngineTest` is constructed.
  Runner* r = Make("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitsCountScaledTime) {
  RoutineHandle h = r->StartRoutine(r->Timeline());
  ASSERT_EQ(r->steps.size(), 1u) << "first step runs before StartRoutine returns";
  EXPECT_TRUE(h.Running());
  // Five frames of 1/60 s fall short of the 0.1 s wait and the sixth reaches it. The second wait
  // then ends at 12 frames, or 0.2 s.
  Frames(5);  // 0.083 s
  EXPECT_EQ(r->steps.size(), 1u);
  Frames(1);  // 0.1 s
  EXPECT_EQ(r->steps.size(), 2u);
  Frames(6);
  EXPECT_EQ(r->steps.size(), 3u);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, ChainedWaitsCarryTheOvershoot) {
  // With 0.07 s frames a 0.1 s wait ends at 0.14; the second is due at 0.2 (not 0.24)
  // and so ends at 0.21.
  r->StartRoutine(r->Timeline());
  // The frames end at 0.07, 0.14, 0.21 and 0.28 s. A second wait counted from 0.14 would end only
  // at 0.28, still inside this run, so the stamp itself would show the mistake.
  E().StepFrames(4, 0.07f);
  ASSERT_EQ(r->stamps.size(), 2u);
  EXPECT_NEAR(r->stamps[0], 0.14, 1e-6);
  EXPECT_NEAR(r->stamps[1], 0.21, 1e-6);
}

TEST_F(RoutineTest, WaitKindsResumeOnTheirFrames) {
  bool flag = false;
  r->StartRoutine(r->Waits(nextFrame(), "next"));
  // The predicates hold `flag` by reference, so it has to outlive the routines that poll it. Both
  // finish in the last frame of this test.
  r->StartRoutine(r->Waits(until([&] { return flag; }), "until"));
  r->StartRoutine(r->Waits(whileTrue([&] { return !flag; }), "while"));
  r->StartRoutine(r->Waits(waitRealtime(0.05f), "real"));
  // Set only after all four routines have started and are suspended. From here on, scaled time
  // stands still while frames and real time go on.
  Time::setTimeScale(0);
  Frames(1);
  EXPECT_EQ(r->steps, std::vector<std::string>{"next"});
  // Three frames make 0.05 s of real time, which is just what the third routine waits for.
  Frames(2);
  EXPECT_EQ(r->steps, (std::vector<std::string>{"next", "real"})) << "real-time waits ignore the time scale";
  flag = true;
  Frames(1);
  // Both conditions turn in the same frame, and the routines resume in the order in which they
  // were started.
  EXPECT_EQ(r->steps, (std::vector<std::string>{"next", "real", "until", "while"}));
}

TEST_F(RoutineTest, ScaledWaitsStallAtTimeScaleZero) {
  Time::setTimeScale(0);
  r->StartRoutine(r->Waits(wait(0.01f), "scaled"));
  Frames(30);
  EXPECT_TRUE(r->steps.empty());
  Time::setTimeScale(1);
  // One frame at normal scale adds 0.0167 s, more than the 0.01 s wait. The 30 stalled frames
  // before it counted for nothing.
  Frames(1);
  EXPECT_EQ(r->steps.size(), 1u);
}

TEST_F(RoutineTest, FixedStepAndEndOfFrame) {
  r->StartRoutine(r->Waits(fixedStep(), "fixed"));
  r->StartRoutine(r->Waits(endOfFrame(), "end"));
  Frames(1);  // no fixed step is due in the first 1/60 s
  EXPECT_EQ(r->steps, std::vector<std::string>{"end"});
  // Two frames make 0.033 s, by which time a fixed step has come due. The expected order depends
  // on a fixed step longer than one frame.
  Frames(1);
  EXPECT_EQ(r->steps, (std::vector<std::string>{"end", "fixed"}));
}

TEST_F(RoutineTest, NestedRoutinesRunAsPartOfTheCaller) {
  r->StartRoutine(r->Nested());
  // The inner routine runs up to its first wait inside the same start call.
  EXPECT_EQ(r->steps, (std::vector<std::string>{"outer", "inner"}));
  Frames(1);
  // The caller goes on in the very frame in which the inner routine ends, so the nesting adds no
  // frame of delay.
  EXPECT_EQ(r->steps, (std::vector<std::string>{"outer", "inner", "inner done", "outer done"}));
  r->steps.clear();
  r->StartRoutine(r->ImmediateInner());
  EXPECT_EQ(r->steps, (std::vector<std::string>{"empty", "after empty"}));
}

TEST_F(RoutineTest, StopByHandleAndByStopAll) {
  RoutineHandle a = r->StartRoutine(r->Forever());
  RoutineHandle b = r->StartRoutine(r->Nested());
  // The nested routine ends in the first of these frames, so only the endless one is still waiting
  // when it is stopped.
  Frames(2);
  EXPECT_EQ(std::count(r->steps.begin(), r->steps.end(), "tick"), 2);
  a.Stop();
  EXPECT_FALSE(a.Running());
  Frames(2);
  EXPECT_EQ(std::count(r->steps.begin(), r->steps.end(), "tick"), 2);
  a.Stop();  // stopping twice is harmless
  RoutineHandle c = r->StartRoutine(r->Forever());
  r->StopAllRoutines();
  EXPECT_FALSE(c.Running());
  // Checked without running a frame in between: stopping takes the waits out of the engine's list
  // at once.
  EXPECT_EQ(E().routines().WaitingCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
  RoutineHandle h = r->StartRoutine(r->Forever());
  Frames(1);
  r->gameObject().SetActive(false);
  // No frame runs between the deactivation and this check, so the stop is immediate.
  EXPECT_FALSE(h.Running());
  r->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(std::count(r->steps.begin(), r->steps.end(), "tick"), 1) << "reactivation does not restart routines";

  // The first step runs inside the start call, so the routine has already switched its object off
  // by the time the handle is returned.
  RoutineHandle self = r->StartRoutine(r->DeactivateSelf());
  EXPECT_FALSE(self.Running()) << "a routine that deactivates its own object ends there";
  // Needed before the next start, because an inactive object gets back a handle that is not
  // running.
  r->gameObject().SetActive(true);
  RoutineHandle g = r->StartRoutine(r->Forever());
  E().Destroy(&r->gameObject());
  Frames(2);
  EXPECT_FALSE(g.Running());
}

TEST_F(RoutineTest, InactiveObjectsCannotStartRoutines) {
  r->gameObject().SetActive(false);
  RoutineHandle h = r->StartRoutine(r->Forever());
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, ManyRoutinesWaitIndependently) {
  std::vector<RoutineHandle> hs;
  // The waits run from 0.01 s to 1 s. At 0.5 s the first 50 are due, and 61 frames make 1.017 s,
  // which is past the longest one.
  for (int i = 0; i < 100; ++i) hs.push_back(r->StartRoutine(r->Waits(wait(0.01f * (i + 1)), "w")));
  Frames(30);  // 0.5 s
  EXPECT_EQ(r->steps.size(), 50u);
  Frames(31);
  EXPECT_EQ(r->steps.size(), 100u);
}

}  // namespace
}  // namespace junk::test
