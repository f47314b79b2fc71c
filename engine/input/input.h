// Input state the game reads each frame: mouse buttons and position, touches, keys, the
// gamepad stick and the "steer" axis, and the screen size.
//
// Backends (the SDL layer, headless scripts, tests) never write the state directly: they
// queue events (QueuePointerDown, QueueTouch, QueueKey...) whenever they like, and Input
// applies everything queued since the last frame in its BeginFrame (Order -100), before
// anything else in the frame reads it.
//
// Edges last exactly one frame:
//   frame N    QueuePointerDown applied   GetMouseButtonDown true, GetMouseButton true
//   frame N+1  (nothing queued)           GetMouseButtonDown false, GetMouseButton true
//   frame N+2  QueuePointerUp applied     GetMouseButtonUp true,   GetMouseButton false
// A press and a release queued for the same frame are spread over two frames (the release
// is held back one frame), so a quick tap is never lost between two reads. Keys and
// touches follow the same rule.
//
// Touches: a touch is Began in its first frame, Moved in a frame where it moved,
// Stationary otherwise, and Ended (or Canceled) in exactly one frame; it is gone from the
// list the frame after. Positions are screen pixels, origin bottom-left, y up.
//
// With simulateTouchWithMouse (on by default) the left mouse button also appears as a
// touch with fingerId kMouseFingerId, so code written for fingers (the floating joystick)
// works with a mouse drag as well.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace junk {

/// The keys the game uses. Backends translate their own key codes to these.
enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Escape, Enter, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, as seen in the current frame.
struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, origin bottom-left
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  Vec2 startPosition{0, 0};  // where the finger came down
  TouchPhase phase = TouchPhase::Began;
  bool simulated = false;  // made from the mouse (simulateTouchWithMouse)
};

/// One call of a backend into Input, as a value: what a recording keeps and plays back.
struct InputEvent {
  // Pause is the app sent to the background (down) and back: not Input's, but a recording keeps it.
  enum class Kind : uint8_t { PointerDown, PointerUp, PointerMove, Scroll, Touch, Key, Stick, Screen, Reset, Pause };
  Kind kind = Kind::PointerMove;
  int code = 0;        // button, fingerId or key; the width for Screen
  Vec2 pos{0, 0};      // position, scroll delta or stick; (height, dpi) for Screen
  TouchPhase phase = TouchPhase::Began;
  bool down = false;   // Key; paused for Pause
};

/// Screen size in pixels and its density, set by the backend.
struct ScreenInfo {
  int width = 540;
  int height = 960;
  float dpi = 160;
};

class Input : public EngineSystem {
 public:
  /// The fingerId of the touch made from the left mouse button; also the UI's mouse pointer id.
  static constexpr int kMouseFingerId = -1;
  static constexpr int kMouseButtons = 3;

  explicit Input(Engine& e) : EngineSystem(e) {}
  int Order() const override { return -100; }
  /// Applies the events queued since the last frame.
  void BeginFrame() override;

  // Backend side: queue events; they take effect at the next BeginFrame. ------------------
  /// A mouse button (0 left, 1 right, 2 middle) went down at `pos` (pixels, origin bottom-left).
  void QueuePointerDown(int button, Vec2 pos);
  /// The mouse moved to `pos`.
  void QueuePointerMove(Vec2 pos);
  /// A mouse button went up at `pos`.
  void QueuePointerUp(int button, Vec2 pos);
  /// Wheel movement; y positive scrolls up.
  void QueueScroll(Vec2 delta);
  /// A finger event. Began adds the touch, Moved moves it, Ended/Canceled end it;
  /// Stationary only updates the position. Events for unknown fingers (other than Began) are ignored.
  void QueueTouch(int fingerId, TouchPhase phase, Vec2 pos);
  /// A key went down or up. Key::None and out-of-range values are ignored.
  void QueueKey(Key key, bool down);
  /// The gamepad stick, each axis in -1..1 (applied at once: it is a level, not an edge).
  void SetStick(Vec2 v) {
    stick_ = v;
    Observe({InputEvent::Kind::Stick, 0, v});
  }
  /// The window size in pixels; non-positive sizes are ignored.
  void SetScreenSize(int width, int height, float dpi = 160);
  /// Drops everything queued and held (the window lost focus, a test starts over).
  void Reset();
  /// Makes the backend call `e` stands for.
  void Feed(const InputEvent& e);

  /// Sees every backend call above as it is made (a recording), or nothing when empty.
  std::function<void(const InputEvent&)> observer;
  /// How many frames have begun: events queued now are applied by the frame of this number.
  uint64_t frameIndex() const { return frameIndex_; }

  // Game side: the state of this frame. ----------------------------------------------------
  bool mouseButtonDown(int button) const { return Valid(button) && buttons_[button].down; }
  bool mouseButton(int button) const { return Valid(button) && buttons_[button].held; }
  bool mouseButtonUp(int button) const { return Valid(button) && buttons_[button].up; }
  Vec2 mousePosition() const { return mousePos_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 scrollDelta() const { return scroll_; }
  /// True once the backend has reported any mouse event (a phone never does).
  bool mousePresent() const { return mousePresent_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The i-th touch this frame (in the order fingers came down). Out of range gives a default Touch.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  /// The touch with this fingerId, or null.
  const Touch* FindTouch(int fingerId) const;

  bool keyDown(Key k) const { return Valid(k) && keys_[Index(k)].down; }
  bool key(Key k) const { return Valid(k) && keys_[Index(k)].held; }
  bool keyUp(Key k) const { return Valid(k) && keys_[Index(k)].up; }
  bool anyKey() const;

  Vec2 stick() const { return stick_; }
  /// The steering direction, length at most 1: the stick when it is pushed past
  /// stickDeadZone, otherwise WASD and the arrow keys.
  Vec2 steer() const;
  const ScreenInfo& screen() const { return screen_; }

  /// The left mouse button also appears as a touch (see the file comment).
  bool simulateTouchWithMouse = true;
  float stickDeadZone = 0.1f;

  // Static helpers reading the current engine's Input (created on first use). ----------------
  static Input& Current();
  static bool GetMouseButtonDown(int button) { return Current().mouseButtonDown(button); }
  static bool GetMouseButton(int button) { return Current().mouseButton(button); }
  static bool GetMouseButtonUp(int button) { return Current().mouseButtonUp(button); }
  static Vec2 MousePosition() { return Current().mousePosition(); }
  static bool GetKeyDown(Key k) { return Current().keyDown(k); }
  static bool GetKey(Key k) { return Current().key(k); }
  static bool GetKeyUp(Key k) { return Current().keyUp(k); }
  static int TouchCount() { return Current().touchCount(); }
  static const Touch& GetTouch(int index) { return Current().touch(index); }
  static Vec2 Steer() { return Current().steer(); }
  static const ScreenInfo& Screen() { return Current().screen(); }

 private:
  struct Edge {
    bool down = false, held = false, up = false;
  };
  enum class Kind : uint8_t { PointerDown, PointerUp, PointerMove, Scroll, Touch, Key };
  struct Queued {
    Kind kind;
    int code;  // button, fingerId or key
    Vec2 pos;
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
  };

  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  static bool Valid(Key k) { return k != Key::None && k < Key::Count; }
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  /// Applies one event; false when it must wait for the next frame.
  bool Apply(const Queued& q);
  bool ApplyTouch(int fingerId, TouchPhase phase, Vec2 pos, bool simulated);
  Touch* Find(int fingerId);
  void Observe(const InputEvent& e) {
    if (observer) observer(e);
  }

  std::vector<Queued> queue_;
  Edge buttons_[kMouseButtons];
  Edge keys_[static_cast<size_t>(Key::Count)];
  std::vector<Touch> touches_;
  Vec2 mousePos_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0}, stick_{0, 0};
  ScreenInfo screen_;
  bool mousePresent_ = false;
  uint64_t frameIndex_ = 0;
};

/// Free-function forms for call sites that read like the game's own scripts.
inline int touchCount() { return Input::Current().touchCount(); }

}  // namespace junk
