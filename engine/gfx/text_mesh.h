// TextMesh: a text label in the world (price tags, floating "+10"), drawn with the
// interface font. It stands in the object's XY plane, reading along +X, or faces the camera.
#pragma once
#include <string>

#include "engine/core/engine.h"

namespace junk {

class TextMesh : public Copyable<TextMesh> {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  std::string text;  // UTF-8; '\n' starts a new line
  /// Height of a line in local units.
  float characterSize = 0.5f;
  Color color = Color::White();
  Anchor anchor = Anchor::MiddleCenter;
  bool faceCamera = true;
  /// A dark outline keeps labels readable over bright ground.
  bool outline = true;
};

}  // namespace junk
