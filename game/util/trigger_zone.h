// A trigger volume whose enter and exit run callback lists, for colliders with one tag.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"

namespace junk {

class TriggerZone : public Component {
 public:
  /// Tag an entering collider must carry; an empty tag matches nothing.
  std::string filterTag = "Untagged";
  /// Enter and exit each fire at most once in the object's life.
  bool once = false;

  std::vector<std::function<void()>> OnTrigEnter;
  std::vector<std::function<void()>> OnTrigExit;
  std::vector<std::function<void(Collider&)>> OnTrigEnterWithData;

  bool triggerEntered = false;
  bool triggerExited = false;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  bool Matches(const Collider& other) const;
};

}  // namespace junk
