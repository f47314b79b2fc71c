// Timed input for headless runs and tests: a list of pointer, finger and key events played
// into Input's queue at given times or frames, so scripted play goes through exactly the
// path a real mouse or finger takes.
//
//   auto& script = engine.Get<ScriptedInput>();
//   script.At(0.5f).Press({100, 200}).DragTo({300, 200}, 1.f).Release();
//   script.AtFrame(10).Finger(3).Press({50, 50}).Wait(0.2f).Release();
//   script.At(2.f).KeyPress(Key::Space);
//
// The builder keeps a cursor: At/AtFrame set it, Wait and DragTo advance it, and every other
// call happens at the cursor. Times are unscaled seconds since Play() (or since the first
// frame the script saw, if Play was never called); an event at time t is applied in the
// first frame whose time has reached t. DragTo moves the pointer every frame, on a straight
// line, and arrives exactly at its target at the end.
#pragma once
#include <vector>

#include "engine/input/input.h"

namespace junk {

class ScriptedInput : public EngineSystem {
 public:
  explicit ScriptedInput(Engine& e) : EngineSystem(e) {}
  /// Just before Input (-100), so the events of a frame are applied in that same frame.
  int Order() const override { return -101; }
  void BeginFrame() override;

  /// Restarts the script clock at the current engine time (frame counting restarts too) and
  /// puts the cursor back at zero.
  ScriptedInput& Play();
  /// Moves the cursor to `seconds` after the start.
  ScriptedInput& At(float seconds);
  /// Moves the cursor to frame `frame` after the start (frame 1 is the first frame stepped).
  ScriptedInput& AtFrame(int frame);
  /// Advances the cursor by `amount` (seconds, or frames after AtFrame).
  ScriptedInput& Wait(float amount);
  /// The next pointer steps use the mouse (button 0 left by default).
  ScriptedInput& Mouse(int button = 0);
  /// The next pointer steps use the finger `fingerId`.
  ScriptedInput& Finger(int fingerId);
  /// Pointer down at `pos` (pixels, origin bottom-left).
  ScriptedInput& Press(Vec2 pos);
  /// Pointer moves to `pos` at once.
  ScriptedInput& MoveTo(Vec2 pos);
  /// Pointer moves from its last scripted position to `pos` over `duration`; the cursor advances.
  ScriptedInput& DragTo(Vec2 pos, float duration);
  /// Pointer up at its last scripted position.
  ScriptedInput& Release();
  /// Key down, or up with down = false.
  ScriptedInput& KeyEvent(Key key, bool down);
  /// Key down now and up again (Input gives the release the next frame).
  ScriptedInput& KeyPress(Key key);
  /// Stick value from the cursor on.
  ScriptedInput& Stick(Vec2 v);

  /// True once every step has been played.
  bool finished() const { return unplayed_ == 0 && drags_.empty(); }
  /// Forgets every step not yet played.
  void Clear();

 private:
  enum class Op : uint8_t { Down, Move, Up, Key, Stick, Drag };
  struct Step {
    double at;  // seconds or frames, see byFrame
    bool byFrame;
    Op op;
    bool finger;
    int code;  // button, fingerId or key
    Vec2 pos;
    Vec2 from{0, 0};
    double duration = 0;
    bool down = false;
    bool played = false;
  };
  ScriptedInput& Add(Op op, Vec2 pos, int code = 0, bool down = false);
  void Emit(const Step& s, Vec2 pos);
  /// Advances a drag to the present; true when it has arrived.
  bool AdvanceDrag(const Step& s);
  double Now(bool byFrame) const;

  std::vector<Step> steps_;  // in the order they were added
  std::vector<Step> drags_;  // drags in progress
  size_t unplayed_ = 0;
  double cursor_ = 0;
  bool cursorByFrame_ = false;
  bool finger_ = false;
  int code_ = 0;
  Vec2 lastPos_{0, 0};
  bool started_ = false;
  double startTime_ = 0;
  uint64_t startFrame_ = 0;
};

}  // namespace junk
