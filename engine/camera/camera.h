// The camera the world is seen through: lens settings, the view and projection matrices the
// renderer reads, and conversions between world points, screen pixels and rays.
//
// Conventions:
//   - The camera looks along its transform's forward (+Z), +Y up, +X right (math.h).
//   - Screen points are pixels with the origin at the bottom-left, y up; the z of a screen
//     point is the distance in front of the camera along its forward, in world units.
//   - viewMatrix() maps world space to OpenGL eye space: x right, y up, the camera looking
//     down -Z. It is the inverse of the camera pose followed by a flip of z, so its
//     determinant is -1: a triangle's winding as seen on screen is the mirror of its
//     winding in our left-handed world, and the renderer picks glFrontFace to match.
//   - projectionMatrix() is OpenGL clip space (depth -1..1), column-major glm, so
//     clip = projection * view * model * vertex.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace junk {

/// A half-line: origin and a unit direction.
struct CameraRay {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  /// The main camera: the first enabled, active camera tagged "MainCamera", else the first
  /// enabled, active camera; null when there is none. Not cached: do not keep it across frames.
  static Camera* main();
  void OnEnable() override;
  void OnDisable() override;

  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  /// Half the visible height in world units (orthographic).
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// Draw order among cameras: higher draws later.
  float depth = 0;
  /// Width over height; 0 (the default) means the screen's aspect from Input.
  float aspectOverride = 0;

  /// The aspect used for the projection: aspectOverride, else the screen's.
  float aspect() const;
  /// Screen size in pixels (from Input, or 540x960 when Input does not exist yet).
  Vec2 pixelSize() const;

  /// World to OpenGL eye space (see the file comment).
  Mat4 viewMatrix() const;
  /// Eye to OpenGL clip space.
  Mat4 projectionMatrix() const;

  /// A world point to (pixel x, pixel y, distance along forward).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// (pixel x, pixel y, distance along forward) to the world point.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// A world point to viewport coordinates: (0,0) bottom-left, (1,1) top-right, z as above.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  /// The ray from the camera through a pixel (from the near plane for perspective cameras).
  CameraRay ScreenPointToRay(Vec2 screen) const;
};

}  // namespace junk
