// Hides a floating hint the first time the player walks into its trigger volume.
#pragma once
#include "engine/physics/physics.h"

namespace junk {

class TextHidTrigger : public Component {
 public:
  bool hided = false;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace junk
