// The coordinator of a running game. Only the entry points other pieces already call exist
// so far; the rest arrives with the scrape loop.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class GameManager : public Component {
 public:
  /// The single coordinator: the registered one, else the first found in the loaded scenes.
  static GameManager* Instance();

  /// Clears the queue of targets of the guiding arrow (no arrow exists yet: nothing to clear).
  void ArrowOff() {}

  void Awake() override;
  void OnDestroy() override;

 private:
  static Ref<GameManager> instance_;
};

}  // namespace junk
