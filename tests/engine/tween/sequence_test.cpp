// Sequences through a real engine: chained timings that carry each frame's leftover, the
// placement calls, callbacks in timeline order within one long frame, loops, and killing
// a sequence through the target of one of its tweens.
#include <string>
#include <vector>

#include "tests/engine/tween/tween_support.h"

namespace junk::test {
namespace {

// Builds sequences on scene objects, steps the engine by chosen frame counts and lengths, and
// compares transforms, callback counts and times with values worked out from the timeline. Many
// callbacks write to test locals captured by reference, so a sequence has to finish or be killed
// before those locals go out of scope. Frames steps at the usual 60 per second, while StepAt picks
// the frame length for tests that depend on it.
class SequenceTest : public TweenTest {
 protected:
  void StepAt(int frames, float dt) { E().StepFrames(frames, dt); }
};

TEST_F(SequenceTest, ChainedStepsEndWhereTheirDurationsAddUpWhateverTheFrameLength) {
  for (float dt : {1 / 60.f, 1 / 30.f, 0.03f, 0.07f, 0.25f}) {
    SCOPED_TRACE(testing::Message() << "frame " << dt);
    Transform& t = Obj();
    double endedAt = -1;
    Tweens::Sequence()
        .Append(Tweens::LocalMoveX(t, 1, 0.1f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveY(t, 1, 0.1f).SetEase(Ease::Linear))
        .OnComplete([&] { endedAt = Now(); });
    const double t0 = Now();
    // The one second limit stops the loop if OnComplete is never called; endedAt then stays -1 and
    // the lower bound below fails instead of the test hanging.
    while (endedAt < 0 && Now() - t0 < 1) {
      StepAt(1, dt);
      const double s = Now() - t0;
      // The second tween has exactly the part of the frame after 0.1 s.
      EXPECT_NEAR(t.localPosition().x, std::min(1.0, s / 0.1), 1e-4);
      // With 0.07 s frames, the second frame ends at s = 0.14: x is already 1 and y is (0.14 -
      // 0.1) / 0.1 = 0.4. A sequence that dropped the leftover would still show y at 0 here.
      EXPECT_NEAR(t.localPosition().y, std::clamp((s - 0.1) / 0.1, 0.0, 1.0), 1e-4);
    }
    // The end may be noticed up to one frame late but never early: 0.07 s frames finish on the
    // third, at 0.21. The small tolerance absorbs rounding in the summed frame times.
    EXPECT_GE(endedAt - t0, 0.2 - 1e-6);
    EXPECT_LT(endedAt - t0, 0.2 + dt);
  }
}

TEST_F(SequenceTest, JoinInsertIntervalsAndPrependPlaceOnTheTimeline) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  Transform& c = Obj("c");
  std::vector<std::pair<std::string, double>> starts;
  // Each returned callback copies the label pointer but refers to the shared list, so entries land
  // in the order the callbacks really run.
  auto stamp = [&](const char* n) { return [&starts, this, n] { starts.emplace_back(n, Now()); }; };
  SequenceRef seq = Tweens::Sequence();
  seq.Append(Tweens::LocalMoveX(a, 1, 0.2f).OnStart(stamp("a")))    // 0 .. 0.2
      .Join(Tweens::LocalMoveX(b, 1, 0.1f).OnStart(stamp("b")))     // 0 .. 0.1
      .AppendInterval(0.1f)                                         // 0.2 .. 0.3
      .AppendCallback(stamp("call"))                                // 0.3
      .Insert(0.05f, Tweens::LocalMoveX(c, 1, 0.1f).SetDelay(0.05f).OnStart(stamp("c")))  // starts 0.1
      .PrependInterval(0.1f);                                       // everything 0.1 later
  // 0.2 for the first move, 0.1 for the appended interval and 0.1 prepended. The joined and
  // inserted moves end inside that span and the callback takes no time, so none of them lengthens
  // it.
  EXPECT_NEAR(seq.Duration(), 0.4f, 1e-6f);
  StepAt(50, 0.01f);
  // The first two share a start time and are expected in the order they were added. The inserted
  // move starts at 0.05 + its own delay 0.05 + the prepended 0.1 = 0.2.
  const std::vector<std::pair<std::string, double>> expected = {
      {"a", 0.1}, {"b", 0.1}, {"c", 0.2}, {"call", 0.4}};
  ASSERT_EQ(starts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(starts[i].first, expected[i].first);
    // A start is seen on a frame, so it may be off by one 0.01 s step, plus a little for rounding.
    EXPECT_NEAR(starts[i].second, expected[i].second, 0.0101) << starts[i].first;
  }
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, OneLongFramePlaysEverythingInTimelineOrder) {
  Transform& t = Obj();
  std::vector<std::string> journal;
  float yWhenSecondStarted = -1;
  Tweens::Sequence()
      .AppendCallback([&] { journal.push_back("first call"); })
      .Append(Tweens::LocalMoveY(t, 2, 0.1f).OnComplete([&] { journal.push_back("up done"); }))
      .AppendCallback([&] { journal.push_back("middle call"); })
      .Append(Tweens::LocalMoveX(t, 3, 0.1f)
                  .OnStart([&] { yWhenSecondStarted = t.localPosition().y; })
                  .OnComplete([&] { journal.push_back("across done"); }))
      .AppendCallback([&] { journal.push_back("last call"); })
      .OnComplete([&] { journal.push_back("sequence done"); });
  // One frame of 0.3 s covers the whole 0.2 s timeline, so order can't come from separate frames.
  StepAt(1, 0.3f);
  EXPECT_EQ(journal, (std::vector<std::string>{"first call", "up done", "middle call", "across done", "last call",
                                               "sequence done"}));
  EXPECT_FLOAT_EQ(yWhenSecondStarted, 2.f);  // the first tween's end value was in place
  EXPECT_TRUE(Near(t.localPosition(), {3, 2, 0}));
}

// One looping setup, with the x position and the number of callback runs expected after the given
// frames.
struct SeqLoopCase {
  LoopType type;
  int loops;
  int frames;
  float x;
  int calls;
};

// At 0.6 s the second leg is 0.1 s in: Restart gives x = 0.1 / 0.5 = 0.2 and a second call, while
// Yoyo is on its way back at 1 - 0.2 = 0.8 with still one call. At 66 frames (1.1 s) the third
// Yoyo leg runs forward again, hence 0.2 and two calls.
TEST_F(SequenceTest, LoopingSequences) {
  // A callback, then 0 -> 1 over 0.5 s (linear); 36 frames = 0.6 s.
  const SeqLoopCase cases[] = {
      {LoopType::Restart, 3, 36, 0.2f, 2},
      {LoopType::Restart, 3, 91, 1.f, 3},
      {LoopType::Yoyo, 2, 36, 0.8f, 1},
      {LoopType::Yoyo, 2, 61, 0.f, 1},  // callbacks run on forward legs only
      {LoopType::Yoyo, 3, 66, 0.2f, 2},
  };
  for (const SeqLoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " frames " << c.frames);
    Transform& t = Obj();
    int calls = 0;
    SequenceRef seq = Tweens::Sequence()
                          .AppendCallback([&] { ++calls; })
                          .Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
                          .SetLoops(c.loops, c.type);
    Frames(c.frames);
    EXPECT_NEAR(t.localPosition().x, c.x, 2e-3f);
    EXPECT_EQ(calls, c.calls);
    // Some cases stop mid-loop, and their callback refers to this iteration's counter, so the
    // sequence must not outlive it.
    seq.Kill();
  }
}

TEST_F(SequenceTest, RestartShowsTheStartAgainAndReplaysTheCallbacks) {
  Transform& t = Obj();
  int calls = 0;
  SequenceRef seq = Tweens::Sequence()
                        .Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
                        .AppendCallback([&] { ++calls; })
                        .Append(Tweens::LocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear));
  // 0.75 s: the x move is complete, the callback has run once, and the y move is halfway.
  Frames(45);
  EXPECT_TRUE(Near(t.localPosition(), {1, 0.5f, 0}, 1e-3f));
  seq.Restart();
  // No frame has been stepped since the restart, so the start values must be put back by the call
  // itself.
  EXPECT_TRUE(Near(t.localPosition(), {0, 0, 0}));
  Frames(15);
  EXPECT_TRUE(Near(t.localPosition(), {0.5f, 0, 0}, 1e-3f));
  // Together with the 15 frames above this makes 61, one past the full second, so rounding can't
  // leave the sequence just short of its end.
  Frames(46);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(Near(t.localPosition(), {1, 1, 0}));
}

TEST_F(SequenceTest, AnEndlessImpactThenPauseRepeatsOnTime) {
  // One impact every 0.25 s until killed.
  int impacts = 0;
  SequenceRef haptic = Tweens::Sequence().AppendCallback([&] { ++impacts; }).AppendInterval(0.25f).SetLoops(-1);
  Frames(50);  // 0.83 s: impacts at 0, 0.25, 0.5, 0.75
  EXPECT_EQ(impacts, 4);
  haptic.Kill();
  // Another second would bring four more impacts if the sequence were still running.
  Frames(60);
  EXPECT_EQ(impacts, 4);
  EXPECT_FALSE(haptic.IsActive());
}

// The icon's tween is joined at 0.5 and delayed by 0.3, so it has not begun when the kill comes at
// about 0.17 s. It still has to end with the sequence, and with complete set it has to reach its
// end value.
TEST_F(SequenceTest, KillingATargetKillsItsSequenceAsOneTween) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "just kill");
    Transform& lock = Obj("lock");
    Transform& icon = Obj("icon");
    int seqCompletes = 0, seqKills = 0;
    bool callbackRan = false;
    SequenceRef seq = Tweens::Sequence()
                          .Append(Tweens::PunchScale(lock, Vec3(1), 0.5f, 10, 0.5f))
                          .AppendCallback([&] { callbackRan = true; })
                          .Append(Tweens::LocalMoveY(lock, -100, 0.5f))
                          .Join(Tweens::Scale(icon, 2.f, 1.f).SetDelay(0.3f))
                          .OnComplete([&] { ++seqCompletes; })
                          .OnKill([&] { ++seqKills; });
    Frames(10);
    EXPECT_TRUE(Tweens::IsTweening(lock));
    // The lock is the target of two tweens in the sequence, yet the count is 1 because the
    // sequence is killed as a whole.
    EXPECT_EQ(Tweens::Kill(lock, complete), 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(icon));  // went with the sequence
    EXPECT_EQ(seqCompletes, complete ? 1 : 0);
    // OnKill runs once in both modes; only OnComplete depends on the complete flag.
    EXPECT_EQ(seqKills, 1);
    EXPECT_EQ(callbackRan, complete);
    if (complete) {
      EXPECT_TRUE(Near(lock.localPosition(), {0, -100, 0}));
      // A punch returns to where it began, so completing it leaves the scale at 1.
      EXPECT_TRUE(Near(lock.localScale(), Vec3(1)));
      EXPECT_TRUE(Near(icon.localScale(), Vec3(2)));
    }
  }
}

TEST_F(SequenceTest, AFreedTargetDropsOutAndTheRestPlaysOn) {
  Transform& doomed = Obj("doomed");
  Transform& keeper = Obj("keeper");
  bool done = false;
  Tweens::Sequence()
      .Append(Tweens::Scale(doomed, 3.f, 0.5f))
      .Join(Tweens::LocalMoveX(keeper, 1, 0.5f))
      .Append(Tweens::Scale(doomed, 1.f, 0.5f))
      .Join(Tweens::LocalMoveY(keeper, 1, 0.5f))
      .OnComplete([&] { done = true; });
  Frames(10);
  // Destroyed about 0.17 s in, with one of its tweens running and another still to come at 0.5.
  // The 60 frames that follow pass the 1 s end, and the keeper's second move must still start on
  // schedule.
  E().Destroy(&doomed.gameObject());
  Frames(60);
  EXPECT_TRUE(done);
  EXPECT_TRUE(Near(keeper.localPosition(), {1, 1, 0}));
}

TEST_F(SequenceTest, NestedSequencesAndBadAdditionsAreHandled) {
  Transform& t = Obj();
  SequenceRef inner = Tweens::Sequence().AppendInterval(0.1f).Append(Tweens::LocalMoveX(t, 1, 0.1f));
  SequenceRef outer = Tweens::Sequence().Append(Tweens::LocalMoveY(t, 1, 0.1f)).Append(inner);
  TweenRef gone = Tweens::LocalMoveZ(t, 1, 0.1f);
  gone.Kill();
  // The first is already killed and the second would nest the sequence inside itself; neither may
  // change the duration checked below.
  outer.Append(gone).Append(outer);        // ignored with a warning each
  inner.Append(Tweens::LocalMoveZ(t, 1, 0.1f).SetLoops(-1));  // plays once; the outer grows too
  // The outer move takes 0.1, and the inner sequence now takes 0.1 + 0.1 + 0.1 = 0.3. An endless
  // loop kept inside would leave the outer one without an end.
  EXPECT_NEAR(outer.Duration(), 0.4f, 1e-6f);
  // Nested sequences and their tweens are not counted separately; only the outermost one is.
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  // 0.38 s is just short of the 0.4 s end, and three more frames reach 0.41 s, so the added inner
  // move is shown to really play in the outer timeline.
  E().StepFrames(38, 0.01f);
  EXPECT_TRUE(outer.IsActive());
  E().StepFrames(3, 0.01f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_TRUE(Near(t.localPosition(), {1, 1, 1}));
}

}  // namespace
}  // namespace junk::test
