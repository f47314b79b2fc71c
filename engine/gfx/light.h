// Light: the scene's directional light (the sun). It shines along its transform's forward.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class Light : public Copyable<Light> {
 public:
  enum class Type { Directional };
  Type type = Type::Directional;
  Color color{1.f, 0.96f, 0.88f, 1};
  float intensity = 1;
  /// Whether this light casts shadows (the renderer uses the first shadowed light).
  bool shadows = true;
  /// 0 no darkening in shadow, 1 full.
  float shadowStrength = 0.6f;

  /// The direction light travels in world space.
  Vec3 direction() const { return transform().forward(); }
  /// The brightest enabled directional light, or null.
  static Light* Main(Engine& engine);
};

}  // namespace junk
