// Two small billboard pieces placed on scene objects.
//   LookAtCamera    turns its object to the main camera every frame, the way a sign is
//                   read: its forward runs along the line of sight (labels stand in their XY
//                   plane and read along +X, so they face the camera squarely and unmirrored)
//   MoveWithCamera  keeps its object under the main camera: the camera's x and z, its own y
#pragma once
#include "engine/camera/camera.h"
#include "engine/core/engine.h"

namespace junk {

class LookAtCamera : public Copyable<LookAtCamera> {
 public:
  /// The main camera, taken at start (and again should it go).
  Ref<Camera> mainCamera;

  /// Turns every world label under `root` (inactive ones included) to the camera as a whole
  /// object, with a LookAtCamera of its own, instead of having it drawn flat to the screen.
  static void Apply(GameObject& root);

  void Start() override;
  void LateUpdate() override;
};

class MoveWithCamera : public Copyable<MoveWithCamera> {
 public:
  /// The main camera's object, taken at start (and again should it go).
  Ref<GameObject> cameraTr;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace junk
