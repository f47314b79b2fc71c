// Plays particle bursts when an animation clip reaches an authored event.
#pragma once
#include <vector>

#include "engine/gfx/particle_system.h"

namespace junk {

class ParticleSpawnFromAnim : public Component {
 public:
  std::vector<Ref<ParticleSystem>> particles;

  /// The animation event: plays entry `index` if it is set.
  void Proceed(int index) {
    if (index < 0 || index >= static_cast<int>(particles.size())) return;
    if (ParticleSystem* p = particles[static_cast<size_t>(index)].Get()) p->Play();
  }
};

}  // namespace junk
