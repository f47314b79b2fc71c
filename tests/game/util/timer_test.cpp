// The countdown timer: strict firing, one shot, Complete.
#include <gtest/gtest.h>

#include "game/util/timer.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Steps the engine clock by hand and feeds a timer that is not a component, so it advances only
// when UpdateTime is called. Both events append to one list, which makes their order and number
// comparable in one go.
class TimerTest : public EngineTest {
 protected:
  void Count(Timer& t) {
    ended = t.TimeEnded.Subscribe([this] { events.push_back("ended"); });
    completed = t.Complated.Subscribe([this] { events.push_back("complete"); });
  }
  std::vector<std::string> events;
  ScopedConnection ended, completed;
};

TEST_F(TimerTest, FiresOnTheFirstUpdatePastTheDuration) {
  E().clock().maximumDeltaTime = 1.f;  // half-second frames, unclamped
  Timer t(2.f);
  Count(t);
  // Half seconds add up without rounding error, so the timer stands at exactly 2.0 here and the
  // strict comparison is really tested.
  for (int i = 0; i < 4; ++i) {
    E().Step(0.5f);
    t.UpdateTime();
  }
  EXPECT_TRUE(events.empty()) << "exactly 2.0 s is not past 2 s";
  EXPECT_FLOAT_EQ(t.Progress(), 1.f);
  E().Step(0.5f);
  t.UpdateTime();
  EXPECT_EQ(events, (std::vector<std::string>{"ended", "complete"}));
  EXPECT_TRUE(t.isCompleted);
  // Progress is not capped: 2.5 / 2 = 1.25. It then stays there, because a fired timer no longer
  // adds time.
  EXPECT_FLOAT_EQ(t.Progress(), 1.25f);
  E().Step(0.5f);
  t.UpdateTime();
  EXPECT_EQ(events.size(), 2u) << "a fired timer stays quiet";
  EXPECT_FLOAT_EQ(t.Progress(), 1.25f);
}

TEST_F(TimerTest, CompleteRaisesOnlyComplatedAndRepeats) {
  Timer t(5.f);
  Count(t);
  t.Complete();
  t.Complete();
  E().Step(0.3f);
  // Each update adds the same 0.3 s frame, 9 s in total. A timer still running would pass its 5 s
  // and raise "ended".
  for (int i = 0; i < 30; ++i) t.UpdateTime();
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "complete"}));
}

}  // namespace
}  // namespace junk::test
