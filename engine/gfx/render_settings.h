// RenderSettings: the look of the world — fog, ambient light, shadow distance and the
// background. A level sets these when it loads; the renderer reads them every frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

/// The material float (0..1) by which the renderer outlines what uses the material as
/// something to take (boxes to carry): `material->SetFloat(kRimProperty, 1)`.
inline constexpr const char* kRimProperty = "_Rim";
/// The material float by which the renderer draws a surface as the yard's ground: sand with
/// patches, gravel, tyre tracks and oil stains over the material's colour (set it to 1).
inline constexpr const char* kGroundProperty = "_Ground";

enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public EngineSystem {
 public:
  explicit RenderSettings(Engine& e) : EngineSystem(e) {}

  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.75f, 0.82f, 0.9f, 1};
  float fogStartDistance = 20;
  float fogEndDistance = 120;
  float fogDensity = 0.01f;
  /// The hemisphere's ambient light: `ambientLight` comes from the sky above and
  /// `ambientGroundLight` from the ground below; a surface mixes the two by which way it faces,
  /// so even a face turned away from the sun and the sky is never black.
  Color ambientLight{0.42f, 0.45f, 0.5f, 1};
  Color ambientGroundLight{0.252f, 0.27f, 0.3f, 1};
  /// How dark the soft contact shadow under whatever stands on a surface gets (0: none).
  float contactShadowStrength = 0.35f;
  /// Shadows are drawn up to this distance from the camera; 0 turns them off.
  float shadowDistance = 60;
  /// The clear colour where no camera gives one.
  Color background{0.53f, 0.74f, 0.92f, 1};

  /// What glows at its rim so the player sees it can be taken. A renderer matches when its
  /// object is on one of `layers` (a part on the default layer goes by its parent's layer);
  /// with `nearLayers` it glows only within `radius` of a renderer on those layers (the tool
  /// that can reach it), fading out toward that radius.
  struct Highlight {
    uint32_t layers = 0;
    uint32_t nearLayers = 0;
    float radius = 0;
  };
  std::vector<Highlight> highlights;
  Color rimColor{1.f, 0.88f, 0.45f, 1};

  /// How much of a surface at `distance` is still seen through the fog (1: no fog).
  float FogFactor(float distance) const;
  /// Sets the fog mode from its number (1, 2, 3); other numbers keep the current mode.
  void SetFogMode(int mode);
};

}  // namespace junk
