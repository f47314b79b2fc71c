// Single tweens through a real engine stepped at 1/60 s: end values of the transform
// tweens, easing and timing rules, loops, killing by target, delayed calls at time scale
// 0, freed targets, safe handles, blendable rotations, punches and shakes.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/tween/tween_support.h"

namespace junk::test {
namespace {

// End values ------------------------------------------------------------------------------------
struct EndCase {
  // Names both the traced case and the object made for it.
  const char* name;
  // Starts the tween under test on an object that already stands at local (1, 1, 1), and returns
  // its handle so the test can see when it ends.
  std::function<TweenRef(Transform&)> start;
  // Runs after the tween has ended. It checks the untouched axes as well, so a single-axis tween
  // that disturbs its neighbours fails.
  std::function<::testing::AssertionResult(Transform&)> check;
};

// Each case runs a 0.5 s tween on its own object and compares the final pose with the requested
// value. The rotation of 450 degrees must land on the same pose as 90, since 450 - 360 = 90.
TEST_F(TweenTest, TransformTweensEndExactlyOnTheirValues) {
  const EndCase cases[] = {
      {"Move", [](Transform& t) { return Tweens::Move(t, {1, 2, 3}, 0.5f); },
       [](Transform& t) { return Near(t.position(), {1, 2, 3}); }},
      {"MoveX", [](Transform& t) { return Tweens::MoveX(t, 4, 0.5f); },
       [](Transform& t) { return Near(t.position(), {4, 1, 1}); }},
      {"MoveY", [](Transform& t) { return Tweens::MoveY(t, 4, 0.5f); },
       [](Transform& t) { return Near(t.position(), {11, 4, 1}); }},
      {"MoveZ", [](Transform& t) { return Tweens::MoveZ(t, 4, 0.5f); },
       [](Transform& t) { return Near(t.position(), {11, 1, 4}); }},
      {"LocalMove", [](Transform& t) { return Tweens::LocalMove(t, {1, 2, 3}, 0.5f); },
       [](Transform& t) { return Near(t.localPosition(), {1, 2, 3}); }},
      {"LocalMoveX", [](Transform& t) { return Tweens::LocalMoveX(t, -2, 0.5f); },
       [](Transform& t) { return Near(t.localPosition(), {-2, 1, 1}); }},
      {"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, -2, 0.5f); },
       [](Transform& t) { return Near(t.localPosition(), {1, -2, 1}); }},
      {"LocalMoveZ", [](Transform& t) { return Tweens::LocalMoveZ(t, -2, 0.5f); },
       [](Transform& t) { return Near(t.localPosition(), {1, 1, -2}); }},
      {"Rotate", [](Transform& t) { return Tweens::Rotate(t, {0, 90, 0}, 0.5f); },
       [](Transform& t) { return Near(t.rotation(), Euler(0, 90, 0)); }},
      {"LocalRotate", [](Transform& t) { return Tweens::LocalRotate(t, {0, 0, 170}, 0.5f); },
       [](Transform& t) { return Near(t.localRotation(), Euler(0, 0, 170)); }},
      {"LocalRotate beyond 360",
       [](Transform& t) { return Tweens::LocalRotate(t, {0, 450, 0}, 0.5f, RotateMode::FastBeyond360); },
       [](Transform& t) { return Near(t.localRotation(), Euler(0, 90, 0)); }},
      {"RotateQuaternion", [](Transform& t) { return Tweens::RotateQuaternion(t, Euler(10, 20, 30), 0.5f); },
       [](Transform& t) { return Near(t.rotation(), Euler(10, 20, 30)); }},
      {"LocalRotateQuaternion",
       [](Transform& t) { return Tweens::LocalRotateQuaternion(t, Euler(-40, 0, 5), 0.5f); },
       [](Transform& t) { return Near(t.localRotation(), Euler(-40, 0, 5)); }},
      {"Scale", [](Transform& t) { return Tweens::Scale(t, Vec3(1.3f, 1.3f, 1), 0.5f); },
       [](Transform& t) { return Near(t.localScale(), {1.3f, 1.3f, 1}); }},
      {"Scale uniform", [](Transform& t) { return Tweens::Scale(t, 0.9f, 0.5f); },
       [](Transform& t) { return Near(t.localScale(), Vec3(0.9f)); }},
      {"ScaleX", [](Transform& t) { return Tweens::ScaleX(t, 3, 0.5f); },
       [](Transform& t) { return Near(t.localScale(), {3, 1, 1}); }},
      {"ScaleY", [](Transform& t) { return Tweens::ScaleY(t, 0, 0.5f); },
       [](Transform& t) { return Near(t.localScale(), {1, 0, 1}); }},
      {"ScaleZ", [](Transform& t) { return Tweens::ScaleZ(t, 2, 0.5f); },
       [](Transform& t) { return Near(t.localScale(), {1, 1, 2}); }},
      {"Jump", [](Transform& t) { return Tweens::Jump(t, {15, 0, 2}, 3, 2, 0.5f); },
       [](Transform& t) { return Near(t.position(), {15, 0, 2}); }},
      {"LocalJump", [](Transform& t) { return Tweens::LocalJump(t, {0, 0, 5}, 3, 3, 0.5f); },
       [](Transform& t) { return Near(t.localPosition(), {0, 0, 5}); }},
  };
  // Under a moved parent, so world and local tweens cannot be confused.
  Transform& parent = Obj("parent");
  // With the parent at x = 10, a child at local (1, 1, 1) stands at world (11, 1, 1). MoveX to 4
  // must therefore end at world (4, 1, 1), while LocalMoveX to -2 must end at local (-2, 1, 1).
  parent.setPosition({10, 0, 0});
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Obj(c.name, &parent);
    t.setLocalPosition({1, 1, 1});
    TweenRef ref = c.start(t);
    // 0.5 s is 30 frames. The tween is checked one frame before that and one frame after, so
    // rounding in the summed frame times cannot decide the result.
    Frames(29);
    EXPECT_TRUE(ref.IsActive());
    Frames(2);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_TRUE(c.check(t));
  }
}

// Samples tweens from 0 to 1 at half their time. OutQuad gives 1 - 0.5 * 0.5 = 0.75 there and
// linear gives 0.5, so the untouched tween shows which ease it was given.
TEST_F(TweenTest, EaseShapesTheMiddleAndOutQuadIsTheDefault) {
  Transform& a = Obj("default");
  Transform& b = Obj("linear");
  Transform& c = Obj("curve");
  Tweens::LocalMoveX(a, 1, 1);
  Tweens::LocalMoveX(b, 1, 1).SetEase(Ease::Linear);
  // Two keys with flat tangents make an S-shaped curve that is symmetric about its middle, so it
  // passes through 0.5 at half time just as the linear one does.
  Tweens::LocalMoveX(c, 1, 1).SetEase(AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}});
  Frames(30);
  EXPECT_NEAR(a.localPosition().x, 0.75f, 1e-3f);
  EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-3f);
  EXPECT_NEAR(c.localPosition().x, 0.5f, 1e-3f);

  // Applies to a tween created after the call with no ease of its own: InQuad at half time is 0.5
  // * 0.5 = 0.25.
  Tweens::SetDefaultEase(Ease::InQuad);
  Transform& d = Obj("in quad");
  Tweens::LocalMoveX(d, 1, 1);
  Frames(30);
  EXPECT_NEAR(d.localPosition().x, 0.25f, 1e-3f);
}

// One hop of power 2 from the origin to x = 4 in 1 s. After 30 frames the linear ease is halfway,
// so x is 2 and the arc is at its top, y = 2.
TEST_F(TweenTest, JumpArcsReachTheJumpPowerHalfwayThroughAHop) {
  Transform& t = Obj();
  Tweens::Jump(t, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_TRUE(Near(t.position(), {2, 2, 0}, 1e-3f));
}

// Timing rules ---------------------------------------------------------------------------------------
class Starter : public Component {
 public:
  // Starts its tween from inside a frame. The flag keeps later frames from starting another one
  // over it.
  void Update() override {
    if (started) return;
    started = true;
    Tweens::LocalMoveX(transform(), 1, 1).SetEase(Ease::Linear);
  }
  bool started = false;
};

// The frame that creates the tween must not also advance it, so x is still 0 after the first
// frame. The second frame brings the first step, 1/60 of the way.
TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNextOne) {
  Transform& t = Obj();
  t.gameObject().AddComponent<Starter>();
  Frames(1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.f);
  Frames(1);
  EXPECT_NEAR(t.localPosition().x, 1 / 60.f, 1e-5f);
}

// The delay takes 30 frames and the object is moved to 5 after 10 of them. The tween must then run
// from 5 to 10, which is 7.5 at its middle; a start value taken at creation would give 5 there.
TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
  Transform& t = Obj();
  std::vector<float> startedAt;
  // Records the clock at every OnStart call, so the size check below also proves that it fires
  // once, at the end of the delay and not at creation.
  Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    startedAt.push_back(static_cast<float>(Now()));
  });
  Frames(10);
  t.setLocalPosition({5, 0, 0});  // moved by something else while the tween waits
  Frames(20);
  // The loose tolerance leaves room for a first step at the end of the delay: one frame of this
  // tween covers 5 / 60, about 0.083.
  EXPECT_NEAR(t.localPosition().x, 5.f, 0.1f);
  ASSERT_EQ(startedAt.size(), 1u);
  EXPECT_NEAR(startedAt[0], 0.5f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3f);
  // Frame 91 in total, one past the 1.5 s that delay and duration take together.
  Frames(31);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.f);
}

// SetRelative adds the value to the start, 1 + 2 = 3. From(5) replaces the start, so that tween
// runs from 5 to 2. From() without a value swaps the ends: it starts at the given 5 and returns to
// the 1 the object had.
TEST_F(TweenTest, RelativeAndFromValues) {
  Transform& rel = Obj("relative");
  rel.setLocalPosition({1, 0, 0});
  Tweens::LocalMoveX(rel, 2, 0.5f).SetRelative();
  Transform& from = Obj("from value");
  Tweens::LocalMoveX(from, 2, 0.5f).From(5.f).SetEase(Ease::Linear);
  Transform& back = Obj("from end");
  back.setLocalPosition({1, 0, 0});
  Tweens::LocalMoveX(back, 5, 0.5f).From().SetEase(Ease::Linear);
  // Half of the 0.5 s. The linear tweens are at their midpoints, (5 + 2) / 2 = 3.5 and (5 + 1) / 2
  // = 3.
  Frames(15);
  EXPECT_NEAR(from.localPosition().x, 3.5f, 1e-3f);
  EXPECT_NEAR(back.localPosition().x, 3.f, 1e-3f);
  Frames(16);
  EXPECT_FLOAT_EQ(rel.localPosition().x, 3.f);
  EXPECT_FLOAT_EQ(from.localPosition().x, 2.f);
  EXPECT_FLOAT_EQ(back.localPosition().x, 1.f);
}

// LocalMoveX animates a float, so a Vec3 start does not fit. The tween must still run to 2, and
// exactly one log line must mention From.
TEST_F(TweenTest, AFromValueOfTheWrongTypeIsIgnoredWithAWarning) {
  std::vector<std::string> lines;
  auto old = Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  Transform& t = Obj();
  Tweens::LocalMoveX(t, 2, 0.5f).From(Vec3(9));
  // Put back before the frames run, so the count below covers the setup call alone. The sink also
  // refers to the local vector and must not outlive it.
  Log::SetSink(old);
  Frames(31);
  EXPECT_FLOAT_EQ(t.localPosition().x, 2.f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("From"), std::string::npos);
}

// Loops ------------------------------------------------------------------------------------------------
struct LoopCase {
  // Restart begins again at 0, Yoyo runs back and forth, Incremental goes on from where the last
  // loop ended.
  LoopType type;
  // The number of passes, where -1 means without end.
  int loops;
  int frames;
  // Expected local x after that many frames.
  float x;
  int steps;  // OnStepComplete calls so far
  // Whether the whole tween has ended by then, which decides both OnComplete and IsActive.
  bool complete;
};

// After 36 frames one loop is done and the second is 0.1 s in, a fifth of its way: Restart shows
// 0.2, Yoyo 1 - 0.2 = 0.8 and Incremental 1 + 0.2 = 1.2. After 618 frames, 10.3 s, 20 loops are
// done and the next is at 0.6. Loop 21 of a Yoyo runs forwards, so x is 0.6, while Incremental has
// gathered 20 + 0.6.
TEST_F(TweenTest, LoopModesAndCounts) {
  // 0 -> 1 over 0.5 s, linear; 36 frames = 0.6 s, 60 frames = 1 s.
  const LoopCase cases[] = {
      {LoopType::Restart, 2, 36, 0.2f, 1, false},   {LoopType::Yoyo, 2, 36, 0.8f, 1, false},
      {LoopType::Incremental, 2, 36, 1.2f, 1, false}, {LoopType::Restart, 2, 61, 1.f, 2, true},
      {LoopType::Yoyo, 2, 61, 0.f, 2, true},         {LoopType::Incremental, 3, 91, 3.f, 3, true},
      {LoopType::Yoyo, 3, 66, 0.2f, 2, false},       {LoopType::Yoyo, -1, 618, 0.6f, 20, false},
      {LoopType::Incremental, -1, 618, 20.6f, 20, false},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops << " frames "
                                    << c.frames);
    Transform& t = Obj();
    int steps = 0, completes = 0;
    TweenRef ref = Tweens::LocalMoveX(t, 1, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
    Frames(c.frames);
    EXPECT_NEAR(t.localPosition().x, c.x, 2e-3f);
    // A finished tween counts its last loop too: two loops give two step calls along with the
    // single OnComplete.
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(completes, c.complete ? 1 : 0);
    EXPECT_EQ(ref.IsActive(), !c.complete);
    // Unfinished cases would keep running into the next one, and their callbacks refer to counters
    // that end with this pass of the loop.
    ref.Kill();
  }
}

// Killing ---------------------------------------------------------------------------------------------
TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "just kill");
    Transform& t = Obj("target");
    Transform& other = Obj("other");
    int completes = 0, kills = 0;
    TweenRef ref = Tweens::Scale(t, 2.f, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
      ++kills;
    });
    TweenRef pending = Tweens::Move(t, {0, 5, 0}, 1).SetDelay(3);  // not started yet
    TweenRef untouched = Tweens::Scale(other, 2.f, 5);
    Frames(30);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // The count includes the tween still waiting out its delay. Killed with completion, that one
    // also jumps to its end, which is why the position below is (0, 5, 0).
    EXPECT_EQ(Tweens::Kill(t, complete), 2);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_FALSE(pending.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_EQ(completes, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(Near(t.localScale(), Vec3(complete ? 2.f : 1.5f), 1e-3f));
    EXPECT_TRUE(Near(t.position(), complete ? Vec3(0, 5, 0) : Vec3(0)));
    // Enough frames for a surviving scale tween to reach 2, so an unchanged 1.5 shows that the
    // plain kill really stopped it.
    Frames(30);
    EXPECT_TRUE(Near(t.localScale(), Vec3(complete ? 2.f : 1.5f), 1e-3f));  // nothing moves it any more
    EXPECT_TRUE(untouched.IsActive());
    untouched.Kill();
  }
}

// A target may be any address used as an id, here a local struct, or a component. Kill finds the
// tweens by that pointer and returns how many it ended.
TEST_F(TweenTest, PlainIdsAndComponentsAreTargetsToo) {
  struct Material {
    Color color{1, 1, 1, 1};
  } mat;
  // Getter and setter refer to the local struct, so the tween has to end before the struct does.
  // The completing kill below sees to that.
  TweenRef fade = Tweens::FadeAlpha([&] { return mat.color; }, [&](const Color& c) { mat.color = c; }, 0, 1)
                      .SetTarget(&mat);
  auto* probe = Make("holder")->AddComponent<Component>();
  float value = 0;
  TweenRef owned = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1).SetTarget(probe);
  Frames(30);
  EXPECT_LT(mat.color.a, 1.f);
  EXPECT_FLOAT_EQ(mat.color.r, 1.f);  // only the alpha fades
  EXPECT_EQ(Tweens::Kill(&mat, true), 1);
  EXPECT_FLOAT_EQ(mat.color.a, 0.f);
  EXPECT_EQ(Tweens::Kill(probe), 1);
  EXPECT_FALSE(owned.IsActive());
  EXPECT_EQ(Tweens::Kill(nullptr), 0);  // untargeted tweens are not "the tweens of null"
}

// The tween was made on the Transform, yet killing by its GameObject must find it. A count of 1
// shows that the child's tween was not swept along.
TEST_F(TweenTest, KillingAnObjectReachesItsTransformsTweensButNotItsChildren) {
  Transform& t = Obj("parent");
  Transform& child = Obj("child", &t);
  TweenRef own = Tweens::Scale(t, 2.f, 1);
  TweenRef childs = Tweens::Scale(child, 2.f, 1);
  EXPECT_EQ(Tweens::Kill(&t.gameObject()), 1);
  EXPECT_FALSE(own.IsActive());
  EXPECT_TRUE(childs.IsActive());
}

// An endless tween has no last loop to jump to. Three of the six frames of the first, upward loop
// have run, so completing it ends at the top, 0.07, and the tween is over.
TEST_F(TweenTest, CompletingAnEndlessLoopFinishesTheLoopInProgress) {
  Transform& t = Obj();
  TweenRef bob = Tweens::LocalMoveY(t, 0.07f, 0.1f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
  Frames(3);
  Tweens::Kill(t, true);
  EXPECT_FALSE(bob.IsActive());
  EXPECT_FLOAT_EQ(t.localPosition().y, 0.07f);
}

// Time scale -------------------------------------------------------------------------------------------
TEST_F(TweenTest, DelayedCallsRunAtTimeScaleZero) {
  E().clock().timeScale = 0;
  int realtime = 0, scaled = 0;
  Tweens::DelayedCall(0.4f, [&] { ++realtime; });
  Tweens::DelayedCall(0.4f, [&] { ++scaled; }, /*ignoreTimeScale=*/false);
  Transform& a = Obj("real");
  Transform& b = Obj("game");
  Tweens::LocalMoveX(a, 1, 0.5f).SetIgnoreTimeScale();
  Tweens::LocalMoveX(b, 1, 0.5f);
  Frames(23);
  EXPECT_EQ(realtime, 0);
  Frames(1);  // 24 frames of 1/60 s: 0.4 s
  EXPECT_EQ(realtime, 1);
  // Long enough for the unscaled 0.5 s tween to finish, and to show that the delayed call does not
  // fire again.
  Frames(60);
  EXPECT_EQ(realtime, 1);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(a.localPosition().x, 1.f);
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.f);
  // The scaled call has gathered no time while the scale was 0, so it needs its full 24 frames
  // from here.
  E().clock().timeScale = 1;
  Frames(24);
  EXPECT_EQ(scaled, 1);
}

// Lifetimes ---------------------------------------------------------------------------------------------
TEST_F(TweenTest, ATweenOfAFreedObjectStopsSilently) {
  Transform& t = Obj("doomed");
  GameObject* go = &t.gameObject();
  int updates = 0, completes = 0, kills = 0;
  TweenRef ref = Tweens::Scale(t, 2.f, 1)
                     .OnUpdate([&] { ++updates; })
                     .OnComplete([&] { ++completes; })
                     .OnKill([&] { ++kills; });
  float value = 0;
  auto* comp = Make("holder")->AddComponent<Component>();
  // Targets the component alone. Its object is not destroyed, so this tween must stop because the
  // component went.
  TweenRef byComponent = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1).SetTarget(comp);
  Frames(10);
  E().Destroy(go);
  E().Destroy(comp);
  Frames(1);  // freed at the end of this frame
  // Sampled after the frame that frees the objects, since destruction is deferred and the tweens
  // may still step until then.
  const int seen = updates;
  const float valueAtDeath = value;
  Frames(60);
  EXPECT_EQ(updates, seen);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 0);
  EXPECT_FALSE(ref.IsActive());
  EXPECT_FALSE(byComponent.IsActive());
  EXPECT_FLOAT_EQ(value, valueAtDeath);
  // Being inactive is not enough: the dead tweens must also have left the system's count.
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// The tween takes 6 frames and is gone after 7. From then on each call through a leftover handle
// must have no effect; a second completion or a changed position would show that one of them
// revived it.
TEST_F(TweenTest, HandlesDoNothingOnceTheTweenIsGone) {
  Transform& t = Obj();
  int completes = 0;
  TweenRef ref = Tweens::LocalMoveX(t, 1, 0.1f).OnComplete([&] { ++completes; });
  TweenRef copy = ref;
  Frames(7);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_FALSE(copy.IsPlaying());
  EXPECT_FLOAT_EQ(copy.ElapsedPercentage(), 0.f);
  // The setters must keep returning something to chain on even though there is no tween behind the
  // handle.
  copy.SetEase(Ease::InBack).SetLoops(3).Pause();
  copy.Restart();
  copy.Complete();
  copy.Kill(true);
  Frames(10);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1.f);
  EXPECT_FALSE(TweenRef().IsActive());

  // A handle outliving its engine.
  TweenRef orphan;
  {
    Engine other;
    Transform& o = other.CreateObject("o")->transform();
    orphan = Tweens::LocalMoveX(o, 1, 1);
    EXPECT_TRUE(orphan.IsActive());
  }
  EXPECT_FALSE(orphan.IsActive());
  // A completing kill would normally write the end value, but the Transform is gone, so this has
  // to do nothing.
  orphan.Kill(true);
}

class KillsOnDestroy : public Component {
 public:
  // Endless, so it cannot end by itself before the engine is torn down.
  void Start() override { Tweens::Scale(transform(), 2.f, 10).SetLoops(-1, LoopType::Yoyo); }
  void OnDestroy() override { Tweens::Kill(transform()); }
};

// Killing needs the tween system, and OnDestroy also runs while the engine is being torn down. The
// system must therefore outlast the objects.
TEST_F(TweenTest, KillingFromOnDestroyDuringTeardownIsSafe) {
  Make("a")->AddComponent<KillsOnDestroy>();
  Make("b")->AddComponent<KillsOnDestroy>();
  Frames(3);
  EXPECT_EQ(Tweens::ActiveCount(), 2u);
  engine.reset();  // OnDestroy runs while the tween system still exists
  // The test passes by getting here: a kill that reached a destroyed system would crash in the
  // line above.
  SUCCEED();
}

// Controls -----------------------------------------------------------------------------------------------
TEST_F(TweenTest, PauseRestartCompleteAndProgress) {
  Transform& t = Obj();
  TweenRef ref = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(2);
  Frames(30);
  EXPECT_NEAR(ref.ElapsedPercentage(), 0.25f, 1e-3f);
  EXPECT_NEAR(ref.ElapsedPercentage(false), 0.5f, 1e-3f);
  ref.Pause();
  EXPECT_FALSE(ref.IsPlaying());
  // Half a second that must not count: x stays at 0.5, and the 15 frames after Play bring it to
  // 0.75.
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
  ref.Play();
  Frames(15);
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-3f);
  // Writes the start value and clears the loop count at once, without waiting for a frame.
  ref.Restart();
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.f);
  EXPECT_EQ(ref.CompletedLoops(), 0);
  Frames(15);
  EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-3f);
  int completes = 0;
  ref.OnComplete([&] { ++completes; });
  // Jumps over both loops to the final value and calls OnComplete before returning, including a
  // callback attached while the tween was running.
  ref.Complete();
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1.f);
  EXPECT_FALSE(ref.IsActive());
}

// Callbacks run while the system is stepping its tweens, so starting one or killing others there
// must not upset that pass.
TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  // The usual pulse: up, and when that ends, back down from where the first one left.
  Transform& t = Obj();
  Transform& other = Obj("other");
  TweenRef otherPulse = Tweens::Scale(other, 2.f, 1);
  // Lives outside the callback that fills it, because the callback refers to it in a later frame.
  TweenRef down;
  Tweens::Scale(t, 1.3f, 0.2f).OnComplete([&] {
    down = Tweens::Scale(t, 1.f, 0.15f).SetDelay(0.2f);
    Tweens::Kill(other);  // from inside the system's update
  });
  // One frame past the 12 of the upward tween. The way down has been created but is still in its
  // delay, so the scale rests at 1.3.
  Frames(13);
  EXPECT_TRUE(Near(t.localScale(), Vec3(1.3f)));
  EXPECT_TRUE(down.IsActive());
  EXPECT_FALSE(otherPulse.IsActive());
  // Delay and way down take 0.35 s, 21 frames, so 25 are enough.
  Frames(25);
  EXPECT_TRUE(Near(t.localScale(), Vec3(1.f)));
  // A tween that kills its own target's tweens from its update.
  int updates = 0;
  // The tween is killed by its own callback and must not be stepped again, so one update is all
  // that five frames produce.
  Tweens::LocalMoveX(t, 5, 1).OnUpdate([&] {
    ++updates;
    Tweens::Kill(t);
  });
  Frames(5);
  EXPECT_EQ(updates, 1);
}

// Blending -----------------------------------------------------------------------------------------------
TEST_F(TweenTest, BlendableRotationsAddUp) {
  // An endless spin of 90 degrees a second, plus a one-off extra turn of 30 degrees.
  Transform& t = Obj();
  Tweens::LocalRotate(t, {0, 90, 0}, 1)
      .SetRelative()
      .SetBlendable()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Tweens::LocalRotate(t, {0, 30, 0}, 0.5f).SetRelative().SetBlendable();
  Frames(90);
  EXPECT_TRUE(Near(t.localRotation(), Euler(0, 135 + 30, 0), 0.1f));
  Frames(30);
  EXPECT_TRUE(Near(t.localRotation(), Euler(0, 180 + 30, 0), 0.1f));
  // The spin keeps going past a full turn without drifting.
  Frames(600);
  EXPECT_TRUE(Near(t.localRotation(), Euler(0, 180 + 900 + 30, 0), 0.1f));
}

// For the overwritten object, the first tween's first step moves x to 1 - (29/30)^2, about 0.066.
// The second tween starts from there and writes the whole vector in each frame, so x stays at that
// value while y goes to 2.
TEST_F(TweenTest, BlendableMovesAddWhereOrdinaryOnesOverwrite) {
  Transform& a = Obj("blended");
  Tweens::LocalMove(a, {1, 0, 0}, 0.5f).SetRelative().SetBlendable();
  Tweens::LocalMove(a, {0, 2, 0}, 0.5f).SetRelative().SetBlendable();
  Transform& b = Obj("overwritten");
  Tweens::LocalMove(b, {1, 0, 0}, 0.5f).SetRelative();
  Tweens::LocalMove(b, {0, 2, 0}, 0.5f).SetRelative();
  Frames(31);
  EXPECT_TRUE(Near(a.localPosition(), {1, 2, 0}));
  // The later tween wins each frame; it took its start after the first tween's first step.
  EXPECT_TRUE(Near(b.localPosition(), {Easing::Evaluate(Ease::OutQuad, 1 / 30.f), 2, 0}));
}

// Punch and shake ---------------------------------------------------------------------------------------
struct WobbleCase {
  const char* name;
  std::function<TweenRef(Transform&)> start;
  // For the uniform shakes this is the strength times 1.74, just above the square root of 3,
  // because full strength on three axes at once gives an offset of that length.
  float limit;  // largest offset from the start allowed (position/scale units or degrees)
};

// Checks three things: the offset stays within its limit, it is clearly more than nothing, and the
// pose afterwards is the one from before.
TEST_F(TweenTest, PunchesAndShakesMoveAboutAndReturnToTheStart) {
  const WobbleCase cases[] = {
      {"PunchPosition", [](Transform& t) { return Tweens::PunchPosition(t, {0, 1, 0}, 0.5f); }, 1.f},
      {"PunchScale", [](Transform& t) { return Tweens::PunchScale(t, Vec3(1), 0.5f, 10, 0.5f); }, 1.8f},
      {"PunchRotation", [](Transform& t) { return Tweens::PunchRotation(t, {0, 0, 30}, 0.5f, 5); }, 30.f},
      {"ShakePosition", [](Transform& t) { return Tweens::ShakePosition(t, 0.4f, 0.5f, 20); }, 0.4f * 1.74f},
      {"ShakeRotation", [](Transform& t) { return Tweens::ShakeRotation(t, Vec3(0, 0, 20), 0.5f); }, 20.f},
      {"ShakeScale", [](Transform& t) { return Tweens::ShakeScale(t, 0.3f, 0.5f, 12, 45, false); }, 0.3f * 1.74f},
  };
  for (const WobbleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Obj(c.name);
    const Vec3 pos{1, 2, 3}, scale{1, 1, 1};
    // A start rotation other than identity, so that ending at zero rotation instead of at the
    // start would be noticed.
    const Quat rot = Euler(0, 45, 0);
    t.setLocalPosition(pos);
    t.setLocalRotation(rot);
    TweenRef ref = c.start(t);
    float largest = 0;
    for (int i = 0; i < 29; ++i) {
      Frames(1);
      // Each case is meant to change one of the three, so the largest is its offset in its own
      // unit. A change in another one is held to the same limit.
      float off = std::max({glm::length(t.localPosition() - pos), glm::length(t.localScale() - scale),
                            Angle(t.localRotation(), rot)});
      EXPECT_LE(off, c.limit + 1e-3f) << "frame " << i;
      largest = std::max(largest, off);
    }
    // Without a lower bound, a tween that did nothing at all would pass.
    EXPECT_GT(largest, c.limit * 0.2f);
    Frames(2);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_TRUE(Near(t.localPosition(), pos));
    EXPECT_TRUE(Near(t.localScale(), scale));
    EXPECT_TRUE(Near(t.localRotation(), rot));
  }
}

// Builds a new engine for each run instead of using the fixture, so the seed is the one thing that
// differs. The 12 recorded frames cover the whole 0.2 s shake, and the paths are compared exactly,
// without a tolerance.
TEST(TweenShake, TheSameSeedShakesTheSameWay) {
  auto run = [](uint64_t seed) {
    Engine e(EngineConfig{seed});
    Transform& t = e.CreateObject("cam")->transform();
    Tweens::ShakePosition(t, 0.4f, 0.2f, 10, 90);
    std::vector<Vec3> path;
    for (int i = 0; i < 12; ++i) {
      e.Step(1 / 60.f);
      path.push_back(t.localPosition());
    }
    return path;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace junk::test
