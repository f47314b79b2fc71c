// SpriteRenderer: a flat coloured quad with a built-in procedural picture — ground rings
// under a character, glowing auras, direction arrows. It lies on the ground, stands in the
// object's own XY plane, or turns to face the camera.
#pragma once
#include "engine/core/engine.h"

namespace junk {

enum class SpriteShape : uint8_t { Square, Circle, Ring, SoftGlow, Arrow, Count };

class SpriteRenderer : public Copyable<SpriteRenderer> {
 public:
  enum class Facing { Ground, Local, Camera };
  SpriteShape shape = SpriteShape::Circle;
  Facing facing = Facing::Ground;
  /// Colour with alpha; sprites always blend.
  Color color = Color::White();
  /// Width and height in local units (the transform's scale applies too).
  Vec2 size{1, 1};
  /// Later orders draw on top among sprites at the same spot.
  int sortingOrder = 0;
  /// Brightens the sprite past its colour (1: none); glows look better above 1.
  float intensity = 1;
};

}  // namespace junk
