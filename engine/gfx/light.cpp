// The scene's main light lookup.
#include "engine/gfx/light.h"

namespace junk {

Light* Light::Main(Engine& engine) {
  Light* best = nullptr;
  for (Light* l : engine.FindObjectsOfType<Light>())
    if (l->enabled() && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

}  // namespace junk
