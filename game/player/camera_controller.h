// The one access point to the camera rig: the follow camera that trails the current actor
// at a fixed world offset, and the views (upgrade zone, house overview, staged moments)
// that take over by priority with a timed blend.
#pragma once
#include "engine/camera/camera_rig.h"
#include "engine/core/engine.h"

namespace junk {

class CameraController : public Component {
 public:
  /// Priorities of a view that takes over and of one that gives back (the follow camera's
  /// own priority lies between).
  static constexpr int kActivePriority = 11;
  static constexpr int kInactivePriority = 9;

  // Authored.
  Ref<VirtualCamera> mainVirtualCamera;
  Ref<VirtualCamera> upgradeZoneCamera;
  Ref<VirtualCamera> houseIdleCamera;
  // Taken on creation from the same object.
  Ref<CameraBrain> cinemachineBrain;

  /// The single controller, found lazily (inactive objects included).
  /// The current engine's one CameraController (the registered one, else the first found), or null.
  static CameraController* Instance() { return Engine::CurrentSingle<CameraController>(); }

  /// The follow camera follows and looks at `target`, its offset kept in world axes.
  void SetTarget(Transform* target);
  /// Glides the follow camera's target point to `target` over `delay` seconds, then follows it.
  void MoveToTarget(Transform* target, float delay);
  /// Lets `vCamera` take over (or give back), blending over `_moveSpeed` seconds.
  void ActivateVCamera(VirtualCamera* vCamera, bool _Activate, float _moveSpeed);
  /// The upgrade zone's close view on entering it, and back on leaving.
  void CameraZoomUpgradeZone(bool _show);
  /// Raises (or lowers) the house overview.
  void SetHouseIdleView(bool status);
  /// 0: the brain moves the camera after each physics step; 1: after all frame updates;
  /// other values change nothing.
  void ChangeBrainUpdateMod(int _updateMetod);
  /// Pulls the follow camera in to 0.4 of its offset and lets it back out after about 1 s.
  void CameraZoom();
  /// Sets the follow camera far back over the yard (0, 28.5, -32.5) over 1 s.
  void CameraZoomOut();
  /// Moves the upgrade-zone view back to 1.2 of its offset over 0.5 s.
  void CameraUpgradeZoom();
  /// A short jolt of the camera (bankruptcy shown).
  void Shake();
  /// Kept for the remote "CameraDist" value, which has no effect on the follow distance.
  void SetMainCameraDistForPlayer(float offset);

  void Awake() override;
  void OnDestroy() override;

 private:
  /// Moves `camera`'s follow offset toward `vec` at `delay` per second; with `beckAnim`
  /// it eases back to where it started, taking about a second.
  Routine Camera_Zoom(Vec3 vec, bool beckAnim, float delay, Ref<VirtualCamera> camera);

  ScopedConnection remoteConn_;
  RoutineHandle zoom_;
  Ref<GameObject> glide_;  // the stand-in target of a running MoveToTarget
};

}  // namespace junk
