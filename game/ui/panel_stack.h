// The open modal panels, newest on top, so that the back key (Esc, a gamepad's Start, a
// phone's back key) closes the one the player sees in front. A panel pushes itself when it
// opens and removes itself when it closes; a panel whose object is gone drops out.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class PanelStack : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// `owner` is open in front; `close` shuts it. Pushing an open panel again brings it to the top.
  void Push(Component* owner, std::function<void()> close);
  void Remove(const Component* owner);
  /// Closes the panel in front; false when none is open.
  bool CloseTop();
  /// The panel in front, or null.
  Component* Top();
  bool Contains(const Component* owner);

 private:
  void Prune();
  struct Entry {
    Ref<Component> owner;
    std::function<void()> close;
  };
  std::vector<Entry> entries_;
};

}  // namespace junk
