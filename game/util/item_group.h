// Lays copies of a template object along an authored curve when the level starts.
#pragma once
#include <string>

#include "engine/core/bezier_path.h"
#include "engine/core/object.h"

namespace junk {

class ItemGroup : public Component {
 public:
  Ref<BezierPath> path;
  Ref<GameObject> itemTemplate;  // a template object, or
  std::string itemPrefab;        // a registered prefab, used when no template is set
  int itemCount = 0;

  void Start() override;
};

}  // namespace junk
