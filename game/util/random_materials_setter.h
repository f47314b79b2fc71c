// Gives every direct child a material picked at random from a list (junk piles, cones).
#pragma once
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/material.h"

namespace junk {

class RandomMaterialsSeter : public Component {
 public:
  std::vector<MaterialPtr> randMaterials;
  void Start() override;
};

}  // namespace junk
