// Pointer events for the interface: hit testing of the mouse and every finger against the
// canvases, and delivery of enter/exit/down/up/click/drag events to handler interfaces.
//
//   class JoystickPad : public Component, public IPointerDownHandler, public IDragHandler,
//                       public IPointerUpHandler { ... };
//
// A handler is any enabled component on an active object that inherits one of the I...Handler
// classes below. An event goes to the hit object, or to the nearest parent that has a
// handler for it (all handlers of that kind on that one object are called).
//
// Per pointer and frame (EventSystem::BeginFrame, Order -50, right after Input applied the
// frame's events, so handlers have run before any Update):
//   press      enter (fingers), down, and the drag target is chosen (initialize-potential-drag)
//   held       begin-drag once the pointer moved dragThreshold pixels (at once when the drag
//              handler turned useDragThreshold off), then drag in every frame it moves
//   release    up to the pressed object; click when released over that same object;
//              end-drag; exit (fingers)
//   canceled   up, end-drag and exit without a click
// The mouse (pointer id Input::kMouseFingerId, left button) also sends enter/exit as it
// hovers (once the backend has reported a mouse at all). Fingers use their fingerId; the touch Input makes from the mouse is not a second pointer.
// A pointer is hit-tested only in frames where it moves, is pressed or is released: one that
// stays still keeps its hit and hears enter/exit once it next moves, so a frame with no
// pointer news lists no canvas at all.
//
// Hit testing: topmost first (reverse draw order: higher canvas sortingOrder, later siblings
// and children above parents). A graphic is hit when it is enabled, on an active object,
// raycastTarget is on and its canvas groups block raycasts; a canvas group at alpha 0 still
// blocks unless blocksRaycasts is off. Groups that are not interactable do not stop hits;
// they make the buttons and sliders below them ignore the pointer.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace junk {

/// What a handler learns about the pointer. Valid during the call only.
struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0, 0};       // screen pixels
  Vec2 delta{0, 0};          // since the last frame
  Vec2 pressPosition{0, 0};  // where the pointer went down
  GameObject* pointerEnter = nullptr;     // the object under the pointer
  GameObject* pointerPress = nullptr;     // the object that took the down event
  GameObject* rawPointerPress = nullptr;  // the object hit on press
  GameObject* pointerDrag = nullptr;      // the object that takes drag events
  GameObject* hit = nullptr;              // the object hit this frame
  bool dragging = false;
  bool eligibleForClick = false;
  /// A drag handler may turn this off in OnInitializePotentialDrag to start dragging at once.
  bool useDragThreshold = true;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(Engine& e) : EngineSystem(e) {}
  int Order() const override { return -50; }
  void BeginFrame() override;

  /// Pixels a pressed pointer must travel before a drag begins.
  float dragThreshold = 10;
  /// When false no pointer events are sent (hit tests still answer).
  bool sendPointerEvents = true;

  /// Whether the pointer (a fingerId, or Input::kMouseFingerId for the mouse) was over a
  /// raycast target in its latest hit test, made in the frames where it moved, was pressed or
  /// was released (a still pointer keeps its hit). Unknown pointers are not over the UI.
  bool IsPointerOverUI(int pointerId) const;
  /// The topmost raycast target at a screen pixel, or null.
  GameObject* Raycast(Vec2 screen);
  /// The object currently pressed by a pointer, or null.
  GameObject* PressedObject(int pointerId) const;

  /// The current engine's event system (created on first use).
  static EventSystem& Current();

  /// Raised after the onClick handlers of any Button, for feedback every button shares (the tap sound).
  Event<> buttonClicked;

 private:
  struct Pointer {
    int id = 0;
    bool seen = false;   // present in this frame
    bool known = false;  // lastPos is valid
    Vec2 lastPos{0, 0};
    Ref<GameObject> hit, enter, press, rawPress, drag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Vec2 pressPos{0, 0};
  };
  Pointer& PointerFor(int id);
  void Process(Pointer& p, Vec2 pos, bool pressed, bool held, bool released, bool canceled, bool hover);
  void MoveEnter(Pointer& p, GameObject* target);
  PointerEventData DataFor(const Pointer& p, Vec2 pos) const;
  GameObject* HitTest(Vec2 screen) const;
  /// Lists this frame's raycast targets into placed_.
  void CollectTargets();

  std::vector<Pointer> pointers_;
  std::vector<ui_detail::Placed> placed_;  // this frame's raycast targets, draw order
  bool placedFresh_ = false;               // placed_ was listed in this frame
};

}  // namespace junk
