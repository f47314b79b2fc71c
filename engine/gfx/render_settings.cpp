// Fog falloff, shared by the renderer's shaders and by gameplay questions such as
// "is this far object still visible?".
#include "engine/gfx/render_settings.h"

#include <cmath>

namespace junk {

float RenderSettings::FogFactor(float d) const {
  if (!fog) return 1;
  switch (fogMode) {
    case FogMode::Linear:
      if (fogEndDistance <= fogStartDistance) return d < fogStartDistance ? 1.f : 0.f;
      return Clamp01((fogEndDistance - d) / (fogEndDistance - fogStartDistance));
    case FogMode::Exponential:
      return Clamp01(std::exp(-fogDensity * d));
    case FogMode::ExponentialSquared: {
      float x = fogDensity * d;
      return Clamp01(std::exp(-x * x));
    }
  }
  return 1;
}

void RenderSettings::SetFogMode(int mode) {
  if (mode >= 1 && mode <= 3) fogMode = static_cast<FogMode>(mode);
}

}  // namespace junk
