// RenderSettings: the look of the world — fog, ambient light, shadow distance and the
// background. A level sets these when it loads; the renderer reads them every frame.
#pragma once
#include "engine/core/engine.h"

namespace junk {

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
  Color ambientLight{0.42f, 0.45f, 0.5f, 1};
  /// Shadows are drawn up to this distance from the camera; 0 turns them off.
  float shadowDistance = 60;
  /// The clear colour where no camera gives one.
  Color background{0.53f, 0.74f, 0.92f, 1};

  /// How much of a surface at `distance` is still seen through the fog (1: no fog).
  float FogFactor(float distance) const;
  /// Sets the fog mode from its number (1, 2, 3); other numbers keep the current mode.
  void SetFogMode(int mode);
};

}  // namespace junk
