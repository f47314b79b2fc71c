// The floating joystick: a full-screen touch panel where the finger (or a mouse drag) sets
// down the stick wherever it lands. The stick's anchor trails the finger when it is dragged
// farther than the stick's radius, so the output never exceeds length 1. With no pointer
// down, the keyboard and gamepad steer axis drives the same outputs.
#pragma once
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace junk {

class Joystick_02 : public Component,
                    public IPointerDownHandler,
                    public IInitializePotentialDragHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
 public:
  // Runtime state, in screen pixels.
  Vec3 point{0, 0, 0};        // anchor minus finger
  float Vertical = 0;
  float Horizontal = 0;
  Vec2 Direction{0, 0};       // (Horizontal, Vertical), length at most 1
  Vec3 mousPos{1, 1, 1};      // the finger
  Vec3 downMousPos{1, 1, 1};  // the anchor
  float screenSize = 1;       // the stick's radius

  /// Optional visuals on the same canvas: the ring shown at the anchor and the knob at the
  /// finger. Both are hidden while no finger is down.
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  /// When false the steer axis (WASD, arrows, gamepad) is not read.
  bool useSteerFallback = true;

  /// True while a pointer holds the stick.
  bool pressed() const { return pressed_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  /// Builds a stretched, invisible touch panel with a joystick under `canvasParent`
  /// (an object carrying a Canvas, or a child of one).
  static Joystick_02* CreatePanel(Transform& canvasParent);

 private:
  void Release();
  void ShowVisuals();
  void HideVisuals();
  static float RadiusForScreen();

  bool pressed_ = false;
  int pointerId_ = 0;
};

}  // namespace junk
