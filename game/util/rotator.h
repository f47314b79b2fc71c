// Spins its object endlessly about the local vertical axis.
#pragma once
#include "engine/core/object.h"

namespace junk {

class Rotator : public Copyable<Rotator> {
 public:
  float speed = 10.f;  // degrees per second

  void Start() override;
  void OnDestroy() override;
};

}  // namespace junk
