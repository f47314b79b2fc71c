// Plays scripted input steps into the Input queue as their times come.
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace junk {

namespace {
constexpr double kEpsilon = 1e-5;  // float frame times: 30 frames of 1/60 s must reach 0.5 s
}

// Makes this moment zero for both seconds and frames. Steps already queued are kept and count from
// the new start as well.
ScriptedInput& ScriptedInput::Play() {
  const Clock& c = engine().clock();
  started_ = true;
  startTime_ = c.unscaledTime;
  startFrame_ = c.frameCount;
  // A new script starts at its own time zero, not where the last one's cursor stopped.
  cursor_ = 0;
  cursorByFrame_ = false;
  return *this;
}

ScriptedInput& ScriptedInput::At(float seconds) {
  cursor_ = seconds;
  cursorByFrame_ = false;
  return *this;
}

ScriptedInput& ScriptedInput::AtFrame(int frame) {
  cursor_ = frame;
  cursorByFrame_ = true;
  return *this;
}

// The amount is in the cursor's current unit, seconds after At and frames after AtFrame. A
// negative amount counts as 0.
ScriptedInput& ScriptedInput::Wait(float amount) {
  cursor_ += std::max(0.f, amount);
  return *this;
}

ScriptedInput& ScriptedInput::Mouse(int button) {
  finger_ = false;
  code_ = button;
  return *this;
}

ScriptedInput& ScriptedInput::Finger(int fingerId) {
  finger_ = true;
  code_ = fingerId;
  return *this;
}

// Each step copies the cursor and the mouse or finger choice as they are now, so later At or
// Finger calls do not affect it.
ScriptedInput& ScriptedInput::Add(Op op, Vec2 pos, int code, bool down) {
  steps_.push_back({cursor_, cursorByFrame_, op, finger_, code, pos});
  steps_.back().down = down;
  ++unplayed_;
  return *this;
}

ScriptedInput& ScriptedInput::Press(Vec2 pos) {
  lastPos_ = pos;
  return Add(Op::Down, pos, code_);
}

ScriptedInput& ScriptedInput::MoveTo(Vec2 pos) {
  lastPos_ = pos;
  return Add(Op::Move, pos, code_);
}

// Moves the cursor to the drag's end, so in At(1).Press(a).DragTo(b, 0.5).Release() the drag
// starts at 1 and the release falls at 1.5. The start point is the last position given to the
// script, whichever pointer it was for.
ScriptedInput& ScriptedInput::DragTo(Vec2 pos, float duration) {
  Add(Op::Drag, pos, code_);
  steps_.back().from = lastPos_;
  steps_.back().duration = std::max(0.f, duration);
  lastPos_ = pos;
  cursor_ += std::max(0.f, duration);
  return *this;
}

ScriptedInput& ScriptedInput::Release() { return Add(Op::Up, lastPos_, code_); }

ScriptedInput& ScriptedInput::KeyEvent(Key key, bool down) { return Add(Op::Key, {}, static_cast<int>(key), down); }

// Both events share one time; Input holds the release back a frame, so the press is still seen.
ScriptedInput& ScriptedInput::KeyPress(Key key) {
  KeyEvent(key, true);
  return KeyEvent(key, false);
}

ScriptedInput& ScriptedInput::Stick(Vec2 v) { return Add(Op::Stick, v); }

void ScriptedInput::Clear() {
  steps_.clear();
  drags_.clear();
  unplayed_ = 0;
}

double ScriptedInput::Now(bool byFrame) const {
  const Clock& c = engine().clock();
  if (byFrame) return static_cast<double>(c.frameCount - startFrame_);
  return c.unscaledTime - startTime_;
}

void ScriptedInput::Emit(const Step& s, Vec2 pos) {
  Input& in = engine().Get<Input>();
  switch (s.op) {
    case Op::Down:
      if (s.finger) in.QueueTouch(s.code, TouchPhase::Began, pos);
      else in.QueuePointerDown(s.code, pos);
      break;
    case Op::Move:
    case Op::Drag:
      if (s.finger) in.QueueTouch(s.code, TouchPhase::Moved, pos);
      else in.QueuePointerMove(pos);
      break;
    case Op::Up:
      if (s.finger) in.QueueTouch(s.code, TouchPhase::Ended, pos);
      else in.QueuePointerUp(s.code, pos);
      break;
    case Op::Key: in.QueueKey(static_cast<Key>(s.code), s.down); break;
    case Op::Stick: in.SetStick(pos); break;
  }
}

// Returns true once the end is reached, emitting the exact target rather than an interpolated one.
// With at 1, duration 0.5 and now 1.25, t is 0.5, halfway. A zero duration jumps straight to the
// end and avoids the division.
bool ScriptedInput::AdvanceDrag(const Step& s) {
  double t = s.duration <= 0 ? 1.0 : (Now(s.byFrame) - s.at) / s.duration;
  if (t >= 1.0 - kEpsilon) {
    Emit(s, s.pos);
    return true;
  }
  Emit(s, s.from + (s.pos - s.from) * static_cast<float>(std::clamp(t, 0.0, 1.0)));
  return false;
}

void ScriptedInput::BeginFrame() {
  if (!started_) {
    // Never started by hand: count the frame being run as the script's first one.
    const Clock& c = engine().clock();
    started_ = true;
    // Going back one delta puts the end of this frame at one frame time, and Now by frame gives 1,
    // so steps at frame 0 and frame 1 both play here.
    startTime_ = c.unscaledTime - c.unscaledDeltaTime;
    startFrame_ = c.frameCount - 1;
  }
  // Drags already under way move first, so a release due this frame comes after their
  // last move.
  std::erase_if(drags_, [&](const Step& d) { return AdvanceDrag(d); });
  // Due steps play in the order they were added, not sorted by time.
  for (Step& s : steps_) {
    if (s.played || s.at > Now(s.byFrame) + kEpsilon) continue;
    s.played = true;
    --unplayed_;
    if (s.op == Op::Drag) {
      // Added after the drags were advanced above, so a new drag moves only once in its first
      // frame. It has already left unplayed_ while still under way.
      if (!AdvanceDrag(s)) drags_.push_back(s);
      continue;
    }
    Emit(s, s.pos);
  }
  std::erase_if(steps_, [](const Step& s) { return s.played; });
}

}  // namespace junk
