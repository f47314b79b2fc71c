// Per-scene fog: when a scene loads, the fog record of its place in the scene list is applied.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

/// One scene's fog: colour, the fog mode (1 linear, 2 exponential, 3 exponential squared),
/// start and end distances.
struct FogSettings {
  Color color;
  int mode = 1;
  float start = 0;
  float end = 300;
};

class FogHandler : public Component {
 public:
  /// Entry i serves the scene at list index i + 1 (index 0 is the persistent main scene).
  std::vector<FogSettings> fogSettings;

  void Start() override;
  void SetFogSettings(Scene& scene, LoadSceneMode mode);

 private:
  ScopedConnection sceneLoaded_;
};

}  // namespace junk
