// Input tapes: what is written reads back exactly, damaged files are refused with their reason,
// and a played tape gives Input the same state frame by frame as the recorded calls did.
#include "engine/input/input_record.h"

#include <algorithm>
#include <cstring>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

using Kind = InputEvent::Kind;

// Builds an input tape by hand, writes it to text and parses it back, comparing floats by their
// bits. The same text is then cut or edited, and each damaged copy must be refused with an error
// that contains a given phrase. The last test records calls made to a live engine, sends the tape
// through text, and plays it into a second engine whose state strings must match frame by frame.
// Reading back must work before the replay can be trusted to compare anything but the format.
InputTape SampleTape() {
  InputTape t;
  t.Set("build", "1.0 content 0123456789abcdef");
  t.Set("flags", R"({"autoplay":true,"lang":"zh"})");
  // Entries stand in rising frame order, with equal frames allowed; the out of order case below
  // shows that Parse refuses a step back. The positions include values such as 0.1f, 1e-7f and
  // -3.4e38f, which a print with few digits would change.
  t.events = {
      {0, {Kind::Screen, 720, {1280.f, 96.f}}},
      {0, {Kind::PointerDown, 0, {0.1f, 959.999f}}},
      {3, {Kind::PointerMove, 0, {1e-7f, -3.4e38f}}},
      {3, {Kind::Touch, 7, {12.5f, 30.f}, TouchPhase::Moved}},
      {4, {Kind::Key, static_cast<int>(Key::Escape), {}, TouchPhase::Began, true}},
      {9, {Kind::Stick, 0, {-0.333333343f, 1.f}}},
      {9, {Kind::Scroll, 0, {0, -1.f}}},
      {12, {Kind::Reset}},
      {12, {Kind::Pause, 0, {}, TouchPhase::Began, true}},
  };
  // Equal to the frame of the last two entries, so an event on the frame count itself has to be
  // accepted.
  t.frames = 12;
  return t;
}

// Compares the bytes because == would take 0.f and -0.f for equal and would call a NaN different
// from itself.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(InputTape, ReadsBackWhatWasWrittenToTheBit) {
  const InputTape t = SampleTape();
  std::string error;
  std::optional<InputTape> back = InputTape::Parse(t.Write(), error);
  // An ASSERT, since the lines below dereference the optional; the size check further down
  // protects the indexing in the loop in the same way.
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->header, t.header);
  EXPECT_EQ(back->frames, 12u);
  ASSERT_EQ(back->events.size(), t.events.size());
  for (size_t i = 0; i < t.events.size(); ++i) {
    const InputEvent &a = t.events[i].event, &b = back->events[i].event;
    SCOPED_TRACE(i);
    EXPECT_EQ(back->events[i].frame, t.events[i].frame);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.code, a.code);
    EXPECT_TRUE(SameBits(b.pos.x, a.pos.x) && SameBits(b.pos.y, a.pos.y)) << b.pos.x << " " << b.pos.y;
    EXPECT_EQ(b.phase, a.phase);
    EXPECT_EQ(b.down, a.down);
  }
}

TEST(InputTape, RefusesDamagedFilesSayingWhy) {
  const std::string good = SampleTape().Write();
  // Searches from the back, so the cut at this position keeps the events and loses just the end
  // line.
  const size_t endLine = good.rfind("end ");
  // The match begins at the newline, so keeping 6 more characters leaves the text ending in "e 3
  // m", in the middle of an event.
  const size_t eventLine = good.find("\ne 3 move");
  // Edits the first match in a fresh copy of the good text. The searched text must occur in it:
  // otherwise find gives npos and replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  // Each reason is a fragment of the message, not the whole of it. In the garbage case the literal
  // is split after \x7f because the E that follows is a hex digit and would be read as part of the
  // escape.
  const Case cases[] = {
      {"empty", "", "not a junkyard input recording"},
      {"garbage", "\x7f" "ELF\x02\x01\x01 binary", "not a junkyard input recording"},
      {"other version", replaced("junkyard-input 1", "junkyard-input 2"), "format version 2"},
      {"unreadable version", replaced("junkyard-input 1", "junkyard-input one"), "first line"},
      {"cut before the end line", good.substr(0, endLine), "cut short"},
      {"cut inside an event", good.substr(0, eventLine + 6), "cut short"},
      {"cut inside the end line", good.substr(0, good.size() - 5), "cut short"},
      {"a changed position", replaced("12.5", "12.6"), "checksum"},
      {"text after the end", good + "e 13 reset 0 0 0 0 0\n", "after its end line"},
      {"unknown kind", replaced(" move ", " warp "), "not a readable input event"},
      {"key out of range", replaced("key " + std::to_string(static_cast<int>(Key::Escape)), "key 999"), "not a readable input event"},
      {"frames out of order", replaced("e 9 stick", "e 2 stick"), "not a readable input event"},
      {"events past the last frame", replaced("end 12 ", "end 11 "), "checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(InputTape::Parse(c.text, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// What the game can read of Input in one frame.
std::string InputState(const Input& in) {
  // std::to_string prints floats with six decimals, so two equal strings mean equal values to that
  // precision.
  std::string s = std::to_string(in.mouseButtonDown(0)) + std::to_string(in.mouseButton(0)) +
                  std::to_string(in.mouseButtonUp(0)) + " " + std::to_string(in.mousePosition().x) + "," +
                  std::to_string(in.mousePosition().y) + " keys " + std::to_string(in.keyDown(Key::Space)) +
                  std::to_string(in.key(Key::Space)) + std::to_string(in.keyUp(Key::Space)) + " stick " +
                  std::to_string(in.stick().x) + " screen " + std::to_string(in.screen().width) + " touches";
  // Touches are added in list order, so a replay that yields the same fingers in another order
  // also counts as a difference.
  for (const Touch& t : in.touches())
    s += " " + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase));
  return s;
}

TEST(InputTape, PlayedBackGivesTheRecordedStateEveryFrame) {
  // Calls between frames as a backend makes them, including a tap within one frame (spread over
  // two) and a stick set every frame.
  auto feed = [](Input& in, int frame) {
    in.SetStick({frame < 5 ? 0.f : 0.5f, 0});
    if (frame == 1) in.SetScreenSize(800, 600);
    // Press and release arrive together, so Input shows the release a frame later; the replay has
    // to reproduce that delay from the same two events.
    if (frame == 2) {
      in.QueuePointerDown(0, {10, 10});
      in.QueuePointerUp(0, {10, 10});
      in.QueueKey(Key::Space, true);
    }
    if (frame == 4) in.QueueTouch(3, TouchPhase::Began, {50, 50});
    if (frame == 5) {
      in.QueueTouch(3, TouchPhase::Moved, {60, 50});
      in.QueueKey(Key::Space, false);
      in.QueuePointerMove({20, 30});
    }
    if (frame == 7) in.QueueTouch(3, TouchPhase::Ended, {60, 50});
  };
  constexpr int kFrames = 10;
  std::vector<std::string> recorded;
  std::vector<std::string> pauses;  // "frame:paused" as the engine saw them
  InputTape tape;
  {
    Engine e;
    Input& in = e.Get<Input>();
    // Declared after the engine and therefore destroyed before it, while the Input it was given
    // still exists. The enclosing block ends both before the second engine is built.
    InputRecorder rec(in);
    e.applicationPaused.SubscribeForever(
        [&](bool p) { pauses.push_back(std::to_string(in.frameIndex()) + ":" + std::to_string(p)); });
    for (int f = 0; f < kFrames; ++f) {
      feed(in, f);
      if (f == 6 || f == 8) {
        // The window went to the background and came back: not Input's, but kept.
        rec.Pause(f == 6);
        e.Pause(f == 6);
      }
      // The calls for frame f come before this step and the state is read after it, so recorded[f]
      // is what the game sees in that frame.
      e.StepFrames(1, 1.f / 60.f);
      recorded.push_back(InputState(in));
    }
    tape = rec.tape();
    tape.frames = kFrames;
  }
  // The stick changed twice (0 is the start, 0.5 from frame 5): one line for the change.
  EXPECT_EQ(std::count_if(tape.events.begin(), tape.events.end(),
                          [](const InputTape::Entry& x) { return x.event.kind == Kind::Stick; }),
            1);
  std::string error;
  // The replay uses the parsed text and not the tape in memory, so a loss in the file format would
  // show up as a different state.
  std::optional<InputTape> read = InputTape::Parse(tape.Write(), error);
  ASSERT_TRUE(read) << error;
  Engine e;
  std::vector<std::string> replayedPauses;
  e.applicationPaused.SubscribeForever(
      [&](bool p) { replayedPauses.push_back(std::to_string(e.Get<Input>().frameIndex()) + ":" + std::to_string(p)); });
  // Started before the first step so that events of frame 0 are in time. Nothing else feeds this
  // engine.
  e.Get<InputPlayer>().Play(*read);
  for (int f = 0; f < kFrames; ++f) {
    e.StepFrames(1, 1.f / 60.f);
    EXPECT_EQ(InputState(e.Get<Input>()), recorded[static_cast<size_t>(f)]) << "frame " << f;
  }
  // Checked against fixed values first, as two empty lists would also be equal. Six steps have run
  // when the pause at f = 6 is raised, hence frame index 6.
  EXPECT_EQ(pauses, (std::vector<std::string>{"6:1", "8:0"}));
  EXPECT_EQ(replayedPauses, pauses);
}

}  // namespace
}  // namespace junk::test
