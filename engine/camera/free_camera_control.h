// FreeCameraControl: the debug free camera. It drives its own virtual camera (raised over
// every shot of the game) around a rotator: two fingers close together turn it, two apart
// zoom, four put it back, three (or holding K) hide the debug button and, after 2 s, the HUD.
// With a mouse and keyboard: the right button turns, the wheel and the arrow keys zoom, WASD
// fly over the ground (Q and E down and up, Shift faster).
//
// It is never part of play: nothing makes one but Open (the debug panel's switch), and Close
// takes it away again, which hands the picture back to the rig's shot of the moment.
#pragma once
#include "engine/camera/camera_rig.h"
#include "engine/core/routine.h"

namespace junk {

class FreeCameraControl : public Component {
 public:
  /// Priority of its virtual camera: above every shot the game raises.
  static constexpr int kPriority = 1000;

  /// Rotation speed factor of the gestures.
  float _sensitivity = 0.2f;
  /// The virtual camera it drives.
  Ref<VirtualCamera> myCamera;
  /// The placement the gestures turn; the camera follows it at its offset.
  Ref<GameObject> cameraRotator;
  /// The follow part of `myCamera` (its offset is what zoom changes).
  Ref<VirtualCamera> _cameraTransform;
  Vec3 _cameraDefaultPos{0, 0, 0};
  Vec3 _cameraInZoomPos{0, 0, 0};
  Vec3 _cameraOutZoomPos{0, 0, 0};
  Vec2 _touch1NormPos{0, 0};
  Vec2 _touch2NormPos{0, 0};
  float _camZoomMax = 4;
  float _zoomT = 0.5f;
  bool _rotateEnable = false;
  RoutineHandle switchCorou;
  /// The scene object named "GodButton", when there is one.
  Ref<GameObject> go;
  /// The HUD's object, which a long hold switches off (and back on).
  Ref<GameObject> hud;
  /// Flying speed over the ground, metres a second.
  float flySpeed = 12;

  /// Makes a free camera that starts where the live shot is (its target and offset), under
  /// `parent`. `hudObject` is what the long hold hides.
  static FreeCameraControl* Open(Engine& e, Transform* parent, GameObject* hudObject);
  /// Takes `camera` away (its object and view with it): whatever it hid comes back, and the
  /// rig's own shot is live again.
  static void Close(FreeCameraControl& camera);

  /// Moves the zoom by `dist` (0..1 between the in and out offsets).
  void Zoom(float dist);
  /// The rotator straight again, the start offset and the middle zoom.
  void ResetCamera();

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void CheckMove();
  void Rotate();
  void TurnBy(const Vec2& delta);
  void FlyWithKeys(float dt);
  Routine UISwitch();
  bool hidButton_ = false;
  bool hidHud_ = false;
};

}  // namespace junk
