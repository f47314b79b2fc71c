// Applies the queued backend events to the per-frame input state.
#include "engine/input/input.h"

#include <algorithm>

namespace junk {

namespace {
// Turns queued input events into state that stays steady for a frame. The Queue functions report
// each event to Observe and store it; BeginFrame then clears the last frame's edges and applies
// the queue in order through Apply and ApplyTouch. Either can refuse an event that would hide an
// edge already shown this frame, and it is then kept for the next one. So a press and release that
// arrive together are seen on two successive frames. SetScreenSize and Reset skip the queue and
// act at once.
const Touch kNoTouch{};
}

Input& Input::Current() { return Engine::Current().Get<Input>(); }

void Input::QueuePointerDown(int button, Vec2 pos) {
  Observe({InputEvent::Kind::PointerDown, button, pos});
  queue_.push_back({Kind::PointerDown, button, pos});
}
void Input::QueuePointerMove(Vec2 pos) {
  Observe({InputEvent::Kind::PointerMove, 0, pos});
  queue_.push_back({Kind::PointerMove, 0, pos});
}
void Input::QueuePointerUp(int button, Vec2 pos) {
  Observe({InputEvent::Kind::PointerUp, button, pos});
  queue_.push_back({Kind::PointerUp, button, pos});
}
void Input::QueueScroll(Vec2 delta) {
  Observe({InputEvent::Kind::Scroll, 0, delta});
  queue_.push_back({Kind::Scroll, 0, delta});
}
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 pos) {
  Observe({InputEvent::Kind::Touch, fingerId, pos, phase});
  queue_.push_back({Kind::Touch, fingerId, pos, phase});
}
void Input::QueueKey(Key key, bool down) {
  // Must be checked here, because Apply indexes keys_ with the code unchecked.
  if (!Valid(key)) return;
  Observe({InputEvent::Kind::Key, static_cast<int>(key), {}, TouchPhase::Began, down});
  queue_.push_back({Kind::Key, static_cast<int>(key), {}, TouchPhase::Began, down});
}

// Sends a recorded event through the same entry points as a live one, so it is observed and queued
// alike.
void Input::Feed(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown: QueuePointerDown(e.code, e.pos); break;
    case InputEvent::Kind::PointerUp: QueuePointerUp(e.code, e.pos); break;
    case InputEvent::Kind::PointerMove: QueuePointerMove(e.pos); break;
    case InputEvent::Kind::Scroll: QueueScroll(e.pos); break;
    case InputEvent::Kind::Touch: QueueTouch(e.code, e.phase, e.pos); break;
    case InputEvent::Kind::Key: QueueKey(static_cast<Key>(e.code), e.down); break;
    case InputEvent::Kind::Stick: SetStick(e.pos); break;
    // Unpacks what SetScreenSize reports: the width in code, the height in pos.x and the dpi in
    // pos.y.
    case InputEvent::Kind::Screen: SetScreenSize(e.code, static_cast<int>(e.pos.x), e.pos.y); break;
    case InputEvent::Kind::Reset: Reset(); break;
    case InputEvent::Kind::Pause: break;  // the engine's, not ours
  }
}

void Input::SetScreenSize(int width, int height, float dpi) {
  // A size without area is ignored and not reported; a dpi of zero or less keeps the previous
  // value.
  if (width <= 0 || height <= 0) return;
  Observe({InputEvent::Kind::Screen, width, Vec2(static_cast<float>(height), dpi)});
  screen_.width = width;
  screen_.height = height;
  if (dpi > 0) screen_.dpi = dpi;
}

// Drops held buttons, keys and touches without giving them an up or Ended edge. The mouse position
// is kept, so the next move is measured from it.
void Input::Reset() {
  Observe({InputEvent::Kind::Reset});
  queue_.clear();
  for (auto& b : buttons_) b = {};
  for (auto& k : keys_) k = {};
  touches_.clear();
  mouseDelta_ = scroll_ = stick_ = Vec2(0, 0);
}

void Input::BeginFrame() {
  ++frameIndex_;
  // Last frame's edges are over; ended touches had their one frame.
  for (auto& b : buttons_) b.down = b.up = false;
  for (auto& k : keys_) k.down = k.up = false;
  mouseDelta_ = scroll_ = Vec2(0, 0);
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0, 0);
  }

  // Apply in arrival order. An event that would give one channel two opposite edges in
  // one frame waits for the next frame, and so does everything after it on that channel,
  // so the order of a channel's events is kept.
  std::vector<Queued> later;
  // Gives buttons, fingers and keys separate number ranges, so button 0, finger 0 and key 0 do not
  // block one another. Moves and scrolls get -1 and never block a channel.
  auto channel = [](const Queued& q) -> int64_t {
    switch (q.kind) {
      case Kind::PointerDown:
      case Kind::PointerUp: return q.code;
      case Kind::Touch: return (int64_t{1} << 32) + q.code;
      case Kind::Key: return (int64_t{2} << 32) + q.code;
      default: return -1;
    }
  };
  std::vector<int64_t> blocked;
  std::vector<Queued> pending;
  // Takes the whole queue first, so that anything queued during the loop cannot disturb the
  // iteration.
  pending.swap(queue_);
  for (const Queued& q : pending) {
    int64_t ch = channel(q);
    bool isBlocked = ch >= 0 && std::find(blocked.begin(), blocked.end(), ch) != blocked.end();
    // A simulated touch follows button 0: a mouse move while the release waits must wait too.
    if (!isBlocked && q.kind == Kind::PointerMove && simulateTouchWithMouse)
      isBlocked = std::find(blocked.begin(), blocked.end(), 0) != blocked.end();
    // Down, up, down on one button in a single frame: the first down applies, the up is refused
    // and blocks the channel, and the second down waits untried. The up applies on the next frame
    // and the last down on the one after.
    if (isBlocked || !Apply(q)) {
      later.push_back(q);
      if (ch >= 0 && !isBlocked) blocked.push_back(ch);
    }
  }
  // Events queued by handlers during this call (none today) go after the held-back ones.
  later.insert(later.end(), queue_.begin(), queue_.end());
  queue_.swap(later);
}

// Returns true when the event is finished with, even if it had no effect, and false when it must
// be tried again next frame. Refusals come before the position changes, so a retried event still
// adds its full movement.
bool Input::Apply(const Queued& q) {
  if (q.kind == Kind::PointerDown || q.kind == Kind::PointerUp || q.kind == Kind::PointerMove) mousePresent_ = true;
  switch (q.kind) {
    case Kind::PointerDown: {
      if (!Valid(q.code)) return true;
      Edge& b = buttons_[q.code];
      if (b.up) return false;
      mouseDelta_ += q.pos - mousePos_;
      mousePos_ = q.pos;
      // A repeated down for a held button moves the pointer but makes no new edge.
      if (b.held) return true;
      b.down = b.held = true;
      if (q.code == 0 && simulateTouchWithMouse) ApplyTouch(kMouseFingerId, TouchPhase::Began, q.pos, true);
      return true;
    }
    case Kind::PointerUp: {
      if (!Valid(q.code)) return true;
      Edge& b = buttons_[q.code];
      if (b.down) return false;
      mouseDelta_ += q.pos - mousePos_;
      mousePos_ = q.pos;
      if (!b.held) return true;
      b.up = true;
      b.held = false;
      // Not tied to simulateTouchWithMouse, so turning that off during a press still ends the
      // finger; without a finger the call does nothing. A press from this frame was refused above,
      // so the finger is past Began.
      if (q.code == 0) ApplyTouch(kMouseFingerId, TouchPhase::Ended, q.pos, true);
      return true;
    }
    case Kind::PointerMove:
      mouseDelta_ += q.pos - mousePos_;
      mousePos_ = q.pos;
      if (buttons_[0].held) ApplyTouch(kMouseFingerId, TouchPhase::Moved, q.pos, true);
      return true;
    case Kind::Scroll:
      scroll_ += q.pos;
      return true;
    case Kind::Touch:
      return ApplyTouch(q.code, q.phase, q.pos, false);
    case Kind::Key: {
      Edge& k = keys_[static_cast<size_t>(q.code)];
      if (q.down) {
        if (k.up) return false;
        if (k.held) return true;  // key repeat
        k.down = k.held = true;
        return true;
      }
      if (k.down) return false;
      if (!k.held) return true;
      k.up = true;
      k.held = false;
      return true;
    }
  }
  return true;
}

// Applies one phase to a finger, real or simulated by the mouse, with the same result as Apply:
// false means try again next frame. Phases for an unknown finger, other than Began, are consumed
// without effect.
bool Input::ApplyTouch(int fingerId, TouchPhase phase, Vec2 pos, bool simulated) {
  Touch* t = Find(fingerId);
  const bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
  switch (phase) {
    case TouchPhase::Began:
      if (ended) return false;  // the finger lifted this frame; it comes back next frame
      if (t) {                  // a second Began for a live finger: treat it as a move
        t->deltaPosition += pos - t->position;
        t->position = pos;
        // A finger that began this frame keeps Began while it moves, or its start would go unseen.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return true;
      }
      touches_.push_back({fingerId, pos, {0, 0}, pos, TouchPhase::Began, simulated});
      return true;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!t) return true;
      if (ended) return false;
      // Moves within a frame add up: steps of 3 and 4 give a delta of 7, while the position is the
      // latest one.
      t->deltaPosition += pos - t->position;
      t->position = pos;
      if (phase == TouchPhase::Moved && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t || ended) return true;
      if (t->phase == TouchPhase::Began) return false;  // give Began its own frame
      t->deltaPosition += pos - t->position;
      t->position = pos;
      t->phase = phase;
      return true;
  }
  return true;
}

Touch* Input::Find(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// The pointer refers into touches_, so it should not be kept past the next BeginFrame or Reset,
// which add or remove entries.
const Touch* Input::FindTouch(int fingerId) const {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

const Touch& Input::touch(int index) const {
  // A bad index yields a shared default touch, so the returned reference is valid even with no
  // fingers down.
  if (index < 0 || index >= touchCount()) return kNoTouch;
  return touches_[static_cast<size_t>(index)];
}

bool Input::anyKey() const {
  for (const auto& k : keys_)
    if (k.held || k.down) return true;
  return false;
}

Vec2 Input::steer() const {
  // Past the dead zone the stick wins and the keys are ignored. A partial push keeps its strength,
  // and only lengths above 1 are cut to 1.
  if (glm::length(stick_) > stickDeadZone) {
    float len = glm::length(stick_);
    return len > 1.f ? stick_ / len : stick_;
  }
  Vec2 v(0, 0);
  if (key(Key::W) || key(Key::UpArrow)) v.y += 1;
  if (key(Key::S) || key(Key::DownArrow)) v.y -= 1;
  if (key(Key::D) || key(Key::RightArrow)) v.x += 1;
  if (key(Key::A) || key(Key::LeftArrow)) v.x -= 1;
  float len = glm::length(v);
  // Opposite keys cancel out. W with D gives (1, 1), which is shortened to about (0.71, 0.71) so
  // diagonals are no faster.
  return len > 1.f ? v / len : v;
}

}  // namespace junk
