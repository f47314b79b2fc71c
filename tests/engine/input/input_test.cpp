// Input edges across frames, touches and their phases, keys, steering and scripted input.
#include "engine/input/input.h"

#include "engine/input/scripted_input.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Checks how queued pointer, key and touch events turn into the state the game reads in each
// frame. A test queues calls on the engine's Input, advances with Frames, and then reads edges,
// touches or steering; queued events show up after a step, so the order of queue, step and read
// matters. Events that would hide each other within one frame are spread over several. The last
// two tests queue nothing themselves and let ScriptedInput produce the events from a timeline.
class InputTest : public EngineTest {
 protected:
  Input& in() { return E().Get<Input>(); }
  // The three readings are compared as one value: a press frame is {true, true, false}, a frame of
  // holding {false, true, false} and the release frame {false, false, true}.
  struct Edges {
    bool down, held, up;
    // EXPECT_EQ needs an equality operator, and the defaulted one compares the three flags in
    // turn.
    bool operator==(const Edges&) const = default;
  };
  Edges Mouse(int b) { return {in().mouseButtonDown(b), in().mouseButton(b), in().mouseButtonUp(b)}; }
  Edges KeyState(Key k) { return {in().keyDown(k), in().key(k), in().keyUp(k)}; }
};

TEST_F(InputTest, MouseButtonEdgesLastExactlyOneFrame) {
  in().QueuePointerDown(0, {10, 20});
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{true, true, false}));
  EXPECT_EQ(in().mousePosition(), Vec2(10, 20));
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{false, true, false}));
  in().QueuePointerUp(0, {15, 20});
  Frames(1);
  // The button no longer counts as held in the frame that reports its release.
  EXPECT_EQ(Mouse(0), (Edges{false, false, true}));
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{false, false, false}));
  EXPECT_EQ(Mouse(1), (Edges{false, false, false}));
}

TEST_F(InputTest, TapWithinOneFrameIsSpreadOverTwoFrames) {
  in().QueuePointerDown(0, {5, 5});
  in().QueuePointerUp(0, {5, 5});
  in().QueueKey(Key::Space, true);
  in().QueueKey(Key::Space, false);
  // The release waits for the next frame. Applied at once, it would leave a quick tap with no
  // frame in which the button or key reads as held.
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{true, true, false}));
  EXPECT_EQ(KeyState(Key::Space), (Edges{true, true, false}));
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{false, false, true}));
  EXPECT_EQ(KeyState(Key::Space), (Edges{false, false, true}));
  Frames(1);
  EXPECT_EQ(Mouse(0), (Edges{false, false, false}));
}

TEST_F(InputTest, KeyRepeatDoesNotRepeatTheDownEdge) {
  in().QueueKey(Key::F5, true);
  Frames(1);
  // A second down without an up between them, as a keyboard's auto-repeat sends it. The key stays
  // held, but no new down edge may appear.
  in().QueueKey(Key::F5, true);
  Frames(1);
  EXPECT_EQ(KeyState(Key::F5), (Edges{false, true, false}));
  EXPECT_TRUE(in().anyKey());
  in().QueueKey(Key::None, true);  // ignored, no crash
  in().QueueKey(Key::Count, true);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::None));
}

TEST_F(InputTest, TouchPhasesAcrossFramesAndEndedReportedOnce) {
  in().QueueTouch(7, TouchPhase::Began, {100, 100});
  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in().touch(0).fingerId, 7);
  // No event for the finger in this frame turns Began into Stationary; the touch itself stays in
  // the list.
  Frames(1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);
  in().QueueTouch(7, TouchPhase::Moved, {110, 100});
  in().QueueTouch(7, TouchPhase::Moved, {130, 90});
  Frames(1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
  // The delta is measured from the position of the previous frame, not from the last queued event:
  // (130, 90) minus (100, 100) gives (30, -10).
  EXPECT_EQ(in().touch(0).deltaPosition, Vec2(30, -10));
  EXPECT_EQ(in().touch(0).position, Vec2(130, 90));
  in().QueueTouch(7, TouchPhase::Ended, {130, 90});
  Frames(1);
  // A lifted finger stays listed for one frame so that the game can see Ended, and is gone after
  // the next step.
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputTest, TouchBeganAndEndedInOneBatchGetTheirOwnFrames) {
  in().QueueTouch(1, TouchPhase::Began, {1, 1});
  in().QueueTouch(1, TouchPhase::Ended, {2, 2});
  in().QueueTouch(1, TouchPhase::Began, {3, 3});  // the same finger again, must keep its order
  // Three steps take one event each. Merging them would lose the end at (2, 2) or let the second
  // Began overtake it.
  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in().touch(0).position, Vec2(2, 2));
  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in().touch(0).position, Vec2(3, 3));
}

TEST_F(InputTest, UnknownFingersAndBadIndicesAreHarmless) {
  // Neither event follows a Began for finger 4, so no touch may be created from them.
  in().QueueTouch(4, TouchPhase::Moved, {1, 1});
  in().QueueTouch(4, TouchPhase::Ended, {1, 1});
  Frames(1);
  EXPECT_EQ(in().touchCount(), 0);
  // An index past the end gives a touch with finger id 0 instead of failing, and button numbers
  // outside the range read as not held.
  EXPECT_EQ(in().touch(3).fingerId, 0);
  EXPECT_FALSE(in().mouseButton(-1));
  EXPECT_FALSE(in().mouseButton(9));
}

TEST_F(InputTest, MouseAppearsAsTouchOnlyWhenSimulating) {
  in().QueuePointerDown(0, {50, 60});
  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).fingerId, Input::kMouseFingerId);
  EXPECT_TRUE(in().touch(0).simulated);
  in().QueuePointerMove({70, 60});
  Frames(1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
  // The simulated finger computes its delta as a real one does: 70 - 50 = 20 since the last frame.
  EXPECT_EQ(in().touch(0).deltaPosition, Vec2(20, 0));
  in().QueuePointerUp(0, {70, 60});
  Frames(1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(in().touchCount(), 0);

  // Switched off after the simulated finger has left the list, so the check below concerns a new
  // press alone.
  in().simulateTouchWithMouse = false;
  in().QueuePointerDown(0, {1, 1});
  Frames(1);
  EXPECT_TRUE(in().mouseButtonDown(0));
  EXPECT_EQ(in().touchCount(), 0);
  in().QueuePointerDown(1, {1, 1});  // only the left button simulates a finger anyway
  Frames(1);
  EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputTest, SteerComesFromStickOrKeys) {
  struct Case {
    std::vector<Key> keys;
    Vec2 stick;
    Vec2 expected;
  };
  // Two keys at right angles give (1, 1), which scaled to length 1 has about 0.7071 on each axis.
  const float d = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {{}, {0, 0}, {0, 0}},
      {{Key::W}, {0, 0}, {0, 1}},
      {{Key::LeftArrow}, {0, 0}, {-1, 0}},
      {{Key::W, Key::D}, {0, 0}, {d, d}},         // diagonals are not longer than 1
      {{Key::W, Key::S}, {0, 0}, {0, 0}},         // opposite keys cancel
      {{Key::A}, {0.5f, 0}, {0.5f, 0}},           // a pushed stick wins over keys
      {{Key::A}, {0.05f, 0}, {-1, 0}},            // a stick in its dead zone does not
      {{}, {3, 4}, {0.6f, 0.8f}},                 // an overdriven stick is clamped
  };
  for (const Case& c : cases) {
    // Clears the keys held by the previous case; otherwise W would still be down when the
    // LeftArrow case runs.
    in().Reset();
    for (Key k : c.keys) in().QueueKey(k, true);
    // The stick is set in each case, also to zero, so that no value is carried over. For (3, 4)
    // the length is 5, which gives (0.6, 0.8).
    in().SetStick(c.stick);
    Frames(1);
    Vec2 s = in().steer();
    EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
  }
}

TEST_F(InputTest, ScreenSizeIgnoresNonsense) {
  in().SetScreenSize(1080, 1920, 320);
  // The whole call is dropped, so the dpi of 320 survives as well as the size.
  in().SetScreenSize(0, -5);
  EXPECT_EQ(Input::Screen().width, 1080);
  EXPECT_EQ(Input::Screen().height, 1920);
  EXPECT_EQ(Input::Screen().dpi, 320);
}

// The scripted drag: press at (100,200) at t=0.5, drag to (300,200) over 1 s, release.
TEST_F(InputTest, ScriptedDragProducesThePositionsOfAStraightLine) {
  auto& script = E().Get<ScriptedInput>();
  script.Play().At(0.5f).Press({100, 200}).DragTo({300, 200}, 1.f).Release();
  std::vector<int> downFrames, upFrames;
  std::vector<Vec2> positions;
  // Counting starts at 1, so f is the number of frames stepped and positions[f - 1] belongs to
  // frame f; index 44 is frame 45, at 0.75 s.
  for (int f = 1; f <= 120; ++f) {
    Frames(1);
    if (Input::GetMouseButtonDown(0)) downFrames.push_back(f);
    if (Input::GetMouseButtonUp(0)) upFrames.push_back(f);
    positions.push_back(Input::MousePosition());
  }
  // t = 0.5 s is frame 30; the drag ends at frame 90 and the release comes with its last move.
  EXPECT_EQ(downFrames, std::vector<int>{30});
  EXPECT_EQ(upFrames, std::vector<int>{90});
  EXPECT_NEAR(positions[29].x, 100.f, 0.01f);
  EXPECT_NEAR(positions[59].x, 200.f, 0.01f);  // half way at t = 1 s
  EXPECT_NEAR(positions[44].x, 150.f, 0.01f);  // a quarter at t = 0.75 s
  EXPECT_EQ(positions[89], Vec2(300, 200));
  // The pointer stays where the drag ended for the 30 frames after the release.
  EXPECT_EQ(positions[119], Vec2(300, 200));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, ScriptedFingerByFrameAndKeys) {
  auto& script = E().Get<ScriptedInput>();
  // The waits add up along the chain: press on frame 3, move on 3 + 2 = 5, release on 5 + 1 = 6.
  script.AtFrame(3).Finger(2).Press({10, 10}).Wait(2).MoveTo({20, 10}).Wait(1).Release();
  // Added second but due earlier, so the two sequences have to run side by side and not one after
  // the other.
  script.AtFrame(2).KeyPress(Key::K);
  std::vector<std::string> log;
  for (int f = 1; f <= 8; ++f) {
    Frames(1);
    if (Input::GetKeyDown(Key::K)) log.push_back(std::to_string(f) + ":Kdown");
    if (Input::GetKeyUp(Key::K)) log.push_back(std::to_string(f) + ":Kup");
    // Logs frame, phase number and x. The finger is looked up by id, and a frame without it adds
    // no entry.
    if (const Touch* t = Input::Current().FindTouch(2))
      log.push_back(std::to_string(f) + ":" + std::to_string(static_cast<int>(t->phase)) + "@" +
                    std::to_string(static_cast<int>(t->position.x)));
  }
  // The numbers follow the finger from Began (0) through Stationary (2) and Moved (1) to Ended
  // (3). Nothing is logged for frames 7 and 8, so the finger is gone after its Ended frame.
  EXPECT_EQ(log, (std::vector<std::string>{"2:Kdown", "3:Kup", "3:0@10", "4:2@10", "5:1@20", "6:3@20"}));
}

}  // namespace
}  // namespace junk::test
